#include "gui/page_kit/page_bodies.h"

#include <QScrollBar>
#include <QWheelEvent>

#include "gui/page_kit/looks.h"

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

// Hands every wheel event of the widgets it watches to the body.
class WheelScroller final : public QObject {
public:
    explicit WheelScroller(ScrollablePageBody* body) : QObject(body), body_(body) { watch(body->content()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Wheel) {
            body_->scroll_by_wheel_delta(static_cast<QWheelEvent*>(event)->angleDelta().y());
            return true;
        }
        if (event->type() == QEvent::ChildAdded) {
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (child->isWidgetType()) watch(static_cast<QWidget*>(child));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void watch(QWidget* widget) {
        widget->installEventFilter(this);
        for (QWidget* child : widget->findChildren<QWidget*>()) child->installEventFilter(this);
    }

    ScrollablePageBody* body_;
};

}  // namespace

PlainPageBody::PlainPageBody(QWidget* page) : QWidget(page) {
    paint_white(this);
    fill_with(page, this);
    content_layout_ = packed_from_top(this);
}

ScrollablePageBody::ScrollablePageBody(QWidget* page) : QScrollArea(page) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);  // the content always spans the full width
    paint_white(viewport());
    auto* inner = new QWidget;
    paint_white(inner);
    content_layout_ = packed_from_top(inner);
    setWidget(inner);
    fill_with(page, this);
}

void ScrollablePageBody::scroll_with_wheel_everywhere() { new WheelScroller(this); }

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
