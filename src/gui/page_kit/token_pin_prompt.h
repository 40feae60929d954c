#pragma once

#include <QObject>

#include "gui/page_kit/dialog_service.h"

namespace ostrel::gui {

// While it lives, a token's PIN is asked for in the window's password dialog: from the thread of
// `owner` directly, from a page worker through that thread, which the worker waits for.
class TokenPinPrompt final {
public:
    TokenPinPrompt(DialogService& dialogs, QObject* owner);
    ~TokenPinPrompt();
    TokenPinPrompt(const TokenPinPrompt&) = delete;
    TokenPinPrompt& operator=(const TokenPinPrompt&) = delete;
};

inline constexpr const char* TOKEN_PIN_TITLE = "令牌PIN";

}  // namespace ostrel::gui
