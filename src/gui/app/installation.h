#pragma once

#include <QString>
#include <QStringList>

namespace ostrel::gui {

// The folder that holds the program's files (the shipped images and the manual sit beside it).
QString installation_folder();

// Candidate paths in order of preference; the first existing file wins. Empty when none exists.
QString first_existing_file(const QStringList& candidates);

}  // namespace ostrel::gui
