#pragma once

// The length counter beside a field: "[00]", "[32]", "[150]", the number of characters of the
// field's text as the core counts them (CounterRule::She on the SHE page). It recounts by
// itself whenever the field's text changes, typed or written by the program, so pages never
// call it; recount() is there for the rare page that changes the rule's input otherwise.

#include <QLabel>
#include <QPointer>

#include "core/text/hex_text.h"

namespace ostrel::gui {

class LengthCounter : public QLabel {
    Q_OBJECT

public:
    // `field` is a QPlainTextEdit or a QLineEdit. The label is six characters wide, or as wide as
    // its text needs when that is more; `six_characters_wide` false drops the six characters' width.
    LengthCounter(const QString& object_name, QWidget* field, CounterRule rule = CounterRule::Standard,
                  bool six_characters_wide = true, QWidget* parent = nullptr);

public slots:
    void recount();

private:
    QString field_text() const;

    QPointer<QWidget> field_;
    CounterRule rule_;
};

}  // namespace ostrel::gui
