#pragma once

#include <stdexcept>
#include <string>

namespace ostrel {

// Every refusal of the core. what() is the exact UTF-8 text a user sees; shown() says which box
// a page shows it in, so that no page needs to tell refusals apart by their texts or titles.
class Error : public std::runtime_error {
public:
    enum class Shown {
        AsError,        // an error box, titled "错误"
        AsFormatError,  // an error box titled "格式错误": text that is not in the form asked for
        AsWarning,      // a warning box: nothing was wrong, something was missing
    };

    explicit Error(const std::string& message, Shown shown = Shown::AsError)
        : std::runtime_error(message), shown_(shown) {}

    Shown shown() const { return shown_; }

private:
    Shown shown_;
};

}  // namespace ostrel
