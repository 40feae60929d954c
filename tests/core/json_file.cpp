#include "json_file.h"

#include <fstream>
#include <stdexcept>

namespace ostrel::testing {

nlohmann::json read_json_file(const std::string& file_name) {
    const std::string path = std::string(OSTREL_TEST_DATA_DIR) + "/" + file_name;
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open " + path);
    return nlohmann::json::parse(in);
}

}  // namespace ostrel::testing
