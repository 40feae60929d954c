#include "gui/pages/she_field_row.h"

namespace ostrel::gui {

FieldRow* she_field_row(const char* caption, QWidget* field, const char* counter_name) {
    static const FieldRowOptions SHE_ROW{
        .caption_chars = 10, .space_before_field = 5, .space_after_field = 15, .counter_rule = CounterRule::She};
    return new FieldRow(QString::fromUtf8(caption), field, QString::fromLatin1(counter_name), SHE_ROW);
}

}  // namespace ostrel::gui
