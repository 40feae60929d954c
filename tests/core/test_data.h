#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace ostrel::testing {

// Rows of a whitespace-separated table under tests/data/; blank lines and lines starting
// with '#' are skipped, and a field "-" stands for empty text.
std::vector<std::vector<std::string>> read_table(const std::string& file_name);

// A JSON file under tests/data/.
nlohmann::json read_json(const std::string& file_name);

}  // namespace ostrel::testing
