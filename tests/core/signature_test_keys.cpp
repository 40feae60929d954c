#include "signature_test_keys.h"

#include <map>
#include <stdexcept>

#include "known_answer_file.h"

namespace ostrel::testing {

const KeyPairText& signature_test_key(const std::string& name) {
    static const std::map<std::string, KeyPairText> keys = [] {
        std::map<std::string, KeyPairText> out;
        for (const auto& entry : read_known_answers("signature_test_keys.txt")) {
            out[entry.at("name")] = {with_line_feeds(entry.at("private_key")), with_line_feeds(entry.at("public_key"))};
        }
        return out;
    }();
    const auto found = keys.find(name);
    if (found == keys.end()) throw std::runtime_error("no test key " + name);
    return found->second;
}

}  // namespace ostrel::testing
