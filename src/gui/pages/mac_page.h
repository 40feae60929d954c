#pragma once

#include <QWidget>

#include "core/tools/mac_tool.h"

class QPlainTextEdit;

namespace ostrel::gui {

class PageContext;
class RadioChoice;
class SectionBody;

// The "MAC" tab: AES-128 CMAC, SM4 CMAC, HMAC-SHA-256 and SM3-HMAC tags over hex data. A radio
// group chooses the algorithm; Key and Data are hex fields; the tag goes to a read-only box.
class MacPage final : public QWidget {
    Q_OBJECT
public:
    MacPage(PageContext& context, QWidget* parent);

private:
    // "MAC".
    void generate_mac();

    SectionBody* create_algorithm_choice();
    SectionBody* create_input_parameters();
    MacRequest read_request() const;

    PageContext& context_;
    RadioChoice* mac_algo_var_;
    QPlainTextEdit* mac_key_entry_ = nullptr;
    QPlainTextEdit* mac_data_entry_ = nullptr;
    QPlainTextEdit* mac_result_text_ = nullptr;
};

}  // namespace ostrel::gui
