#pragma once

#include <QWidget>

namespace ostrel::gui {

class PageContext;

// The "MAC" tab: AES-128 CMAC, SM4 CMAC, HMAC-SHA-256 and SM3-HMAC tags.
//
// Built once by HSMCryptoGUI::create_*_tab() as a child of the content area and only hidden and
// shown afterwards. The page builds its widgets on a scrollable page body, below the page
// header, names each one after its field (setObjectName("...")), and keeps `context_` to show
// messages through context_.dialogs() and to reach the window's engines. Every rule, computation
// and message text comes from the core.
class MacPage final : public QWidget {
    Q_OBJECT
public:
    MacPage(PageContext& context, QWidget* parent);

private:
    PageContext& context_;
};

}  // namespace ostrel::gui
