#include "gui/shell/startup_self_test.h"

#include <vector>

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include "core/box_titles.h"
#include "gui/page_kit/dialog_service.h"
#include "gui/page_kit/page_worker.h"

namespace ostrel::gui {

StartupSelfTest::StartupSelfTest(QWidget& window, DialogService& dialogs, std::span<const KnownAnswer> table)
    : QObject(&window), dialogs_(dialogs), table_(table), work_(new PageWorker(dialogs, this)) {
    window.installEventFilter(this);
    connect(work_, &PageWorker::finished, this, &StartupSelfTest::finished);
}

bool StartupSelfTest::eventFilter(QObject* watched, QEvent* event) {
    if (!painted_ && event->type() == QEvent::Paint) {
        painted_ = true;
        watched->removeEventFilter(this);
        QTimer::singleShot(0, this, &StartupSelfTest::run);  // once the paint itself is done
    }
    return false;
}

void StartupSelfTest::run() {
    work_->start_quietly([this, table = table_] {
        const std::vector<SelfTestResult> results = run_self_test(table);
        if (all_passed(results)) return PageWorker::Finish();
        return PageWorker::Finish([this, text = self_test_failure_text(results)] {
            dialogs_.warning(QString::fromUtf8(WARNING_TITLE), QString::fromStdString(text));
        });
    });
}

}  // namespace ostrel::gui
