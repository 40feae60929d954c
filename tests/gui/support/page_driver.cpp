#include "support/page_driver.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "gui/page_kit/enhanced_radio.h"
#include "gui/page_kit/length_counter.h"

namespace ostrel::gui::testing {
namespace {

template <typename Widget>
Widget* named(QWidget* page, const QString& name) {
    auto* found = page->findChild<Widget*>(name);
    if (found == nullptr) QTest::qFail(qPrintable("no widget " + name), __FILE__, __LINE__);
    return found;
}

}  // namespace

QPlainTextEdit* PageDriver::text_box(const QString& name) const { return named<QPlainTextEdit>(page_, name); }

QString PageDriver::text(const QString& name) const {
    const QPlainTextEdit* box = text_box(name);
    return box == nullptr ? QString() : box->toPlainText();
}

QString PageDriver::counter(const QString& name) const {
    const LengthCounter* label = named<LengthCounter>(page_, name);
    return label == nullptr ? QString() : label->text();
}

QStringList PageDriver::bold_choices() const {
    QStringList bold;
    for (const auto* button : page_->findChildren<EnhancedRadioButton*>()) {
        if (button->font().bold()) bold << button->text();
    }
    return bold;
}

void PageDriver::select(const QString& label) const {
    for (auto* button : page_->findChildren<EnhancedRadioButton*>()) {
        if (button->text() == label) return QTest::mouseClick(button, Qt::LeftButton);
    }
    QTest::qFail(qPrintable("no choice " + label), __FILE__, __LINE__);
}

void PageDriver::type(const QString& name, const QString& text) const {
    QPlainTextEdit* field = text_box(name);
    if (field == nullptr) return;
    QTest::mouseClick(field->viewport(), Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    for (const QChar c : text) {
        if (c == '\n') {
            QTest::keyClick(field, Qt::Key_Return);
        } else if (c == '\t' || c.unicode() >= 0x80) {
            // Chinese text arrives from an input method, not as keys, and a tab by pasting: the
            // Tab key moves the focus on.
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QCoreApplication::sendEvent(field, &commit);
        } else {
            QTest::keyClicks(field, QString(c));
        }
    }
}

void PageDriver::press(const QString& button_name) const {
    if (auto* button = named<QPushButton>(page_, button_name)) QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace ostrel::gui::testing
