#include "gui/shell/installation_check.h"

#include <utility>
#include <vector>

#include <QDir>

#include "core/product.h"
#include "gui/page_kit/installation.h"
#include "gui/page_kit/page_header.h"
#include "gui/shell/about_windows.h"

namespace ostrel::gui {

int check_installation(std::FILE* out) {
    const QDir installation(installation_folder());
    const std::vector<std::pair<QString, QString>> files = {
        {QStringLiteral("start.png"), first_existing_file({installation.filePath(QStringLiteral("start.png"))})},
        {QStringLiteral("little logo.png"), first_existing_file({installation.filePath(QStringLiteral("little logo.png"))})},
        {QStringLiteral("logo_bg.jpg"), first_existing_file(header_picture_candidates())},
        {QStringLiteral("about_ostrel_crypto.png"),
         first_existing_file(about_picture_candidates(QDir::currentPath(), installation.path()))},
        {QString::fromUtf8(MANUAL_FILE_NAME), first_existing_file({installation.filePath(QString::fromUtf8(MANUAL_FILE_NAME))})},
    };
    int status = 0;
    for (const auto& [name, found] : files) {
        if (found.isEmpty()) status = 1;
        std::fprintf(out, "%s: %s\n", found.isEmpty() ? "missing" : "found", qUtf8Printable(found.isEmpty() ? name : found));
    }
    return status;
}

}  // namespace ostrel::gui
