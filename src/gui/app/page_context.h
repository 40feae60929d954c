#pragma once

#include <QString>

namespace ostrel::gui {

class DialogService;
class HSMCryptoGUI;

// What a page receives from the window: the dialog service for every message box and file
// dialog, the page switch, and the engines that live for the whole run. Pages keep a reference.
//
// Engine accessors (custom_sm4(), custom_dh(), ...) belong here: each creates its engine on first
// use and keeps it until the program ends; pages never create those engines themselves.
class PageContext {
public:
    PageContext(HSMCryptoGUI& window, DialogService& dialogs) : window_(window), dialogs_(dialogs) {}
    PageContext(const PageContext&) = delete;
    PageContext& operator=(const PageContext&) = delete;

    DialogService& dialogs() const { return dialogs_; }

    // Shows the named page ("SHE", "MAC", ...), building it first if needed.
    void show_tab_content(const QString& tab_name) const;
    QString current_tab_name() const;

private:
    HSMCryptoGUI& window_;
    DialogService& dialogs_;
};

}  // namespace ostrel::gui
