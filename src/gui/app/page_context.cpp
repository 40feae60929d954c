/*
 * Forwards page switching to the window, whose full class is needed here but only forward-declared
 * in the header.
 */
#include "gui/app/page_context.h"

#include "gui/app/main_window.h"

namespace ostrel::gui {

void PageContext::show_tab_content(const QString& tab_name) const { window_.show_tab_content(tab_name); }

QString PageContext::current_tab_name() const { return window_.current_tab_name(); }

}  // namespace ostrel::gui
