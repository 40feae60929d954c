#include "gui/page_kit/hex_field.h"

#include <QLineEdit>
#include <QVariant>

#include "gui/page_kit/looks.h"
#include "gui/page_kit/result_box.h"
#include "gui/page_kit/text_box.h"

namespace ostrel::gui {

HexField::HexField(const QString& object_name, int lines, QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(object_name);
    prepare_text_box(this, "hex_field", lines);
    setUndoRedoEnabled(false);
    setCursorWidth(2);
    add_focus_border_effect(this);
}

void add_focus_border_effect(QWidget* widget) {
    auto* text_box = qobject_cast<QPlainTextEdit*>(widget);
    const auto* line = qobject_cast<QLineEdit*>(widget);
    const bool read_only = (text_box != nullptr && text_box->isReadOnly()) || (line != nullptr && line->isReadOnly());
    if (!widget->isEnabled() || read_only) {
        if (text_box != nullptr) make_text_readonly_but_copyable(text_box);
        return;
    }
    if (line != nullptr) set_look(widget, "entry");  // a text box's look has the ring already
}

void update_editable_text_widget(QPlainTextEdit* field, const QString& text) { field->setPlainText(text); }

}  // namespace ostrel::gui
