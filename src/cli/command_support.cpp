#include "cli/command_support.h"

#include <iostream>
#include <iterator>

#include <CLI/CLI.hpp>

#include "core/error.h"

namespace ostrel::cli {

std::string option_text(const std::string& value) {
    if (value != "-") return value;
    return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
}

void print_result_lines(const std::function<std::vector<std::string>()>& tool) {
    std::vector<std::string> lines;
    try {
        lines = tool();
    } catch (const ostrel::Error& e) {
        std::cerr << e.what() << '\n';
        throw CLI::RuntimeError(EXIT_REFUSED);
    }
    for (const std::string& line : lines) std::cout << line << '\n';
}

}  // namespace ostrel::cli
