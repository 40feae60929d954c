#include "known_answer_file.h"

#include <fstream>
#include <stdexcept>

namespace ostrel::testing {
namespace {

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

std::vector<KnownAnswer> read_known_answers(const std::string& file_name) {
    const std::string path = std::string(OSTREL_TEST_DATA_DIR) + "/" + file_name;
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::vector<KnownAnswer> cases;
    KnownAnswer current;
    std::string line;
    while (std::getline(in, line)) {
        line = trimmed(line);
        if (line.starts_with('#')) continue;
        if (line.empty()) {
            if (!current.empty()) cases.push_back(std::move(current));
            current.clear();
            continue;
        }
        const auto equals = line.find('=');
        if (equals == std::string::npos) throw std::runtime_error("no '=' in " + path + ": " + line);
        current[trimmed(line.substr(0, equals))] = trimmed(line.substr(equals + 1));
    }
    if (!current.empty()) cases.push_back(std::move(current));
    return cases;
}

std::string with_line_feeds(const std::string& value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const bool escape = value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n';
        out += escape ? '\n' : value[i];
        if (escape) ++i;
    }
    return out;
}

}  // namespace ostrel::testing
