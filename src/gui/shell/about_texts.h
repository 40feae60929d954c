#pragma once

#include <QString>

namespace ostrel::gui {

// Shown in the product-information window when no About picture can be loaded.
QString product_information_text();

// The text of the disclaimer window.
QString disclaimer_text();

}  // namespace ostrel::gui
