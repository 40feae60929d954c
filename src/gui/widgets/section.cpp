#include "gui/widgets/section.h"

#include <QLabel>
#include <QVBoxLayout>

#include "gui/widgets/looks.h"

namespace ostrel::gui {
namespace {

constexpr int PAGE_SIDE_MARGIN = 30;

// A gap of nothing adds no spacer, so the page's layout holds only the gaps it asked for.
void add_gap(QVBoxLayout* layout, int pixels) {
    if (pixels > 0) layout->addSpacing(pixels);
}

}  // namespace

SectionTitleBar::SectionTitleBar(const QString& title, QWidget* parent)
    : QWidget(parent), label_(new QLabel(title, this)) {
    label_->setFont(ui_font(font_sizes::TEXT, true));
    set_look(label_, "section_title");
    label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label_->setMinimumHeight(label_->fontMetrics().height() + 8);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(PAGE_SIDE_MARGIN, 0, PAGE_SIDE_MARGIN, 0);
    layout->addWidget(label_);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

SectionBody::SectionBody(RowSpacing spacing, QWidget* parent) : QFrame(parent), content_(new QVBoxLayout(this)) {
    setFrameShape(QFrame::NoFrame);
    content_->setContentsMargins(PAGE_SIDE_MARGIN, spacing.above_first, PAGE_SIDE_MARGIN, 0);
    content_->setSpacing(spacing.between);
}

SectionBody* add_section(QVBoxLayout* page, const QString& title, SectionBody* body, SectionGaps gaps) {
    add_gap(page, gaps.above_title);
    page->addWidget(new SectionTitleBar(title));
    add_gap(page, gaps.below_title);
    page->addWidget(body);
    add_gap(page, gaps.below_body);
    return body;
}

}  // namespace ostrel::gui
