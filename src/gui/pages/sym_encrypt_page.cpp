#include "gui/pages/sym_encrypt_page.h"

#include <exception>
#include <initializer_list>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/app/page_bodies.h"
#include "gui/app/page_context.h"
#include "gui/pages/page_input.h"
#include "gui/widgets/action_button.h"
#include "gui/widgets/enhanced_radio.h"
#include "gui/widgets/field_row.h"
#include "gui/widgets/hex_field.h"
#include "gui/widgets/looks.h"
#include "gui/widgets/page_header.h"
#include "gui/widgets/result_box.h"
#include "gui/widgets/section.h"

namespace ostrel::gui {
namespace {

struct RadioOption {
    const char* label;
    const char* value;
    bool grey = false;  // offered, but not carried out by the tool
};

struct ColumnSpacing {
    int right;
    int below_last_choice;
};

// One column of the preferences: a title bar as wide as the column and, below it, a box of
// radio buttons widened by 55 pixels on both sides.
QWidget* create_choice_column(const QString& title, RadioChoice* variable, std::initializer_list<RadioOption> options,
                              ColumnSpacing spacing) {
    constexpr int SPACE_LEFT = 45;
    constexpr int SPACE_ABOVE_AND_BELOW = 20;
    constexpr int BOX_WIDENING = 55;
    constexpr int CHOICE_INDENT = 5;
    constexpr int SPACE_ABOVE_FIRST = 12;
    constexpr int SPACE_AROUND_CHOICE = 5;

    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(SPACE_LEFT, SPACE_ABOVE_AND_BELOW, spacing.right, SPACE_ABOVE_AND_BELOW);
    layout->setSpacing(0);

    auto* title_bar = new QLabel(title);
    title_bar->setFont(ui_font(font_sizes::TEXT, true));
    set_look(title_bar, "section_title");
    title_bar->setMinimumHeight(title_bar->fontMetrics().height() + 8);
    layout->addWidget(title_bar);
    layout->addSpacing(2);

    auto* box = new QWidget;
    auto* box_layout = new QVBoxLayout(box);
    box_layout->setContentsMargins(CHOICE_INDENT, 0, CHOICE_INDENT + 2 * BOX_WIDENING, 0);
    box_layout->setSpacing(0);
    box_layout->addSpacing(SPACE_ABOVE_FIRST - SPACE_AROUND_CHOICE);
    for (const RadioOption& option : options) {
        auto* button = create_enhanced_radiobutton(box, option.label, variable, option.value);
        if (option.grey) {
            QPalette palette = button->palette();
            palette.setColor(QPalette::WindowText, QColor(colours::SECONDARY_TEXT));
            button->setPalette(palette);
        }
        box_layout->addSpacing(SPACE_AROUND_CHOICE);
        box_layout->addWidget(button, 0, Qt::AlignLeft);
        box_layout->addSpacing(SPACE_AROUND_CHOICE);
    }
    box_layout->addSpacing(spacing.below_last_choice - SPACE_AROUND_CHOICE);
    layout->addWidget(box);
    layout->addStretch();
    return column;
}

}  // namespace

SymEncryptPage::SymEncryptPage(PageContext& context, QWidget* parent)
    : QWidget(parent),
      context_(context),
      sym_algo_var_(new RadioChoice(QStringLiteral("AES"), this)),
      chain_mode_var_(new RadioChoice(QStringLiteral("ECB"), this)),
      padding_var_(new RadioChoice(QStringLiteral("NoPadding"), this)) {
    sym_algo_var_->setObjectName(QStringLiteral("sym_algo_var"));
    chain_mode_var_->setObjectName(QStringLiteral("chain_mode_var"));
    padding_var_->setObjectName(QStringLiteral("padding_var"));

    auto* body = new ScrollablePageBody(this);
    create_header_with_logo(body->content(), QStringLiteral("对称密钥的加密和解密"),
                            QStringLiteral("Symmetric Key Encryption and Decryption"));
    QVBoxLayout* layout = body->content_layout();
    add_section(layout, QStringLiteral("Preferences"), create_preferences(), {.below_title = 2, .below_body = 30});
    add_section(layout, QStringLiteral("Input Parameters"), create_input_parameters(),
                {.above_title = 20, .below_title = 2, .below_body = 30});

    auto* encrypt = create_action_button(QStringLiteral("Encrypt"), QStringLiteral("sym_encrypt_button"));
    auto* decrypt = create_action_button(QStringLiteral("Decrypt"), QStringLiteral("sym_decrypt_button"));
    connect(encrypt, &QPushButton::clicked, this, &SymEncryptPage::sym_encrypt);
    connect(decrypt, &QPushButton::clicked, this, &SymEncryptPage::sym_decrypt);
    constexpr int SPACE_BESIDE_BUTTON = 60;
    layout->addSpacing(20);
    layout->addWidget(create_button_row({encrypt, decrypt}, 2 * SPACE_BESIDE_BUTTON));
    layout->addSpacing(20);

    connect(chain_mode_var_, &RadioChoice::changed, this, &SymEncryptPage::on_chain_mode_change);
    on_chain_mode_change();
}

SectionBody* SymEncryptPage::create_preferences() {
    auto* section = new SectionBody;
    auto* columns = new QHBoxLayout;
    columns->setSpacing(0);
    columns->addWidget(create_choice_column(QStringLiteral("Algorithm"), sym_algo_var_,
                                            {{"AES", "AES"}, {"SM4", "SM4"}}, {.right = 25, .below_last_choice = 5}),
                       0, Qt::AlignTop);
    columns->addWidget(create_choice_column(QStringLiteral("Chaining Mode"), chain_mode_var_,
                                            {{"ECB", "ECB"}, {"CBC", "CBC"}, {"CTR", "CTR"}, {"CFB", "CFB"}, {"OFB", "OFB"}},
                                            {.right = 25, .below_last_choice = 5}),
                       0, Qt::AlignTop);
    columns->addWidget(create_choice_column(QStringLiteral("Padding Mode"), padding_var_,
                                            {{"NoPadding", "NoPadding"},
                                             {"ISO9797_1_M1", "ISO9797_1_M1", true},
                                             {"ISO9797_1_M2", "ISO9797_1_M2", true},
                                             {"PKCS7/PKCS5", "PKCS7", true}},
                                            {.right = 40, .below_last_choice = 20}),
                       0, Qt::AlignTop);
    columns->addStretch();
    section->content_layout()->addLayout(columns);
    return section;
}

SectionBody* SymEncryptPage::create_input_parameters() {
    constexpr int ROW_SIDE_SPACE = 8;
    constexpr int SPACE_AROUND_ROW = 8;
    const FieldRowOptions field_options{.caption_chars = 6};
    FieldRowOptions result_options = field_options;
    result_options.caption_alignment = Qt::AlignTop;

    auto* section = new SectionBody;
    QVBoxLayout* layout = section->content_layout();
    auto add_row = [&](const QString& caption, QPlainTextEdit* field, const QString& counter, const FieldRowOptions& options,
                       int space_above, int space_below) {
        auto* row = new FieldRow(caption, field, counter, options);
        row->layout()->setContentsMargins(ROW_SIDE_SPACE, 0, ROW_SIDE_SPACE, 0);
        layout->addSpacing(space_above);
        layout->addWidget(row);
        layout->addSpacing(space_below);
    };
    sym_key_entry_ = new HexField(QStringLiteral("sym_key_entry"));
    sym_iv_entry_ = new HexField(QStringLiteral("sym_iv_entry"));
    sym_data_entry_ = new HexField(QStringLiteral("sym_data_entry"));
    sym_result_text_ = new ResultBox(QStringLiteral("sym_result_text"));
    add_row(QStringLiteral("Key"), sym_key_entry_, QStringLiteral("sym_key_length_label"), field_options, 20, SPACE_AROUND_ROW);
    add_row(QStringLiteral("IV"), sym_iv_entry_, QStringLiteral("sym_iv_length_label"), field_options, SPACE_AROUND_ROW,
            SPACE_AROUND_ROW);
    add_row(QStringLiteral("Data"), sym_data_entry_, QStringLiteral("sym_data_length_label"), field_options,
            SPACE_AROUND_ROW, SPACE_AROUND_ROW);
    add_row(QStringLiteral("Result"), sym_result_text_, QStringLiteral("sym_result_length_label"), result_options,
            SPACE_AROUND_ROW, 10);
    return section;
}

void SymEncryptPage::on_chain_mode_change() {
    const bool ecb = named_choice(CHAIN_MODE_NAMES, *chain_mode_var_) == ChainMode::ECB;
    if (ecb) sym_iv_entry_->clear();
    sym_iv_entry_->setEnabled(!ecb);
    sym_iv_entry_->setCursorWidth(ecb ? 0 : 2);
    sym_iv_entry_->viewport()->setCursor(ecb ? Qt::ArrowCursor : Qt::IBeamCursor);
}

SymRequest SymEncryptPage::read_request() const {
    SymRequest request;
    request.algorithm = named_choice(SYM_ALGORITHM_NAMES, *sym_algo_var_);
    request.mode = named_choice(CHAIN_MODE_NAMES, *chain_mode_var_);
    request.padding = named_choice(PADDING_MODE_NAMES, *padding_var_);
    request.key_text = field_text(sym_key_entry_);
    request.iv_text = field_text(sym_iv_entry_);
    request.data_text = field_text(sym_data_entry_);
    return request;
}

void SymEncryptPage::run(std::string (*tool)(const SymRequest&, const CustomSM4&)) {
    try {
        const std::string result = tool(read_request(), context_.custom_sm4());
        update_text_widget(sym_result_text_, QString::fromStdString(result));
    } catch (const std::exception& e) {
        context_.show_error(e.what());
    }
}

void SymEncryptPage::sym_encrypt() { run(&ostrel::sym_encrypt); }

void SymEncryptPage::sym_decrypt() { run(&ostrel::sym_decrypt); }

}  // namespace ostrel::gui
