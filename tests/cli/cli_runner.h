#pragma once

#include <string>
#include <vector>

namespace ostrel::testing {

struct CliRun {
    int exit_code = -1;
    std::string out;
    std::string err;
};

// Runs the command-line program with the arguments, feeding `input` on its standard input.
CliRun run_cli(const std::vector<std::string>& arguments, const std::string& input = "");

}  // namespace ostrel::testing
