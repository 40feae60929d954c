#pragma once

#include <QWidget>

namespace ostrel::gui {

class PageContext;

// The "RSA" tab: key generation, signing and verification (RSA PKCS#1 v1.5 and PSS, ECDSA P-256, SM2,
// Ed25519), and signing and verifying an address range of an Intel HEX firmware image.
class RsaPage final : public QWidget {
    Q_OBJECT
public:
    RsaPage(PageContext& context, QWidget* parent);

private:
    PageContext& context_;
};

}  // namespace ostrel::gui
