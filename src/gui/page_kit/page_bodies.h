#pragma once

#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

namespace ostrel::gui {

// The frame a page is built on: it fills the page it is created in, white, and the page's content
// goes into content() top to bottom, through content_layout(): the header first, then the
// sections, packed from the top. Content taller than the page scrolls, with a scroll bar that
// shows while there is more to see; content always spans the full width.
//
// The wheel scrolls the page wherever the pointer is, one notch (delta 120) by a tenth of the
// visible height, except over a text box that itself has more lines to show: that box scrolls.
class PageBody final : public QScrollArea {
public:
    explicit PageBody(QWidget* page);
    QWidget* content() const { return widget(); }
    QVBoxLayout* content_layout() const { return content_layout_; }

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
