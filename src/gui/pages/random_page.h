#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace ostrel::gui {

class PageContext;
class RadioChoice;

// The "Random" tab: random bytes from a pseudo-random or the operating system's source, as hex,
// Base64 or bits.
class RandomPage final : public QWidget {
    Q_OBJECT
public:
    RandomPage(PageContext& context, QWidget* parent);

private:
    void generate_random_number();

    PageContext& context_;
    RadioChoice* random_type_var_;
    QLineEdit* random_length_entry_;
    QComboBox* output_format_var_;
    QPlainTextEdit* random_result_text_ = nullptr;
};

}  // namespace ostrel::gui
