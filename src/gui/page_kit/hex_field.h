#pragma once

// The input pieces of a page: the hex field, and writing a field from the program. A page makes its inputs as
//
//     auto* key = new HexField("sym_key_entry");        // one line; HexField(name, 3) for three
//     update_editable_text_widget(key, "00112233");      // filling it from the program

#include <QPlainTextEdit>

namespace ostrel::gui {

// A multi-line input for hexadecimal text on the light input background, with the focus ring,
// no undo history and a 2-pixel insertion cursor.
class HexField : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit HexField(const QString& object_name, int lines = 1, QWidget* parent = nullptr);
};

// Replaces the whole content of an editable field; it stays editable and its length counter,
// if any, recounts.
void update_editable_text_widget(QPlainTextEdit* field, const QString& text);

}  // namespace ostrel::gui
