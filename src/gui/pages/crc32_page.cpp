#include "gui/pages/crc32_page.h"

#include "gui/app/page_bodies.h"
#include "gui/widgets/page_header.h"

namespace ostrel::gui {

Crc32Page::Crc32Page(PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    auto* body = new PlainPageBody(this);
    create_header_with_logo(body->content(), QStringLiteral("CRC32 循环冗余校验计算"), QStringLiteral("CRC32 Cyclic Redundancy Check Calculation"));
}

}  // namespace ostrel::gui
