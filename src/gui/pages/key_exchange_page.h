#pragma once

#include <QWidget>

namespace ostrel::gui {

class PageContext;

// The "KeyExchange" tab: both parties of a finite-field Diffie-Hellman or an ECDH key agreement side by side.
class KeyExchangePage final : public QWidget {
    Q_OBJECT
public:
    KeyExchangePage(PageContext& context, QWidget* parent);

private:
    PageContext& context_;
};

}  // namespace ostrel::gui
