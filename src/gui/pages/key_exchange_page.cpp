#include "gui/pages/key_exchange_page.h"

#include "gui/app/page_bodies.h"
#include "gui/widgets/page_header.h"

namespace ostrel::gui {

KeyExchangePage::KeyExchangePage(PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    auto* body = new ScrollablePageBody(this);
    create_header_with_logo(body->content(), QStringLiteral("密钥交换算法"), QStringLiteral("Key Exchange Algorithm"));
}

}  // namespace ostrel::gui
