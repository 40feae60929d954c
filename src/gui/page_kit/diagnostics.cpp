#include "gui/page_kit/diagnostics.h"

#include <cstdio>

namespace ostrel::gui {

void print_diagnostic(const QString& line) {
    const QByteArray text = line.toUtf8() + '\n';
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout);
    std::fflush(stdout);
}

}  // namespace ostrel::gui
