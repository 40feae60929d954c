#pragma once

#include <QString>
#include <QStringList>

class QPlainTextEdit;
class QWidget;

namespace ostrel::gui::testing {

// Drives a page as a user does: widgets found by object name, radio buttons clicked by their
// label, fields filled by typing, buttons pressed with the mouse. A missing widget fails the
// running test.
class PageDriver {
public:
    explicit PageDriver(QWidget* page) : page_(page) {}

    // A field or result box.
    QPlainTextEdit* text_box(const QString& name) const;
    QString text(const QString& name) const;
    QString counter(const QString& name) const;
    // Labels of the radio buttons shown in bold, in page order.
    QStringList bold_choices() const;

    void select(const QString& label) const;
    // Clicks into the field, selects all, deletes, and types `text` (Return for a line feed,
    // an input method's commit for a tab and for a character beyond ASCII).
    void type(const QString& name, const QString& text) const;
    void press(const QString& button_name) const;

private:
    QWidget* page_;
};

}  // namespace ostrel::gui::testing
