#include "gui/pages/sym_encrypt_page.h"

#include "gui/app/page_bodies.h"
#include "gui/widgets/page_header.h"

namespace ostrel::gui {

SymEncryptPage::SymEncryptPage(PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    auto* body = new ScrollablePageBody(this);
    create_header_with_logo(body->content(), QStringLiteral("对称密钥的加密和解密"), QStringLiteral("Symmetric Key Encryption and Decryption"));
}

}  // namespace ostrel::gui
