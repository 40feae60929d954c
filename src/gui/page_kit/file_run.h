#pragma once

// Work that streams a large file (a digest, a Base64 encoding) runs on a worker thread under a
// progress dialog that shows how far it got and can cancel it:
//
//     file_run_->start({.title = "...", .text = "..."}, [this, path](const FileProgress& progress) {
//         try {
//             std::optional<Digest> digest = digest_file(path, progress);   // on the worker
//             if (!digest) return FileRun::Finish();                        // cancelled
//             return FileRun::Finish([this, digest = *digest] { show(digest); });
//         } catch (const std::exception& e) {
//             return FileRun::Finish([this, text = std::string(e.what())] { show_error(text); });
//         }
//     });
//
// The work never touches a widget: it hands `progress` to the core, which reports after every
// chunk and stops once it returns false, and returns what the UI thread does with its result.
// That runs only when the user did not cancel; after Cancel the page stays exactly as it was,
// even when the worker had already finished. Long work that cannot report progress goes through
// BackgroundWork instead.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include <QObject>

#include "core/files/file_progress.h"
#include "gui/page_kit/dialog_service.h"

class QTimer;

namespace ostrel::gui {

class FileRun final : public QObject {
    Q_OBJECT
public:
    using Finish = std::function<void()>;
    static constexpr int PROGRESS_INTERVAL_MS = 100;

    FileRun(DialogService& dialogs, QObject* parent);
    // Stops a running worker after its current chunk and waits for it; its Finish is dropped.
    ~FileRun() override;

    bool running() const { return running_; }

    // Opens the progress dialog at once and runs `work` on a worker thread, then its Finish on
    // this object's thread. `work` must not throw (catch and return a Finish that shows the
    // failure). Returns false, doing nothing, while an earlier run is going.
    bool start(const ProgressRequest& progress, std::function<Finish(const FileProgress&)> work);

signals:
    // After a run has ended, whether its Finish ran or was dropped: tests wait for this.
    void finished();

private:
    void complete(const Finish& finish);

    DialogService& dialogs_;
    QTimer* progress_timer_;
    std::unique_ptr<ProgressDialog> progress_dialog_;
    bool running_ = false;
    std::atomic<std::uint64_t> done_{0};
    std::atomic<std::uint64_t> total_{0};
    std::jthread worker_;  // declared last: stopped and joined before the rest goes
};

}  // namespace ostrel::gui
