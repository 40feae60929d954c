#include "gui/page_kit/file_run.h"

#include <QTimer>

namespace ostrel::gui {

FileRun::FileRun(DialogService& dialogs, QObject* parent)
    : QObject(parent), dialogs_(dialogs), progress_timer_(new QTimer(this)) {
    progress_timer_->setInterval(PROGRESS_INTERVAL_MS);
    connect(progress_timer_, &QTimer::timeout, this, [this] {
        if (progress_dialog_) progress_dialog_->set_progress(done_.load(), total_.load());
    });
}

FileRun::~FileRun() {
    worker_.request_stop();
    if (worker_.joinable()) worker_.join();
}

bool FileRun::start(const ProgressRequest& progress, std::function<Finish(const FileProgress&)> work) {
    if (running_) return false;
    if (worker_.joinable()) worker_.join();  // the previous worker has already handed back its Finish
    running_ = true;
    done_ = 0;
    total_ = 0;
    progress_dialog_ = dialogs_.open_progress(progress, [this] { worker_.request_stop(); });
    progress_timer_->start();
    // The destructor joins the worker, so `this` outlives it; the queued call is dropped by Qt if
    // this object is gone before the UI thread gets to it.
    worker_ = std::jthread([this, work = std::move(work)](std::stop_token stop) {
        Finish finish = work([this, stop](std::uint64_t done, std::uint64_t total) {
            done_ = done;
            total_ = total;
            return !stop.stop_requested();
        });
        QMetaObject::invokeMethod(this, [this, finish = std::move(finish)] { complete(finish); },
                                  Qt::QueuedConnection);
    });
    return true;
}

void FileRun::complete(const Finish& finish) {
    progress_timer_->stop();
    progress_dialog_.reset();
    const bool cancelled = worker_.get_stop_token().stop_requested();
    if (worker_.joinable()) worker_.join();
    running_ = false;
    if (finish && !cancelled) finish();
    emit finished();
}

}  // namespace ostrel::gui
