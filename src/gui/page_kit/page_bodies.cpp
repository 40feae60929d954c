#include "gui/page_kit/page_bodies.h"

#include <QScrollBar>
#include <QWheelEvent>

namespace ostrel::gui {
namespace {

constexpr int WHEEL_NOTCH = 120;

void make_white(QWidget* widget) {
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::white);
    widget->setPalette(palette);
}

// A layout that fills `owner` with `child`, without margins.
void fill_with(QWidget* owner, QWidget* child) {
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(child);
}

// Content is packed from the top; any remaining height stays empty below it.
QVBoxLayout* packed_from_top(QWidget* frame) {
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignTop);
    return layout;
}

}  // namespace

PlainPageBody::PlainPageBody(QWidget* page) : QWidget(page) {
    make_white(this);
    fill_with(page, this);
    content_layout_ = packed_from_top(this);
}

ScrollablePageBody::ScrollablePageBody(QWidget* page) : QScrollArea(page) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);  // the content always spans the full width
    make_white(viewport());
    auto* inner = new QWidget;
    make_white(inner);
    content_layout_ = packed_from_top(inner);
    setWidget(inner);
    fill_with(page, this);
}

int ScrollablePageBody::scroll_unit() const { return viewport()->height() / 10; }

void ScrollablePageBody::scroll_by_wheel_delta(int delta) {
    const int units = -delta / WHEEL_NOTCH;  // truncated toward zero
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() + units * scroll_unit());
}

void ScrollablePageBody::wheelEvent(QWheelEvent* event) {
    scroll_by_wheel_delta(event->angleDelta().y());
    event->accept();
}

}  // namespace ostrel::gui
