#pragma once

#include <deque>
#include <vector>

#include "gui/app/dialog_service.h"

namespace ostrel::gui::testing {

// A dialog service for tests: records every box and file dialog instead of showing it, and
// answers file dialogs from scripted queues (an empty queue answers "cancelled").
class RecordingDialogService final : public DialogService {
public:
    enum class Kind { Error, Warning, Information, OpenFile, SaveFile };

    struct Shown {
        Kind kind;
        QString title;
        QString text;               // message boxes
        FileDialogRequest request;  // file dialogs
    };

    void error(const QString& title, const QString& text) override;
    void warning(const QString& title, const QString& text) override;
    void information(const QString& title, const QString& text) override;
    QString open_file(const FileDialogRequest& request) override;
    QString save_file(const FileDialogRequest& request) override;

    std::vector<Shown> shown;
    std::deque<QString> open_answers;
    std::deque<QString> save_answers;

    // The last message box, or nullptr when none was shown.
    const Shown* last_message() const;
};

}  // namespace ostrel::gui::testing
