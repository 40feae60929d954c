#include "gui/pages/misc_page.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include <QPushButton>
#include <QVBoxLayout>

#include "core/box_titles.h"
#include "core/files/atomic_file.h"
#include "core/tools/base64_tools.h"
#include "core/tools/bin_file_tool.h"
#include "gui/page_kit/action_button.h"
#include "gui/page_kit/dialog_service.h"
#include "gui/page_kit/field_row.h"
#include "gui/page_kit/hex_field.h"
#include "gui/page_kit/page_bodies.h"
#include "gui/page_kit/page_context.h"
#include "gui/page_kit/page_header.h"
#include "gui/page_kit/page_input.h"
#include "gui/page_kit/page_worker.h"
#include "gui/page_kit/result_box.h"
#include "gui/page_kit/section.h"

namespace ostrel::gui {
namespace {

// Rows 15 pixels in from the body's sides: 20 pixels above the field row, 20 between it and the
// result row, 30 between that and the buttons, 10 below them.
constexpr RowSpacing TOOL_ROWS{.above_first = 20, .between = 20, .below_last = 10, .indent = 15};
constexpr int SPACE_ABOVE_BUTTONS = 10;
// The BIN file section has no result row and more room around its button.
constexpr RowSpacing BIN_FILE_ROWS{.above_first = 20, .between = 30, .below_last = 20, .indent = 15};
constexpr FieldRowOptions TOOL_ROW{.caption_chars = 10, .space_before_field = 10, .space_at_end = 15};
// From the fifth section on, the captions sit higher than the middle of their row.
constexpr int FIRST_LIFTED_SECTION = 5;
constexpr int LIFTED_CAPTION = 14;
constexpr int BUTTON_PAIR_SPACING = 80;

FileDialogRequest file_dialog(const char* title, const QString& filter, const QString& default_suffix = {}) {
    FileDialogRequest request;
    request.title = QString::fromUtf8(title);
    request.filters = QStringList{filter, QStringLiteral("All files (*.*)")};
    request.default_suffix = default_suffix;
    return request;
}

}  // namespace

MiscPage::MiscPage(PageContext& context, QWidget* parent)
    : QWidget(parent), context_(context), base64_file_work_(new PageWorker(context.dialogs(), this)) {
    auto* body = new ScrollablePageBody(this);
    create_header_with_logo(body->content(), QStringLiteral("实用工具"), QStringLiteral("Utility Tools"));
    QVBoxLayout* page = body->content_layout();

    const ToolSection lrc = add_tool_section(page, {.title = QStringLiteral("LRC Verify"),
                                                    .input_name = QStringLiteral("lrc_input_text"),
                                                    .result_name = QStringLiteral("lrc_result_text"),
                                                    .result_caption = QStringLiteral("LRC Result")});
    lrc.body->add_buttons({tool_button(QStringLiteral("Generate LRC"), QStringLiteral("lrc_button"), 20, MiscTool::Lrc, lrc)});

    const ToolSection ascii_hex = add_tool_section(page, {.title = QStringLiteral("ASCII<->HEX"),
                                                          .input_name = QStringLiteral("ascii_hex_input_text"),
                                                          .result_name = QStringLiteral("ascii_hex_result_text"),
                                                          .input_caption = QStringLiteral("Input")});
    ascii_hex.body->add_buttons(
        {tool_button(QStringLiteral("ASCII->HEX"), QStringLiteral("ascii_to_hex_button"), 12, MiscTool::AsciiToHex, ascii_hex),
         tool_button(QStringLiteral("HEX->ASCII"), QStringLiteral("hex_to_ascii_button"), 12, MiscTool::HexToAscii, ascii_hex)},
        BUTTON_PAIR_SPACING);

    const ToolSection sym_xor = add_tool_section(page, {.title = QStringLiteral("Symmetric XOR"),
                                                        .input_name = QStringLiteral("sym_xor_input_text"),
                                                        .result_name = QStringLiteral("sym_xor_result_text"),
                                                        .result_caption = QStringLiteral("XOR Result")});
    sym_xor.body->add_buttons(
        {tool_button(QStringLiteral("Execute XOR"), QStringLiteral("sym_xor_button"), 15, MiscTool::SymmetricXor, sym_xor)});

    const ToolSection endian = add_tool_section(page, {.title = QStringLiteral("Change Endian"),
                                                       .input_name = QStringLiteral("endian_input_text"),
                                                       .result_name = QStringLiteral("endian_result_text")});
    endian.body->add_buttons(
        {tool_button(QStringLiteral("Change Endian"), QStringLiteral("endian_button"), 15, MiscTool::ChangeEndian, endian)});

    const ToolSection c_array = add_tool_section(page, {.title = QStringLiteral("->C Array"),
                                                        .input_name = QStringLiteral("c_array_input_text"),
                                                        .result_name = QStringLiteral("c_array_result_text")});
    c_array.body->add_buttons(
        {tool_button(QStringLiteral("Convert to C Array"), QStringLiteral("c_array_button"), 18, MiscTool::CArray, c_array)});

    const ToolSection c_string = add_tool_section(page, {.title = QStringLiteral(R"(->"\x12\x34")"),
                                                         .input_name = QStringLiteral("c_string_input_text"),
                                                         .result_name = QStringLiteral("c_string_result_text")});
    c_string.body->add_buttons({tool_button(QStringLiteral("Convert to C String"), QStringLiteral("c_string_button"), 18,
                                            MiscTool::CString, c_string)});

    const ToolSection remove_prefix = add_tool_section(page, {.title = QStringLiteral(R"(Remove 0x, \x)"),
                                                              .input_name = QStringLiteral("remove_prefix_input_text"),
                                                              .result_name = QStringLiteral("remove_prefix_result_text")});
    remove_prefix.body->add_buttons({tool_button(QStringLiteral("Remove Prefix"), QStringLiteral("remove_prefix_button"), 15,
                                                 MiscTool::RemovePrefix, remove_prefix)});

    const ToolSection comma_dot = add_tool_section(page, {.title = QStringLiteral("Format with Comma-Dot"),
                                                          .input_name = QStringLiteral("format_comma_dot_input_text"),
                                                          .result_name = QStringLiteral("format_comma_dot_result_text")});
    comma_dot.body->add_buttons({tool_button(QStringLiteral("Format"), QStringLiteral("format_comma_dot_button"), 15,
                                             MiscTool::FormatCommaDot, comma_dot)});

    const ToolSection space = add_tool_section(page, {.title = QStringLiteral("Format with Space"),
                                                      .input_name = QStringLiteral("format_space_input_text"),
                                                      .result_name = QStringLiteral("format_space_result_text")});
    space.body->add_buttons(
        {tool_button(QStringLiteral("Format"), QStringLiteral("format_space_button"), 15, MiscTool::FormatSpace, space)});

    const ToolSection bin_file = add_tool_section(
        page, {.title = QStringLiteral("Save to BIN file"), .input_name = QStringLiteral("save_bin_input_text")});
    save_bin_input_text_ = bin_file.input;
    auto* save_bin = create_action_button(QStringLiteral("Save to BIN File"), QStringLiteral("save_bin_button"), 15);
    connect(save_bin, &QPushButton::clicked, this, &MiscPage::save_to_bin_file);
    bin_file.body->add_buttons({save_bin});

    const ToolSection encode = add_tool_section(page, {.title = QStringLiteral("Base 64 Enc"),
                                                       .input_name = QStringLiteral("base64_enc_input_text"),
                                                       .result_name = QStringLiteral("base64_enc_result_text")});
    base64_enc_result_text_ = encode.result;
    auto* encode_file = create_action_button(QStringLiteral("F"), QStringLiteral("base64_encode_file_button"), 3);
    connect(encode_file, &QPushButton::clicked, this, &MiscPage::base64_encode_from_file);
    encode.body->add_buttons(
        {tool_button(QStringLiteral("Encode"), QStringLiteral("base64_encode_button"), 10, MiscTool::Base64Encode, encode),
         encode_file},
        BUTTON_PAIR_SPACING);

    const ToolSection decode = add_tool_section(page, {.title = QStringLiteral("Base 64 Dec"),
                                                       .input_name = QStringLiteral("base64_dec_input_text"),
                                                       .result_name = QStringLiteral("base64_dec_result_text")});
    base64_dec_input_text_ = decode.input;
    auto* decode_file = create_action_button(QStringLiteral("F"), QStringLiteral("base64_decode_file_button"), 3);
    connect(decode_file, &QPushButton::clicked, this, &MiscPage::base64_decode_to_file);
    decode.body->add_buttons(
        {tool_button(QStringLiteral("Decode"), QStringLiteral("base64_decode_button"), 10, MiscTool::Base64Decode, decode),
         decode_file},
        BUTTON_PAIR_SPACING);
}

MiscPage::ToolSection MiscPage::add_tool_section(QVBoxLayout* page, const SectionTexts& texts) {
    ++sections_;
    const bool writes_result = !texts.result_name.isEmpty();
    auto* body = add_section(page, texts.title, new SectionBody(writes_result ? TOOL_ROWS : BIN_FILE_ROWS),
                             {.above_title = sections_ == 1 ? 0 : 10, .below_title = 2, .below_body = 10});
    FieldRowOptions row = TOOL_ROW;
    if (sections_ >= FIRST_LIFTED_SECTION) row.caption_space_below = LIFTED_CAPTION;
    ToolSection section{body, new HexField(texts.input_name), nullptr};
    body->add_row(new FieldRow(texts.input_caption, section.input, {}, row));
    if (writes_result) {
        section.result = new ResultBox(texts.result_name);
        body->add_row(new FieldRow(texts.result_caption, section.result, {}, row));
        body->add_space(SPACE_ABOVE_BUTTONS);
    }
    return section;
}

QPushButton* MiscPage::tool_button(const QString& text, const QString& name, int width_chars, MiscTool tool,
                                   const ToolSection& section) {
    auto* button = create_action_button(text, name, width_chars);
    connect(button, &QPushButton::clicked, this,
            [this, tool, input = section.input, result = section.result] { run_tool(tool, input, result); });
    return button;
}

void MiscPage::run_tool(MiscTool tool, const QPlainTextEdit* input, ResultBox* result) {
    context_.handle([&] {
        const ToolOutcome outcome = run_misc_tool(tool, field_text(input));
        if (outcome.notice) context_.show_message(*outcome.notice);
        update_long_text_widget(result, qt_text(outcome.result));
    });
}

void MiscPage::save_to_bin_file() {
    context_.handle([this] {
        const BinFileData data = decide_bin_file_data(field_text(save_bin_input_text_));
        const QString path = context_.dialogs().save_file(
            file_dialog(BIN_FILE_DIALOG_TITLE, QStringLiteral("Binary files (*.bin)"), QStringLiteral("bin")));
        if (path.isEmpty()) return;
        context_.show_message(ostrel::save_to_bin_file(data, file_path(path)));
    });
}

void MiscPage::base64_encode_from_file() {
    const QString chosen =
        context_.dialogs().open_file(file_dialog(BASE64_ENCODE_FILE_DIALOG_TITLE, QStringLiteral("Text files (*.txt)")));
    if (chosen.isEmpty()) return;
    const std::filesystem::path path = file_path(chosen);
    const ProgressRequest request{.title = QString::fromUtf8(BASE64_FILE_PROGRESS_TITLE),
                                  .text = qt_text(base64_file_progress_text(path_text(path)))};
    base64_file_work_->start_with_progress(request, [this, path](const FileProgress& progress) -> PageWorker::Finish {
        std::optional<ToolOutcome> outcome = encode_hex_file_to_base64(path, progress);
        if (!outcome) return {};
        // Base64 is ASCII: converted here, off the UI thread, and the UTF-8 copy freed at once.
        QString result = QString::fromLatin1(outcome->result.data(), static_cast<qsizetype>(outcome->result.size()));
        std::string().swap(outcome->result);
        return [this, result = std::move(result), notice = *outcome->notice] {
            update_long_text_widget(base64_enc_result_text_, result);
            context_.show_message(notice);
        };
    });
}

void MiscPage::base64_decode_to_file() {
    context_.handle([this] {
        const ToolOutcome decoded = decode_base64_text(field_text(base64_dec_input_text_));
        if (decoded.notice) context_.show_message(*decoded.notice);
        const QString path = context_.dialogs().save_file(
            file_dialog(BASE64_DECODE_FILE_DIALOG_TITLE, QStringLiteral("Text files (*.txt)"), QStringLiteral("txt")));
        if (path.isEmpty()) return;
        context_.show_message(save_base64_decoding(decoded.result, file_path(path)));
    });
}

}  // namespace ostrel::gui
