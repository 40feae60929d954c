#include "gui/page_kit/enhanced_radio.h"

#include "gui/page_kit/looks.h"

namespace ostrel::gui {

RadioChoice::RadioChoice(const QString& initial_value, QObject* parent) : QObject(parent), value_(initial_value) {}

void RadioChoice::set_value(const QString& value) {
    value_ = value;
    for (const auto& button : buttons_) {
        if (button) button->show_choice();
    }
    emit changed(value_);
}

void RadioChoice::attach(EnhancedRadioButton* button) {
    buttons_.removeAll(nullptr);
    buttons_.append(button);
}

EnhancedRadioButton::EnhancedRadioButton(const QString& text, RadioChoice* choice, const QString& value,
                                         std::function<void()> command, QWidget* parent)
    : QRadioButton(text, parent), choice_(choice), value_(value) {
    // The choice, not the parent widget, decides which button is checked: two groups may share
    // a parent.
    setAutoExclusive(false);
    choice_->attach(this);
    show_choice();
    connect(this, &QAbstractButton::clicked, this, [this, command = std::move(command)] {
        choice_->set_value(value_);
        if (command) command();
        show_choice();
    });
}

void EnhancedRadioButton::nextCheckState() { setChecked(true); }

void EnhancedRadioButton::show_choice() {
    const bool selected = choice_->value() == value_;
    setChecked(selected);
    setFont(ui_font(font_sizes::TEXT, selected));
}

EnhancedRadioButton* create_enhanced_radiobutton(QWidget* parent, const QString& text, RadioChoice* variable,
                                                 const QString& value, std::function<void()> command) {
    return new EnhancedRadioButton(text, variable, value, std::move(command), parent);
}

}  // namespace ostrel::gui
