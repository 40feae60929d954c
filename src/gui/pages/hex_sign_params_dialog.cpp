#include "gui/pages/hex_sign_params_dialog.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>

#include "core/error.h"
#include "core/firmware/image_summary.h"
#include "gui/page_kit/entry.h"
#include "gui/page_kit/keyboard.h"
#include "gui/page_kit/looks.h"
#include "gui/page_kit/page_input.h"

namespace ostrel::gui {
namespace {

constexpr int ENTRY_CHARS = 15;
constexpr int RUNS_LIST_HEIGHT = 110;

}  // namespace

HexSignParamsDialog::HexSignParamsDialog(DialogService& dialogs, const FirmwareImage& image, QWidget* parent)
    : ParameterDialog(dialogs, QStringLiteral("签名参数设置"), parent, RUNS_LIST_HEIGHT),
      start_entry_(create_entry(QStringLiteral("sign_start_entry"), QStringLiteral("0x"), ENTRY_CHARS)),
      length_entry_(create_entry(QStringLiteral("sign_length_entry"), QStringLiteral("0x"), ENTRY_CHARS)),
      fill_entry_(create_entry(QStringLiteral("sign_fill_entry"), QStringLiteral("0x"), ENTRY_CHARS)),
      runs_list_(new QListWidget) {
    add_row(QStringLiteral("签名计算起始地址"), start_entry_);
    add_row(QStringLiteral("签名计算长度"), length_entry_);
    add_row(QStringLiteral("签名填充位置"), fill_entry_);
    add_below_rows(create_note(QStringLiteral("* 请输入十六进制地址，如: 0x1000")));
    const QString runs_caption = QStringLiteral("映像数据段 (起始-结束 字节数)，点击选用:");
    add_below_rows(create_note(runs_caption));
    list_runs(image);
    name_after_label(runs_list_, runs_caption);
    add_below_rows(runs_list_);
    add_buttons();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->geometry().center() - QPoint(width() / 2, height() / 2));
    }
}

void HexSignParamsDialog::list_runs(const FirmwareImage& image) {
    runs_list_->setObjectName(QStringLiteral("image_runs_list"));
    runs_list_->setFont(ui_font(font_sizes::COUNTER));
    runs_list_->setFixedHeight(RUNS_LIST_HEIGHT);
    std::size_t unlisted = 0;
    image.for_each_run([&](const ImageRun& run) {
        if (listed_runs_.size() == LISTED_RUNS) {
            ++unlisted;
            return;
        }
        listed_runs_.push_back(run);
        runs_list_->addItem(qt_text(run_summary_line(run)));
    });
    if (listed_runs_.empty()) runs_list_->addItem(QStringLiteral("(映像中没有数据)"));
    if (unlisted > 0) runs_list_->addItem(QStringLiteral("… 另有%1段未列出").arg(unlisted));
    connect(runs_list_, &QListWidget::currentRowChanged, this, &HexSignParamsDialog::pick_run);
}

void HexSignParamsDialog::pick_run(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= listed_runs_.size()) return;
    const ImageRun& run = listed_runs_[static_cast<std::size_t>(row)];
    start_entry_->setText(qt_text(address_text(run.start)));
    length_entry_->setText(qt_text(address_text(run.length)));
}

void HexSignParamsDialog::accept() {
    try {
        range_ = read_signing_parameters(utf8(start_entry_->text()), utf8(length_entry_->text()),
                                         utf8(fill_entry_->text()));
    } catch (const Error& refusal) {
        refuse(refusal.what());
        return;
    }
    ParameterDialog::accept();
}

}  // namespace ostrel::gui
