/*
 * Finds the running program's folder and picks the first usable path from a list; a directory does
 * not count as a file.
 */
#include "gui/app/installation.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace ostrel::gui {

QString installation_folder() { return QCoreApplication::applicationDirPath(); }

QString first_existing_file(const QStringList& candidates) {
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isFile()) return candidate;
    }
    return {};
}

}  // namespace ostrel::gui
