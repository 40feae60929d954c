#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace ostrel::gui {

// The folder that holds the program's files (the shipped images and the manual sit beside it).
QString installation_folder();

// Candidate paths in order of preference; the first existing file wins. Empty when none exists.
QString first_existing_file(const QStringList& candidates);

// Gives a window of the workbench the product's icon, "little logo.png" of the installation
// folder, when that file exists and loads; otherwise the window keeps the system's icon.
void set_product_icon(QWidget* window);

}  // namespace ostrel::gui
