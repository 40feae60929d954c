// Streaming a file off the UI thread: progress reaches the dialog, the result comes back on the UI
// thread, a second start while one runs is ignored, Cancel drops the result even when the worker
// had already finished, and dropping the owner stops the worker.
#include <QSignalSpy>
#include <QtTest>

#include <future>
#include <thread>

#include "gui/page_kit/file_run.h"
#include "support/recording_dialog_service.h"

using namespace ostrel::gui;
using ostrel::FileProgress;
using ostrel::gui::testing::RecordingDialogService;

class FileRunTest : public QObject {
    Q_OBJECT
private slots:
    void reports_progress_and_brings_the_result_back_to_the_ui_thread() {
        RecordingDialogService dialogs;
        FileRun run(dialogs, nullptr);
        QSignalSpy finished(&run, &FileRun::finished);
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        const std::thread::id ui_thread = std::this_thread::get_id();
        std::thread::id finish_thread;
        QVERIFY(run.start({"Base64编码", "正在读取并编码: a.txt"}, [&, released](const FileProgress& progress) {
            progress(3, 8);
            released.wait();
            progress(8, 8);
            return FileRun::Finish([&] { finish_thread = std::this_thread::get_id(); });
        }));
        QCOMPARE(dialogs.progress_dialogs.size(), std::size_t{1});  // at once, not after a delay
        const auto dialog = dialogs.progress_dialogs.front();
        QCOMPARE(dialog->request.title, QString("Base64编码"));
        QVERIFY(dialog->request.cancellable);
        QVERIFY(!run.start({"t", "x"}, [](const FileProgress&) { return FileRun::Finish(); }));
        const std::pair<std::uint64_t, std::uint64_t> part_read{3, 8};
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->reports.empty() && dialog->reports.back() == part_read, 5000);

        release.set_value();
        QVERIFY(finished.wait(5000));
        QCOMPARE(finish_thread, ui_thread);
        QVERIFY(!dialog->open);
        QVERIFY(!run.running());
    }

    void cancel_drops_the_result_even_when_the_worker_had_finished_data() {
        QTest::addColumn<bool>("worker_finished_first");
        QTest::newRow("while reading") << false;
        QTest::newRow("after reading") << true;
    }
    void cancel_drops_the_result_even_when_the_worker_had_finished() {
        QFETCH(bool, worker_finished_first);
        RecordingDialogService dialogs;
        FileRun run(dialogs, nullptr);
        QSignalSpy finished(&run, &FileRun::finished);
        std::atomic<bool> returned = false;
        int finishes = 0;
        run.start({"t", "x"}, [&](const FileProgress& progress) {
            while (!worker_finished_first && progress(1, 2)) std::this_thread::yield();
            returned = true;
            return FileRun::Finish([&finishes] { ++finishes; });
        });
        // Waiting without handling events keeps the worker's result queued behind the Cancel.
        while (worker_finished_first && !returned) std::this_thread::yield();
        dialogs.progress_dialogs.front()->press_cancel();
        QVERIFY(finished.count() == 1 || finished.wait(5000));
        QCOMPARE(finishes, 0);
        QVERIFY(!dialogs.progress_dialogs.front()->open);
        // The next start runs again.
        QVERIFY(run.start({"t", "x"}, [&](const FileProgress&) { return FileRun::Finish([&finishes] { ++finishes; }); }));
        QVERIFY(finished.wait(5000));
        QCOMPARE(finishes, 1);
    }

    void dropping_the_owner_stops_the_worker() {
        RecordingDialogService dialogs;
        std::atomic<bool> stopped = false;
        {
            FileRun run(dialogs, nullptr);
            run.start({"t", "x"}, [&stopped](const FileProgress& progress) {
                while (progress(1, 2)) std::this_thread::yield();
                stopped = true;
                return FileRun::Finish([] { QFAIL("a finish ran after its owner was destroyed"); });
            });
        }
        QVERIFY(stopped);
        QCoreApplication::processEvents();
    }
};

QTEST_MAIN(FileRunTest)
#include "file_run_test.moc"
