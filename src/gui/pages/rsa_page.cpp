#include "gui/pages/rsa_page.h"

#include "gui/app/page_bodies.h"
#include "gui/widgets/page_header.h"

namespace ostrel::gui {

RsaPage::RsaPage(PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    auto* body = new ScrollablePageBody(this);
    create_header_with_logo(body->content(), QStringLiteral("RSA 数字签名"), QStringLiteral("RSA Digital Signature"));
}

}  // namespace ostrel::gui
