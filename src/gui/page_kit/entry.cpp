#include "gui/page_kit/entry.h"

#include <QComboBox>
#include <QLineEdit>

#include "gui/page_kit/looks.h"

namespace ostrel::gui {
namespace {

constexpr int COMBO_ARROW_WIDTH = 20;

}  // namespace

QLineEdit* create_entry(const QString& object_name, const QString& text, int width_chars) {
    auto* entry = new QLineEdit(text);
    entry->setObjectName(object_name);
    entry->setFont(ui_font());
    entry->setFrame(false);
    entry->setFixedWidth(width_in_characters(entry->font(), width_chars));
    set_look(entry, "entry");
    return entry;
}

QComboBox* create_choice_combo(const QString& object_name, const std::vector<std::string>& names, int width_chars,
                               const QString& selected) {
    auto* combo = new QComboBox;
    combo->setObjectName(object_name);
    combo->setFont(ui_font());
    for (const std::string& name : names) combo->addItem(QString::fromStdString(name));
    if (!selected.isEmpty()) combo->setCurrentText(selected);
    combo->setFixedWidth(width_in_characters(combo->font(), width_chars) + COMBO_ARROW_WIDTH);
    return combo;
}

}  // namespace ostrel::gui
