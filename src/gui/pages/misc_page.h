#pragma once

#include <QWidget>

namespace ostrel::gui {

class PageContext;

// The "Misc" tab: byte and text conversions (LRC, ASCII and hex, XOR, byte order, C notation, prefix removal,
// display formats, saving a binary file) and Base64 encoding and decoding.
class MiscPage final : public QWidget {
    Q_OBJECT
public:
    MiscPage(PageContext& context, QWidget* parent);

private:
    PageContext& context_;
};

}  // namespace ostrel::gui
