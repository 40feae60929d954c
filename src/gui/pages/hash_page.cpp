#include "gui/pages/hash_page.h"

#include "gui/app/page_bodies.h"
#include "gui/widgets/page_header.h"

namespace ostrel::gui {

HashPage::HashPage(PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    auto* body = new PlainPageBody(this);
    create_header_with_logo(body->content(), QStringLiteral("数据摘要的生成"), QStringLiteral("Data Digest Generation"));
}

}  // namespace ostrel::gui
