#include "gui/pages/misc_page.h"

#include "gui/app/page_bodies.h"
#include "gui/widgets/page_header.h"

namespace ostrel::gui {

MiscPage::MiscPage(PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    auto* body = new ScrollablePageBody(this);
    create_header_with_logo(body->content(), QStringLiteral("实用工具"), QStringLiteral("Utility Tools"));
}

}  // namespace ostrel::gui
