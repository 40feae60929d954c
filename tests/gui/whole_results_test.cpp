// Every result box, key field and counter of every page, and of the SHE inspector, can show all
// of what it holds: long results wrap and scroll to their last line, whole PEM keys scroll,
// counters are never clipped; the wheel scrolls a box that has more to show, else the page.
#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QWheelEvent>

#include "gui/page_kit/length_counter.h"
#include "gui/page_kit/page_bodies.h"
#include "gui/page_kit/result_box.h"
#include "gui/shell/page_registry.h"
#include "support/test_workbench.h"

using namespace ostrel::gui;
using namespace ostrel::gui::testing;

namespace {

// A DH-2048 shared key's 512 digits, and then some, on one line.
const QString LONG_HEX = QString(600, QLatin1Char('a')).append(QStringLiteral("END1"));

// A PEM key of 50 lines of 64 characters.
QString long_pem() {
    QString pem = QStringLiteral("-----BEGIN PRIVATE KEY-----\n");
    for (int line = 0; line < 48; ++line) {
        pem += QStringLiteral("MIIEvQIBADANBgkqhkiG9w0BAQEFAASCBKcwggSjAgEAAoIBAQC7VJTUt9Us8cKj\n");
    }
    return pem + QStringLiteral("-----END PRIVATE KEY-----");
}

// Whether the last character of `box` can be brought into view: nothing hides beyond the right
// edge, and scrolling down to the end shows the last line whole.
bool end_is_reachable(QPlainTextEdit* box) {
    QApplication::processEvents();
    for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int line = 0; line < layout->lineCount(); ++line) {
            if (layout->lineAt(line).naturalTextWidth() > box->viewport()->width()) return false;
        }
    }
    QScrollBar* bar = box->verticalScrollBar();
    if (bar->maximum() > 0 && !bar->isVisible()) return false;  // more lines, but nothing says so
    bar->setValue(bar->maximum());
    QTextCursor end = box->textCursor();
    end.movePosition(QTextCursor::End);
    return box->viewport()->rect().contains(box->cursorRect(end));
}

bool is_multi_line(const QPlainTextEdit* box) {
    return box->viewport()->height() >= 2 * box->fontMetrics().lineSpacing();
}

void expect_whole_texts(QWidget* root, const QString& where) {
    int boxes = 0;
    for (auto* box : root->findChildren<QPlainTextEdit*>()) {
        if (!box->isVisible()) continue;
        if (box->isReadOnly()) {
            update_text_widget(box, LONG_HEX + QLatin1Char('\n') + long_pem());
        } else if (is_multi_line(box)) {
            box->setPlainText(long_pem());
        } else {
            continue;  // a one-line field scrolls sideways with its cursor
        }
        ++boxes;
        QVERIFY2(end_is_reachable(box), qPrintable(where + ": " + box->objectName()));
    }
    QVERIFY2(boxes > 0, qPrintable(where));
    for (auto* counter : root->findChildren<LengthCounter*>()) {
        if (!counter->isVisible()) continue;
        counter->setText(QStringLiteral("[1048576]"));
        QApplication::processEvents();
        QVERIFY2(counter->contentsRect().width() >= counter->fontMetrics().horizontalAdvance(counter->text()),
                 qPrintable(where + ": " + counter->objectName()));
    }
}

void send_wheel(QWidget* target, int delta) {
    const QPointF at(5, 5);
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

}  // namespace

class WholeResults : public QObject {
    Q_OBJECT
private slots:
    void every_box_and_counter_shows_all_it_holds() {
        TestWorkbench bench;
        for (const QString& name : page_tab_names()) {
            expect_whole_texts(open_page(*bench.window, name), name);
        }
    }

    void the_inspector_shows_its_whole_report() {
        TestWorkbench bench;
        QDialog* dialog = open_she_inspector(*bench.window);
        QVERIFY(dialog != nullptr);
        expect_whole_texts(dialog, QStringLiteral("inspector"));
    }

    void a_taller_page_shows_its_scroll_bar() {
        TestWorkbench bench;
        QVERIFY(QTest::qWaitForWindowExposed(bench.window.get()));
        auto* body = bench.window->pages().page(QStringLiteral("SHE"))->findChild<PageBody*>();
        QTRY_VERIFY(body->verticalScrollBar()->maximum() > 0);
        QTRY_VERIFY(body->verticalScrollBar()->isVisible());
    }

    // The wheel scrolls a box that has more lines to show; over one that shows all it holds,
    // the page scrolls.
    void the_wheel_scrolls_a_box_with_more_to_show() {
        TestWorkbench bench;
        QWidget* page = open_page(*bench.window, QStringLiteral("KeyExchange"));
        auto* body = page->findChild<PageBody*>();
        auto* full = page->findChild<QPlainTextEdit*>(QStringLiteral("dh_sender_shared_text"));
        auto* empty = page->findChild<QPlainTextEdit*>(QStringLiteral("dh_receiver_shared_text"));
        QVERIFY(full != nullptr && empty != nullptr);
        update_text_widget(full, long_pem());
        QApplication::processEvents();
        QScrollBar* page_bar = body->verticalScrollBar();
        QScrollBar* box_bar = full->verticalScrollBar();
        QVERIFY(box_bar->maximum() > 0);
        const int page_at = page_bar->value();
        send_wheel(full->viewport(), -120);
        QVERIFY(box_bar->value() > 0);
        QCOMPARE(page_bar->value(), page_at);
        send_wheel(empty->viewport(), -120);
        QVERIFY(page_bar->value() > page_at || page_bar->value() == page_bar->maximum());
    }
};

QTEST_MAIN(WholeResults)
#include "whole_results_test.moc"
