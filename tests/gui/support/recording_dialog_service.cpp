#include "support/recording_dialog_service.h"

#include <QDialog>

namespace ostrel::gui::testing {
namespace {

QString take_answer(std::deque<QString>& answers) {
    if (answers.empty()) return {};
    QString answer = answers.front();
    answers.pop_front();
    return answer;
}

class RecordedProgress final : public ProgressDialog {
public:
    explicit RecordedProgress(std::shared_ptr<RecordingDialogService::ProgressRecord> record)
        : record_(std::move(record)) {}
    ~RecordedProgress() override { record_->open = false; }

    void set_progress(std::uint64_t done, std::uint64_t total) override { record_->reports.emplace_back(done, total); }

private:
    std::shared_ptr<RecordingDialogService::ProgressRecord> record_;
};

}  // namespace

void RecordingDialogService::ProgressRecord::press_cancel() const {
    if (open && on_cancel) on_cancel();
}

void RecordingDialogService::error(const QString& title, const QString& text) {
    shown.push_back({Kind::Error, title, text, {}});
}

void RecordingDialogService::warning(const QString& title, const QString& text) {
    shown.push_back({Kind::Warning, title, text, {}});
}

void RecordingDialogService::information(const QString& title, const QString& text) {
    shown.push_back({Kind::Information, title, text, {}});
}

std::optional<int> RecordingDialogService::choose(const QString& title, const QString& text, const QStringList&) {
    shown.push_back({Kind::Choice, title, text, {}});
    if (choice_answers.empty()) return std::nullopt;
    const std::optional<int> answer = choice_answers.front();
    choice_answers.pop_front();
    return answer;
}

bool RecordingDialogService::question(const QString& title, const QString& text) {
    shown.push_back({Kind::Question, title, text, {}});
    if (question_answers.empty()) return false;
    const bool answer = question_answers.front();
    question_answers.pop_front();
    return answer;
}

std::optional<QString> RecordingDialogService::password(const QString& title, const QString& label) {
    shown.push_back({Kind::Password, title, label, {}});
    if (password_answers.empty()) return std::nullopt;
    QString answer = password_answers.front();
    password_answers.pop_front();
    return answer;
}

QString RecordingDialogService::open_file(const FileDialogRequest& request) {
    shown.push_back({Kind::OpenFile, request.title, {}, request});
    return take_answer(open_answers);
}

QString RecordingDialogService::save_file(const FileDialogRequest& request) {
    shown.push_back({Kind::SaveFile, request.title, {}, request});
    return take_answer(save_answers);
}

std::unique_ptr<ProgressDialog> RecordingDialogService::open_progress(const ProgressRequest& request,
                                                                      std::function<void()> on_cancel) {
    shown.push_back({Kind::Progress, request.title, request.text, {}});
    auto record = std::make_shared<ProgressRecord>();
    record->request = request;
    record->on_cancel = std::move(on_cancel);
    progress_dialogs.push_back(record);
    return std::make_unique<RecordedProgress>(std::move(record));
}

bool RecordingDialogService::run_dialog(QDialog& dialog) {
    shown.push_back({Kind::Dialog, dialog.windowTitle(), {}, {}});
    dialog.show();
    if (!dialog_answers.empty()) {
        const std::function<void(QDialog&)> answer = std::move(dialog_answers.front());
        dialog_answers.pop_front();
        answer(dialog);
    }
    if (dialog.isVisible()) dialog.reject();  // left open: the user closes the window
    return dialog.result() == QDialog::Accepted;
}

const RecordingDialogService::Shown* RecordingDialogService::last_message() const {
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        if (it->kind == Kind::Error || it->kind == Kind::Warning || it->kind == Kind::Information ||
            it->kind == Kind::Question) {
            return &*it;
        }
    }
    return nullptr;
}

}  // namespace ostrel::gui::testing
