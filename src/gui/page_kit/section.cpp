#include "gui/page_kit/section.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "gui/page_kit/action_button.h"
#include "gui/page_kit/keyboard.h"
#include "gui/page_kit/looks.h"

namespace ostrel::gui {
namespace {

// A gap of nothing adds no spacer, so a layout holds only the gaps it asked for.
void add_gap(QVBoxLayout* layout, int pixels) {
    if (pixels > 0) layout->addSpacing(pixels);
}

}  // namespace

SectionTitleBar::SectionTitleBar(const QString& title, int side_margin, QWidget* parent)
    : QWidget(parent), label_(new QLabel(title, this)) {
    label_->setFont(ui_font(font_sizes::TEXT, true));
    set_look(label_, "section_title");
    label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label_->setMinimumHeight(label_->fontMetrics().height() + 8);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(side_margin, 0, side_margin, 0);
    layout->addWidget(label_);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

SectionBody::SectionBody(RowSpacing spacing, QWidget* parent) : QFrame(parent), rows_(new QVBoxLayout(this)) {
    setFrameShape(QFrame::NoFrame);
    const int side = PAGE_SIDE_MARGIN + spacing.indent;
    rows_->setContentsMargins(side, spacing.above_first, side, spacing.below_last);
    rows_->setSpacing(spacing.between);
}

void SectionBody::add_widget(QWidget* row) { rows_->addWidget(row); }

// A spacer takes no row spacing of its own, so it adds to the gap between its two neighbours.
void SectionBody::add_space(int pixels) { add_gap(rows_, pixels); }

void SectionBody::add_buttons(const QList<QPushButton*>& buttons, int spacing) {
    rows_->addWidget(create_button_row(buttons, spacing));
    if (!has_main_action_ && !buttons.isEmpty()) set_main_action(buttons.first());
}

void SectionBody::set_main_action(QPushButton* button) {
    ostrel::gui::set_main_action(this, button);
    has_main_action_ = true;
}

SectionBody* add_section(QVBoxLayout* page, const QString& title, SectionBody* body, SectionGaps gaps) {
    add_gap(page, gaps.above_title);
    page->addWidget(new SectionTitleBar(title));
    add_gap(page, gaps.below_title);
    page->addWidget(body);
    add_gap(page, gaps.below_body);
    return body;
}

SectionColumns::SectionColumns(QWidget* parent) : QWidget(parent), columns_(new QHBoxLayout(this)) {
    columns_->setContentsMargins(0, 0, 0, 0);
    columns_->setSpacing(0);
    columns_->addStretch();
}

void SectionColumns::add_column(const QString& title, QWidget* content, ColumnSpacing spacing) {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(spacing.left, spacing.above, spacing.right, spacing.below);
    layout->setSpacing(0);
    layout->addWidget(new SectionTitleBar(title, 0));
    add_gap(layout, spacing.below_title);
    layout->addWidget(content);
    layout->addStretch();
    columns_->insertWidget(columns_->count() - 1, column, 0, Qt::AlignTop);
}

}  // namespace ostrel::gui
