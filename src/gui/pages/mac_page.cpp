#include "gui/pages/mac_page.h"

#include "gui/app/page_bodies.h"
#include "gui/widgets/page_header.h"

namespace ostrel::gui {

MacPage::MacPage(PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    auto* body = new ScrollablePageBody(this);
    create_header_with_logo(body->content(), QStringLiteral("消息验证码的生成"), QStringLiteral("Message Authentication Code Generation"));
}

}  // namespace ostrel::gui
