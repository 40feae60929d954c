#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ostrel::cli {

// Exit status of a refused input (the tool's own message is on standard error).
inline constexpr int EXIT_REFUSED = 2;

// An option value that takes text: "-" means the whole of standard input.
std::string option_text(const std::string& value);

// Runs a tool and prints its result lines on standard output. When the tool refuses
// (ostrel::Error), prints exactly its message on standard error, nothing on standard
// output, and ends the program with EXIT_REFUSED.
void print_result_lines(const std::function<std::vector<std::string>()>& tool);

}  // namespace ostrel::cli
