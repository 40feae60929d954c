#pragma once

#include <string>

#include "core/error.h"

namespace ostrel::gui {

class DialogService;

// A refusal as a page shows it: its text, and the box the core asked for.
struct Refusal {
    std::string text;
    Error::Shown shown = Error::Shown::AsError;

    // The exception being handled, under the core's catch policy: an Error as it is, a lack of
    // memory as "内存不足", any other standard exception by its text. Call from a catch handler.
    static Refusal of_current_exception();
};

// An error box titled "错误" or "格式错误", or a warning box, as the refusal asks.
void show_refusal(DialogService& dialogs, const Refusal& refusal);

}  // namespace ostrel::gui
