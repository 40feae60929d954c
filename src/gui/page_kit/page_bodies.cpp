#include "gui/page_kit/page_bodies.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include "gui/page_kit/looks.h"
#include "gui/page_kit/subtree_filter.h"

namespace ostrel::gui {
namespace {

constexpr int WHEEL_NOTCH = 120;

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

// Whether `widget` is part of a box (its text, its scroll bar) that has more lines than it shows.
bool in_box_with_more_to_show(const QObject* widget, const PageBody* body) {
    for (const QObject* part = widget; part != nullptr && part != body; part = part->parent()) {
        if (const auto* box = qobject_cast<const QAbstractScrollArea*>(part)) {
            return box->verticalScrollBar()->maximum() > 0;
        }
    }
    return false;
}

// Hands every wheel event of the content's widgets, also of widgets added later, to the body
// before the widget sees it, unless it is over a box that has more to show. Such a box passes
// the event on to its scroll bar, which is watched too, and back up to its parents when the
// bar is at its end: the page then scrolls on.
class WheelScroller final : public SubtreeFilter {
public:
    explicit WheelScroller(PageBody* body) : SubtreeFilter(body, body->content()), body_(body) {}

protected:
    bool filter_event(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel || in_box_with_more_to_show(watched, body_)) return false;
        body_->scroll_by_wheel_delta(static_cast<QWheelEvent*>(event)->angleDelta().y());
        return true;
    }

private:
    PageBody* body_;
};

}  // namespace

PageBody::PageBody(QWidget* page) : QScrollArea(page) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);  // the content always spans the full width
    paint_white(viewport());
    auto* inner = new QWidget;
    paint_white(inner);
    content_layout_ = packed_from_top(inner);
    setWidget(inner);
    fill_with(page, this);
    new WheelScroller(this);
}

int PageBody::scroll_unit() const { return viewport()->height() / 10; }

void PageBody::scroll_by_wheel_delta(int delta) {
    const int units = -delta / WHEEL_NOTCH;  // truncated toward zero
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() + units * scroll_unit());
}

void PageBody::wheelEvent(QWheelEvent* event) {
    scroll_by_wheel_delta(event->angleDelta().y());
    event->accept();
}

}  // namespace ostrel::gui
