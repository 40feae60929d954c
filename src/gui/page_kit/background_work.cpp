#include "gui/page_kit/background_work.h"

#include <QTimer>

namespace ostrel::gui {

BackgroundWork::BackgroundWork(DialogService& dialogs, QObject* parent)
    : QObject(parent), dialogs_(dialogs), busy_timer_(new QTimer(this)) {
    busy_timer_->setSingleShot(true);
    busy_timer_->setInterval(BUSY_DELAY_MS);
    connect(busy_timer_, &QTimer::timeout, this, &BackgroundWork::show_busy);
}

BackgroundWork::~BackgroundWork() {
    if (worker_.joinable()) worker_.join();
}

bool BackgroundWork::start(const ProgressRequest& busy, std::function<Finish()> work) {
    if (running_) return false;
    busy_ = busy;
    busy_timer_->start();
    run(std::move(work));
    return true;
}

bool BackgroundWork::start_quietly(std::function<Finish()> work) {
    if (running_) return false;
    run(std::move(work));
    return true;
}

void BackgroundWork::run(std::function<Finish()> work) {
    if (worker_.joinable()) worker_.join();  // the previous worker has already handed back its Finish
    running_ = true;
    // The destructor joins the worker, so `this` outlives it; the queued call is dropped by Qt if
    // this object is gone before the UI thread gets to it.
    worker_ = std::jthread([this, work = std::move(work)] {
        Finish finish = work();
        QMetaObject::invokeMethod(this, [this, finish = std::move(finish)] { complete(finish); },
                                  Qt::QueuedConnection);
    });
}

void BackgroundWork::show_busy() {
    if (running_) busy_dialog_ = dialogs_.open_progress(busy_, [] {});
}

void BackgroundWork::complete(const Finish& finish) {
    busy_timer_->stop();
    busy_dialog_.reset();
    if (worker_.joinable()) worker_.join();
    running_ = false;
    if (finish) finish();
    emit finished();
}

}  // namespace ostrel::gui
