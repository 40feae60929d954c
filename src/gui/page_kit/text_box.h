#pragma once

// What hex fields and result boxes share: a multi-line text widget that shows a given number
// of lines of the workbench font, a vertical scroll bar while it holds more lines than it shows,
// and Tab moving the focus on (a tab reaches its text only by pasting). A field never wraps
// (long text scrolls sideways with the cursor); a result box wraps anywhere (see result_box.h).

class QPlainTextEdit;

namespace ostrel::gui {

// Fixes the widget's height to `lines` lines of its font plus its ring and inner margins.
void set_height_in_lines(QPlainTextEdit* box, int lines);

// Font, wrapping, scroll bars, margins and height of a hex field or result box; `look` names
// its look (set_look).
void prepare_text_box(QPlainTextEdit* box, const char* look, int lines);

}  // namespace ostrel::gui
