#pragma once

// Work of a page that can take longer than a moment (RSA-4096 keys, a DH group, signing a large
// firmware image) runs on a worker thread, so the window keeps painting:
//
//     key_work_->start({.title = "...", .text = "...", .cancellable = false}, [request] {
//         try {
//             KeyPairTexts keys = generate_signature_keys(request);   // on the worker
//             return BackgroundWork::Finish([this, keys] { show_keys(keys); });
//         } catch (const std::exception& e) {
//             return BackgroundWork::Finish([this, text = std::string(e.what())] { show_error(text); });
//         }
//     });
//
// The work never touches a widget; it returns what the UI thread does with its result, which runs
// exactly as a synchronous handler would have. A busy dialog appears only when the work lasts
// longer than BUSY_DELAY_MS. While one work runs, start() refuses another, so a second press of the
// same button is ignored.

#include <functional>
#include <memory>
#include <thread>

#include <QObject>

#include "gui/page_kit/dialog_service.h"

class QTimer;

namespace ostrel::gui {

class BackgroundWork final : public QObject {
    Q_OBJECT
public:
    using Finish = std::function<void()>;
    static constexpr int BUSY_DELAY_MS = 300;

    BackgroundWork(DialogService& dialogs, QObject* parent);
    // Waits for a running worker; its Finish is dropped.
    ~BackgroundWork() override;

    bool running() const { return running_; }

    // Runs `work` on a worker thread and its Finish on this object's thread afterwards. `work`
    // must not throw (catch and return a Finish that shows the failure). Returns false, doing
    // nothing, while an earlier work still runs.
    bool start(const ProgressRequest& busy, std::function<Finish()> work);
    // The same without a busy dialog, for work the user did not ask for (the start-up self-test).
    bool start_quietly(std::function<Finish()> work);

signals:
    // After a Finish has run: tests wait for this instead of sleeping.
    void finished();

private:
    void run(std::function<Finish()> work);
    void show_busy();
    void complete(const Finish& finish);

    DialogService& dialogs_;
    QTimer* busy_timer_;
    ProgressRequest busy_;
    std::unique_ptr<ProgressDialog> busy_dialog_;
    bool running_ = false;
    std::jthread worker_;  // declared last: joined before the rest goes
};

}  // namespace ostrel::gui
