#pragma once

// What a page reads from its widgets, in the form the core takes.

#include <stdexcept>
#include <string>
#include <string_view>

#include <QByteArray>
#include <QPlainTextEdit>
#include <QString>

#include "gui/widgets/enhanced_radio.h"

namespace ostrel::gui {

// Text in the core's form, UTF-8.
inline std::string utf8(const QString& text) { return text.toUtf8().toStdString(); }

// A field's whole text as UTF-8; the core trims and checks it.
inline std::string field_text(const QPlainTextEdit* field) { return utf8(field->toPlainText()); }

// The core's value for the selection of a radio group whose values are the names of one of the
// core's name tables (MAC_ALGORITHM_NAMES, CHAIN_MODE_NAMES, ...).
template <typename NameTable>
auto named_choice(const NameTable& names, const RadioChoice& choice) {
    const QByteArray selected = choice.value().toUtf8();
    for (const auto& [name, value] : names) {
        if (name == std::string_view(selected.constData(), static_cast<std::size_t>(selected.size()))) return value;
    }
    throw std::logic_error("no such choice: " + selected.toStdString());
}

}  // namespace ostrel::gui
