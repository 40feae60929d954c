#pragma once

// Work that waits for a window's first paint, so the window shows before it runs:
//
//     after_first_paint(window, [this] { show_first_page(); });
//
// Each piece runs once, on the turn of the event loop after the window has painted for the first
// time, in the order the pieces were given.

#include <functional>

class QWidget;

namespace ostrel::gui {

void after_first_paint(QWidget& window, std::function<void()> work);

}  // namespace ostrel::gui
