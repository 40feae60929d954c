#pragma once

#include <stdexcept>
#include <string>

namespace ostrel {

// Every refusal of the core. what() is the exact UTF-8 text a user sees.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace ostrel
