#pragma once

// Files dropped on a page or a field: a page writes
//
//     accept_file_drops(this, [this](const QString& path) { hash_file(path); });
//
// and a file dragged from a file manager anywhere onto the area (any of its widgets, also those
// added later) is taken as if chosen in a file dialog.

#include <functional>

#include <QString>

class QWidget;

namespace ostrel::gui {

// A drag that carries exactly one local file is accepted over `area`, and dropping it calls
// `dropped` with its path; any other drag (text dragged between fields) goes on as before. Where
// areas nest (a key field on a page that takes firmware images), the innermost takes the drop.
void accept_file_drops(QWidget* area, std::function<void(const QString& path)> dropped);

}  // namespace ostrel::gui
