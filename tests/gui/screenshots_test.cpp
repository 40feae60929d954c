// Saves a picture of the main window showing each tab (a page taller than the window once more
// for each further screenful, scrolled down), and one with the About menu open, into
// screenshots/ of the test folder of the build tree.
#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include "gui/app/page_bodies.h"
#include "gui/app/page_registry.h"
#include "gui/app/tab_bar.h"
#include "support/test_workbench.h"

using namespace ostrel::gui;
using namespace ostrel::gui::testing;

class Screenshots : public QObject {
    Q_OBJECT
private slots:
    void every_tab() {
        TestWorkbench bench;
        QVERIFY(wait_for_all_pages(*bench.window));
        for (int index = 0; index < HSMCryptoGUI::TAB_NAMES.size() - 1; ++index) {
            const QString name = HSMCryptoGUI::TAB_NAMES[index];
            click_tab(*bench.window, name);
            QCOMPARE(bench.window->pages().visible_page(), bench.window->pages().page(name));
            QTest::qWait(50);
            const QString file = QStringLiteral("screenshots/%1_%2").arg(index).arg(QString(name).remove(' ').toLower());
            QVERIFY2(save_grab(bench.window.get(), file + ".png"), qPrintable(file));
            auto* body = bench.window->pages().page(name)->findChild<ScrollablePageBody*>();
            if (body == nullptr) continue;
            QScrollBar* scroll = body->verticalScrollBar();
            for (int part = 2; scroll->value() < scroll->maximum(); ++part) {
                scroll->setValue(scroll->value() + scroll->pageStep());
                QTest::qWait(20);
                QVERIFY2(save_grab(bench.window.get(), file + QStringLiteral("_%1.png").arg(part)), qPrintable(file));
            }
        }
        click_tab(*bench.window, QStringLiteral("About"));
        QVERIFY(save_grab(bench.window.get(), QStringLiteral("screenshots/9_about_menu.png")));
    }

    void about_windows() {
        TestWorkbench bench;
        const QWidgetList before = QApplication::topLevelWidgets();
        bench.window->show_info_about_ostrel_crypto();
        bench.window->show_disclaimer();
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (before.contains(widget) || !widget->isVisible()) continue;
            const QString file = QStringLiteral("screenshots/about_%1.png").arg(widget->windowTitle().split(' ').first().toLower());
            QVERIFY2(save_grab(widget, file), qPrintable(file));
        }
    }
};

QTEST_MAIN(Screenshots)
#include "screenshots_test.moc"
