#include "support/page_fixture.h"

#include <QTest>

namespace ostrel::gui::testing {
namespace {

QWidget* open_in_active_window(TestWorkbench& bench, const QString& tab_name) {
    bench.window->activateWindow();
    if (!QTest::qWaitForWindowActive(bench.window.get())) {
        QTest::qFail("the workbench window did not become active", __FILE__, __LINE__);
    }
    QWidget* page = open_page(*bench.window, tab_name);
    if (page == nullptr || !page->isVisible()) {
        QTest::qFail(qPrintable("page " + tab_name + " is not shown"), __FILE__, __LINE__);
    }
    return page;
}

}  // namespace

PageFixture::PageFixture(const QString& tab_name) : page(open_in_active_window(bench, tab_name)), driver(page) {}

void expect_one_error(const RecordingDialogService& dialogs, const QString& text) {
    QCOMPARE(dialogs.shown.size(), std::size_t{1});
    const RecordingDialogService::Shown& shown = dialogs.shown.front();
    QCOMPARE(shown.kind, RecordingDialogService::Kind::Error);
    QCOMPARE(shown.title, QString("错误"));
    QCOMPARE(shown.text, text);
}

}  // namespace ostrel::gui::testing
