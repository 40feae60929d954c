#pragma once

// Diagnostic lines: printed to standard output for whoever started the workbench from a
// terminal, never shown to the user.

#include <QString>

namespace ostrel::gui {

void print_diagnostic(const QString& line);

}  // namespace ostrel::gui
