#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace ostrel::testing {

// A JSON file of the test data folder (the Wycheproof vector files).
nlohmann::json read_json_file(const std::string& file_name);

}  // namespace ostrel::testing
