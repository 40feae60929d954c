#include "test_data.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace ostrel::testing {
namespace {

std::ifstream open_data_file(const std::string& file_name) {
    std::ifstream file(std::string(OSTREL_TEST_DATA_DIR) + "/" + file_name);
    if (!file) throw std::runtime_error("missing test data file " + file_name);
    return file;
}

}  // namespace

std::vector<std::vector<std::string>> read_table(const std::string& file_name) {
    std::ifstream file = open_data_file(file_name);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::vector<std::string> row;
        for (std::string field; fields >> field;) row.push_back(field == "-" ? "" : field);
        if (!row.empty() && row[0][0] != '#') rows.push_back(row);
    }
    return rows;
}

nlohmann::json read_json(const std::string& file_name) {
    std::ifstream file = open_data_file(file_name);
    return nlohmann::json::parse(file);
}

}  // namespace ostrel::testing
