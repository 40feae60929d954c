#pragma once

#include <QWidget>

namespace ostrel::gui {

class PageContext;

// The "SHE" tab: SHE memory update: the key-update messages M1, M2, M3 and the expected answer M4, M5 for
// writing a key into a key slot of the standard or an extended key bank.
//
// Built once by HSMCryptoGUI::create_*_tab() as a child of the content area and only hidden and
// shown afterwards. The page builds its widgets on a scrollable page body, below the page
// header, names each one after its field (setObjectName("...")), and keeps `context_` to show
// messages through context_.dialogs() and to reach the window's engines. Every rule, computation
// and message text comes from the core.
class SHEPage final : public QWidget {
    Q_OBJECT
public:
    SHEPage(PageContext& context, QWidget* parent);

private:
    PageContext& context_;
};

}  // namespace ostrel::gui
