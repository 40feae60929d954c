#pragma once

#include <QWidget>

namespace ostrel::gui {

class PageContext;

// The "RSA" tab: key generation, signing and verification (RSA PKCS#1 v1.5 and PSS, ECDSA P-256, SM2,
// Ed25519), and signing and verifying an address range of an Intel HEX firmware image.
//
// Built once by HSMCryptoGUI::create_*_tab() as a child of the content area and only hidden and
// shown afterwards. The page builds its widgets on a scrollable page body, below the page
// header, names each one after its field (setObjectName("...")), and keeps `context_` to show
// messages through context_.dialogs() and to reach the window's engines. Every rule, computation
// and message text comes from the core.
class RsaPage final : public QWidget {
    Q_OBJECT
public:
    RsaPage(PageContext& context, QWidget* parent);

private:
    PageContext& context_;
};

}  // namespace ostrel::gui
