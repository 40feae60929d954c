/*
 * Writes a line to standard output as UTF-8 with a newline, flushing so that it appears at once.
 */
#include "gui/app/diagnostics.h"

#include <cstdio>

namespace ostrel::gui {

void diagnostic(const QString& line) {
    const QByteArray utf8 = line.toUtf8();
    std::fwrite(utf8.constData(), 1, static_cast<std::size_t>(utf8.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace ostrel::gui
