// Work run off the UI thread: its result comes back on the UI thread, a second start while it runs
// is ignored, and the busy dialog appears only for work that outlasts the delay.
#include <QSignalSpy>
#include <QtTest>

#include <future>
#include <thread>

#include "gui/page_kit/background_work.h"
#include "support/recording_dialog_service.h"

using namespace ostrel::gui;
using ostrel::gui::testing::RecordingDialogService;

class BackgroundWorkTest : public QObject {
    Q_OBJECT
private slots:
    void brings_the_result_back_to_the_ui_thread_without_a_busy_dialog() {
        RecordingDialogService dialogs;
        BackgroundWork work(dialogs, nullptr);
        QSignalSpy finished(&work, &BackgroundWork::finished);
        const std::thread::id ui_thread = std::this_thread::get_id();
        std::thread::id worker_thread, finish_thread;
        QVERIFY(work.start({"t", "x"}, [&] {
            worker_thread = std::this_thread::get_id();
            return BackgroundWork::Finish([&] { finish_thread = std::this_thread::get_id(); });
        }));
        QVERIFY(finished.wait(5000));
        QVERIFY(worker_thread != ui_thread);
        QCOMPARE(finish_thread, ui_thread);
        QVERIFY(!work.running());
        QVERIFY(dialogs.progress_dialogs.empty());
    }

    void ignores_a_second_start_and_shows_busy_while_long_work_runs() {
        RecordingDialogService dialogs;
        BackgroundWork work(dialogs, nullptr);
        QSignalSpy finished(&work, &BackgroundWork::finished);
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        int finishes = 0;
        QVERIFY(work.start({"生成密钥", "请稍候", false}, [released, &finishes] {
            released.wait();
            return BackgroundWork::Finish([&finishes] { ++finishes; });
        }));
        QVERIFY(!work.start({"t", "x"}, [] { return BackgroundWork::Finish(); }));
        QTRY_COMPARE_WITH_TIMEOUT(dialogs.progress_dialogs.size(), std::size_t{1}, 5000);
        QCOMPARE(dialogs.progress_dialogs.front()->request.title, QString("生成密钥"));
        QVERIFY(!dialogs.progress_dialogs.front()->request.cancellable);
        QVERIFY(work.running());
        release.set_value();
        QVERIFY(finished.wait(5000));
        QCOMPARE(finishes, 1);
        QVERIFY(!dialogs.progress_dialogs.front()->open);
        // Once done, the next press runs again.
        QVERIFY(work.start({"t", "x"}, [] { return BackgroundWork::Finish(); }));
        QVERIFY(finished.wait(5000));
    }

    void dropping_the_owner_waits_for_the_worker() {
        RecordingDialogService dialogs;
        bool ran = false;
        {
            BackgroundWork work(dialogs, nullptr);
            work.start({"t", "x"}, [&ran] {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                ran = true;
                return BackgroundWork::Finish([] { QFAIL("a finish ran after its owner was destroyed"); });
            });
        }
        QVERIFY(ran);
        QCoreApplication::processEvents();
    }
};

QTEST_MAIN(BackgroundWorkTest)
#include "background_work_test.moc"
