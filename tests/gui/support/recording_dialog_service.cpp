#include "support/recording_dialog_service.h"

namespace ostrel::gui::testing {
namespace {

QString take_answer(std::deque<QString>& answers) {
    if (answers.empty()) return {};
    QString answer = answers.front();
    answers.pop_front();
    return answer;
}

}  // namespace

void RecordingDialogService::error(const QString& title, const QString& text) {
    shown.push_back({Kind::Error, title, text, {}});
}

void RecordingDialogService::warning(const QString& title, const QString& text) {
    shown.push_back({Kind::Warning, title, text, {}});
}

void RecordingDialogService::information(const QString& title, const QString& text) {
    shown.push_back({Kind::Information, title, text, {}});
}

QString RecordingDialogService::open_file(const FileDialogRequest& request) {
    shown.push_back({Kind::OpenFile, request.title, {}, request});
    return take_answer(open_answers);
}

QString RecordingDialogService::save_file(const FileDialogRequest& request) {
    shown.push_back({Kind::SaveFile, request.title, {}, request});
    return take_answer(save_answers);
}

const RecordingDialogService::Shown* RecordingDialogService::last_message() const {
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        if (it->kind == Kind::Error || it->kind == Kind::Warning || it->kind == Kind::Information) return &*it;
    }
    return nullptr;
}

}  // namespace ostrel::gui::testing
