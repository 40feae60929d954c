#include "gui/pages/she_page.h"

#include "gui/app/page_bodies.h"
#include "gui/widgets/page_header.h"

namespace ostrel::gui {

SHEPage::SHEPage(PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    auto* body = new ScrollablePageBody(this);
    create_header_with_logo(body->content(), QStringLiteral("SHE内存更新协议"), QStringLiteral("SHE Memory Update Protocol"));
}

}  // namespace ostrel::gui
