#include "gui/widgets/section.h"

#include <QLabel>
#include <QVBoxLayout>

#include "gui/widgets/looks.h"

namespace ostrel::gui {
namespace {

constexpr int PAGE_SIDE_MARGIN = 30;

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

SectionBody::SectionBody(QWidget* parent) : QFrame(parent), content_(new QVBoxLayout(this)) {
    setFrameShape(QFrame::NoFrame);
    content_->setContentsMargins(PAGE_SIDE_MARGIN, 0, PAGE_SIDE_MARGIN, 0);
    content_->setSpacing(0);
}

}  // namespace ostrel::gui
