#pragma once

#include <QString>

namespace ostrel::gui {

// One diagnostic line on standard output. Never pass keys or other secrets.
void diagnostic(const QString& line);

}  // namespace ostrel::gui
