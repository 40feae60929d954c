#include "gui/page_kit/hex_field.h"

#include "gui/page_kit/text_box.h"

namespace ostrel::gui {

HexField::HexField(const QString& object_name, int lines, QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(object_name);
    prepare_text_box(this, "hex_field", lines);
    setUndoRedoEnabled(false);
    setCursorWidth(2);
}

void update_editable_text_widget(QPlainTextEdit* field, const QString& text) { field->setPlainText(text); }

}  // namespace ostrel::gui
