#include "gui/page_kit/installation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QWidget>

namespace ostrel::gui {

QString installation_folder() { return QCoreApplication::applicationDirPath(); }

QString first_existing_file(const QStringList& candidates) {
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isFile()) return candidate;
    }
    return {};
}

void set_product_icon(QWidget* window) {
    const QString icon_path = QDir(installation_folder()).filePath(QStringLiteral("little logo.png"));
    if (!QFileInfo(icon_path).isFile()) return;
    const QIcon icon(icon_path);
    if (!icon.isNull()) window->setWindowIcon(icon);
}

}  // namespace ostrel::gui
