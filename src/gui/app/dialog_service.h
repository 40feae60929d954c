#pragma once

#include <QString>
#include <QStringList>

namespace ostrel::gui {

// What a file dialog asks for. Filters use the usual "Name (*.ext)" form, first one preselected.
struct FileDialogRequest {
    QString title;
    QStringList filters;
    QString directory;       // where the dialog opens; empty for the default place
    QString default_suffix;  // added to a typed save name without one, e.g. "bin"
};

// Every message box and file dialog of the workbench goes through this interface, so pages can
// be driven by tests with scripted answers. Message boxes are modal and return when closed.
class DialogService {
public:
    virtual ~DialogService() = default;

    virtual void error(const QString& title, const QString& text) = 0;
    virtual void warning(const QString& title, const QString& text) = 0;
    virtual void information(const QString& title, const QString& text) = 0;

    // The chosen path, or an empty text when the user cancelled.
    virtual QString open_file(const FileDialogRequest& request) = 0;
    virtual QString save_file(const FileDialogRequest& request) = 0;
};

}  // namespace ostrel::gui
