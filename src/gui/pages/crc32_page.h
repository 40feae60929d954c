#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace ostrel::gui {

class PageContext;

// The "CRC32" tab: the standard CRC-32 of typed hex data, as eight hex digits and as 32 bits.
// The model is fixed; the page shows its parameters and offers no choice.
class Crc32Page final : public QWidget {
    Q_OBJECT
public:
    Crc32Page(PageContext& context, QWidget* parent);

private:
    void calculate_crc32();

    PageContext& context_;
    QPlainTextEdit* crc_data_entry_ = nullptr;
    QPlainTextEdit* crc_hex_result_ = nullptr;
    QPlainTextEdit* crc_bin_result_ = nullptr;
};

}  // namespace ostrel::gui
