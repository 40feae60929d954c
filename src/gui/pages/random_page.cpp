#include "gui/pages/random_page.h"

#include "gui/app/page_bodies.h"
#include "gui/widgets/page_header.h"

namespace ostrel::gui {

RandomPage::RandomPage(PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    auto* body = new PlainPageBody(this);
    create_header_with_logo(body->content(), QStringLiteral("真伪随机数生成"), QStringLiteral("True/Pseudo Random Number Generation"));
}

}  // namespace ostrel::gui
