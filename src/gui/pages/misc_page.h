#pragma once

#include <QString>
#include <QWidget>

#include "core/tools/misc_tools.h"

class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace ostrel::gui {

class PageWorker;
class PageContext;
class ResultBox;
class SectionBody;

// The "Misc" tab: byte and text conversions (LRC, ASCII and hex, XOR, byte order, C notation, prefix removal,
// display formats, saving a binary file) and Base64 encoding and decoding, also from and to files.
//
// Each section is one field, one result box and its buttons; a button runs its tool on the field's
// text and writes the result box, never the field. A hex file for Base64 is read on a worker thread
// under a progress dialog.
class MiscPage final : public QWidget {
    Q_OBJECT
public:
    MiscPage(PageContext& context, QWidget* parent);

private:
    // What one section shows: its title, its field and, unless the tool writes a file, its
    // result box, each with its caption.
    struct SectionTexts {
        QString title = {};
        QString input_name = {};
        QString result_name = {};  // empty: no result row
        QString input_caption = QStringLiteral("Input Data");
        QString result_caption = QStringLiteral("Result");
    };
    struct ToolSection {
        SectionBody* body;
        QPlainTextEdit* input;
        ResultBox* result;  // nullptr without a result row
    };

    // A section's title bar and body with its rows, below the previous section; its buttons follow.
    ToolSection add_tool_section(QVBoxLayout* page, const SectionTexts& texts);
    // Every text tool: the tool's warning or notice first, then its result.
    void run_tool(MiscTool tool, const QPlainTextEdit* input, ResultBox* result);
    void save_to_bin_file(const ToolSection& section);
    void base64_encode_from_file(const ToolSection& section);
    // The file chosen or dropped on the section, encoded as it is read.
    void base64_encode_file(const ToolSection& section, const QString& chosen);
    void base64_decode_to_file(const ToolSection& section);

    PageContext& context_;
    PageWorker* base64_file_work_;
    int sections_ = 0;
};

}  // namespace ostrel::gui
