#include "gui/pages/mac_page.h"

#include <exception>
#include <string>

#include <QPushButton>
#include <QVBoxLayout>

#include "core/tools/mac_tool.h"
#include "gui/app/page_bodies.h"
#include "gui/app/page_context.h"
#include "gui/pages/page_input.h"
#include "gui/widgets/action_button.h"
#include "gui/widgets/enhanced_radio.h"
#include "gui/widgets/field_row.h"
#include "gui/widgets/hex_field.h"
#include "gui/widgets/page_header.h"
#include "gui/widgets/result_box.h"
#include "gui/widgets/section.h"

namespace ostrel::gui {

MacPage::MacPage(PageContext& context, QWidget* parent)
    : QWidget(parent), context_(context), mac_algo_var_(new RadioChoice(QStringLiteral("AES128_CMAC"), this)) {
    mac_algo_var_->setObjectName(QStringLiteral("mac_algo_var"));

    auto* body = new ScrollablePageBody(this);
    create_header_with_logo(body->content(), QStringLiteral("消息验证码的生成"),
                            QStringLiteral("Message Authentication Code Generation"));
    QVBoxLayout* layout = body->content_layout();
    add_section(layout, QStringLiteral("Algorithm"), create_algorithm_choice(), {.below_title = 2, .below_body = 30});
    add_section(layout, QStringLiteral("Input Parameters"), create_input_parameters(),
                {.above_title = 20, .below_title = 2, .below_body = 30});

    auto* mac = create_action_button(QStringLiteral("MAC"), QStringLiteral("mac_button"));
    connect(mac, &QPushButton::clicked, this, &MacPage::generate_mac);
    layout->addSpacing(20);
    layout->addWidget(create_button_row({mac}));
    layout->addSpacing(40);
}

SectionBody* MacPage::create_algorithm_choice() {
    constexpr int CHOICE_INDENT = 10;
    constexpr int SPACE_AROUND_CHOICE = 5;
    constexpr int SPACE_AT_ENDS = 10;

    auto* section = new SectionBody;
    auto* choices_box = new QWidget;
    auto* layout = new QVBoxLayout(choices_box);
    layout->setContentsMargins(CHOICE_INDENT, 0, 0, 0);
    layout->setSpacing(0);
    section->content_layout()->addWidget(choices_box);
    layout->addSpacing(SPACE_AT_ENDS - SPACE_AROUND_CHOICE);
    const std::pair<const char*, const char*> choices[] = {
        {"AES128_CMAC", "AES128_CMAC"},
        {"SM4_CMAC", "SM4_CMAC"},
        {"SHA256_HMAC", "SHA256_HMAC"},
        {"SM3-HMAC", "SM3_HMAC"},
    };
    for (const auto& [label, value] : choices) {
        auto* button = create_enhanced_radiobutton(choices_box, label, mac_algo_var_, value);
        layout->addSpacing(SPACE_AROUND_CHOICE);
        layout->addWidget(button, 0, Qt::AlignLeft);
        layout->addSpacing(SPACE_AROUND_CHOICE);
    }
    layout->addSpacing(SPACE_AT_ENDS - SPACE_AROUND_CHOICE);
    return section;
}

SectionBody* MacPage::create_input_parameters() {
    constexpr int ROW_SIDE_SPACE = 15;
    constexpr int SPACE_AROUND_ROW = 20;
    const FieldRowOptions field_options{.caption_chars = 5};
    FieldRowOptions result_options = field_options;
    result_options.caption_space_below = 14;

    auto* section = new SectionBody;
    QVBoxLayout* layout = section->content_layout();
    auto add_row = [&](const QString& caption, QPlainTextEdit* field, const QString& counter,
                       const FieldRowOptions& options, int space_above) {
        auto* row = new FieldRow(caption, field, counter, options);
        row->layout()->setContentsMargins(ROW_SIDE_SPACE, 0, ROW_SIDE_SPACE, 0);
        layout->addSpacing(space_above);
        layout->addWidget(row);
        layout->addSpacing(SPACE_AROUND_ROW);
    };
    mac_key_entry_ = new HexField(QStringLiteral("mac_key_entry"));
    mac_data_entry_ = new HexField(QStringLiteral("mac_data_entry"));
    mac_result_text_ = new ResultBox(QStringLiteral("mac_result_text"));
    add_row(QStringLiteral("Key"), mac_key_entry_, QStringLiteral("mac_key_length_label"), field_options, 40);
    add_row(QStringLiteral("Data"), mac_data_entry_, QStringLiteral("mac_data_length_label"), field_options,
            SPACE_AROUND_ROW);
    add_row(QStringLiteral("Result"), mac_result_text_, QStringLiteral("mac_result_length_label"), result_options,
            SPACE_AROUND_ROW);
    return section;
}

void MacPage::generate_mac() {
    try {
        const std::string tag = ostrel::generate_mac(named_choice(MAC_ALGORITHM_NAMES, *mac_algo_var_),
                                                     field_text(mac_key_entry_), field_text(mac_data_entry_));
        update_text_widget(mac_result_text_, QString::fromStdString(tag));
    } catch (const std::exception& e) {
        context_.show_error(e.what());
    }
}

}  // namespace ostrel::gui
