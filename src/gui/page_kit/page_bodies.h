#pragma once

#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

namespace ostrel::gui {

// The two frames a page is built on. Each fills the page it is created in; the page's content goes
// into content() top to bottom, through content_layout(): the header first, then the sections.

// Plain page body: white, does not scroll.
class PlainPageBody final : public QWidget {
public:
    explicit PlainPageBody(QWidget* page);
    QWidget* content() { return this; }
    QVBoxLayout* content_layout() const { return content_layout_; }

private:
    QVBoxLayout* content_layout_;
};

// Scrollable page body: white, content spans the full width, no visible scroll bar; the mouse
// wheel scrolls it, one notch (delta 120) by a tenth of the visible height.
class ScrollablePageBody final : public QScrollArea {
public:
    explicit ScrollablePageBody(QWidget* page);
    QWidget* content() const { return widget(); }
    QVBoxLayout* content_layout() const { return content_layout_; }

    // From now on the wheel scrolls the page wherever the pointer is over it: every widget's
    // wheel events, also of widgets added later, are taken before the widget sees them, so a
    // field under the pointer does not scroll its own text.
    void scroll_with_wheel_everywhere();

    // Scrolls by whole units of a tenth of the visible height; the sign follows the wheel:
    // a positive delta scrolls up. A delta below 120 in size scrolls nothing.
    void scroll_by_wheel_delta(int delta);
    int scroll_unit() const;

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    QVBoxLayout* content_layout_;
};

}  // namespace ostrel::gui
