#pragma once

#include <optional>
#include <string>

#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace ostrel::gui {

// The truth rule of "fast_startup": false, null, 0, "", [] and {} are false, everything else true.
bool json_truth(const QJsonValue& value);

// Fast start: "--fast" or "-f" among the arguments; otherwise the "fast_startup" value of the
// JSON object in config_path. An absent, unreadable or malformed file means no fast start.
bool fast_startup_requested(const QStringList& arguments, const QString& config_path);

// What the program prints instead of opening its window: its options for "--help" or "-h", its
// version for "--version"; nothing for any other arguments. Decided before any window or display
// is needed, so that it works on a machine without one.
std::optional<std::string> text_instead_of_window(int argc, const char* const* argv);

}  // namespace ostrel::gui
