#pragma once

// The output piece of a page: a result box the user can select in and copy from but never
// change. Pages make one with `new ResultBox("sym_result_text")` and write it with
// update_text_widget(), which also hands it the keyboard focus so Ctrl+A, Ctrl+C work at once.

#include <QPlainTextEdit>

namespace ostrel::gui {

class ResultBox : public QPlainTextEdit {
    Q_OBJECT

public:
    // The most characters of a result a box lays out. A text widget lays out a line whole, at
    // about a microsecond and tens of bytes a character, so the Base64 of a file of hundreds of
    // megabytes would hold the window for minutes; such a result is shown shortened.
    static constexpr qsizetype SHOWN_CHARACTERS = 100'000;

    explicit ResultBox(const QString& object_name, int lines = 1, QWidget* parent = nullptr);

protected:
    // A selection that reaches the "…" of a shortened result copies the rest of the whole result
    // with it; select-all and copy give the whole result exactly.
    QMimeData* createMimeDataFromSelection() const override;

private:
    friend void update_long_text_widget(ResultBox* box, QString text);

    QString whole_text_;  // a shortened result as written; empty while the box shows all of it
    qsizetype shown_length_ = 0;
};

// Gives any multi-line text widget the result-box behaviour: it shows its whole text, wrapped
// anywhere and scrolled when longer than the box; it takes the focus and shows a selection;
// select-all (Ctrl+A), copy (Ctrl+C, Ctrl+Insert) and the navigation keys, with Shift to extend
// the selection, work, and Tab moves the focus on; every other key is swallowed, and no paste, cut, drop
// or context-menu action can change the text. Only the program writes it.
void make_text_readonly_but_copyable(QPlainTextEdit* box);

// Writes `text` as the whole content of a result box (or of any text box: one that was
// disabled or read-only comes back as a result box). Unless the box was disabled, it then takes
// the keyboard focus. A page that needs more after a write (a counter of another rule, a scroll
// region) does that itself.
void update_text_widget(QPlainTextEdit* box, const QString& text);

// Writes a result that may be longer than a box lays out in a moment. Up to SHOWN_CHARACTERS it
// is update_text_widget(); beyond, the box shows the result's first SHOWN_CHARACTERS characters
// and "…", its tooltip says so, and select-all and copy give the whole result.
void update_long_text_widget(ResultBox* box, QString text);

}  // namespace ostrel::gui
