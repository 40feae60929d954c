#pragma once

#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "gui/page_kit/dialog_service.h"

namespace ostrel::gui::testing {

// A dialog service for tests: records every box and file dialog instead of showing it, and
// answers file dialogs from scripted queues (an empty queue answers "cancelled"). Progress
// dialogs are kept as records a test can read and cancel.
class RecordingDialogService final : public DialogService {
public:
    enum class Kind { Error, Warning, Information, Question, Choice, Password, OpenFile, SaveFile, Progress, Dialog };

    struct Shown {
        Kind kind;
        QString title;              // of a parameter dialog too
        QString text;               // message boxes
        FileDialogRequest request;  // file dialogs
    };

    // A progress dialog: what it showed, every report, whether its owner still holds it open.
    struct ProgressRecord {
        ProgressRequest request;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> reports;  // done, total
        bool open = true;
        // Presses Cancel, as the user would while the dialog is open; does nothing once closed.
        void press_cancel() const;

        std::function<void()> on_cancel;
    };

    void error(const QString& title, const QString& text) override;
    void warning(const QString& title, const QString& text) override;
    void information(const QString& title, const QString& text) override;
    // Answered from question_answers; with no answer left the user says "No".
    bool question(const QString& title, const QString& text) override;
    // Answered from choice_answers; with no answer left the user cancels.
    std::optional<int> choose(const QString& title, const QString& text, const QStringList& choices) override;
    // Answered from password_answers; with no answer left the user cancels.
    std::optional<QString> password(const QString& title, const QString& label) override;
    QString open_file(const FileDialogRequest& request) override;
    QString save_file(const FileDialogRequest& request) override;
    std::unique_ptr<ProgressDialog> open_progress(const ProgressRequest& request,
                                                  std::function<void()> on_cancel) override;
    // Shows the dialog and runs the next scripted answer on it, which fills its fields and
    // presses its buttons as a user would; true when the dialog ended accepted. With no answer
    // left the user closes it.
    bool run_dialog(QDialog& dialog) override;

    std::vector<Shown> shown;
    std::vector<std::shared_ptr<ProgressRecord>> progress_dialogs;
    std::deque<QString> open_answers;
    std::deque<QString> save_answers;
    std::deque<bool> question_answers;
    std::deque<std::optional<int>> choice_answers;
    std::deque<QString> password_answers;
    std::deque<std::function<void(QDialog&)>> dialog_answers;

    // The last message box, or nullptr when none was shown.
    const Shown* last_message() const;
};

}  // namespace ostrel::gui::testing
