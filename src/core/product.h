#pragma once

namespace ostrel {

inline constexpr const char* PRODUCT_NAME = "OstrelDravik";
inline constexpr const char* PRODUCT_VERSION_TEXT = "Ostrel_Dravik V1.0.0";
inline constexpr const char* WINDOW_TITLE = "OstrelDravik - Ostrel_Dravik V1.0.0";
inline constexpr const char* MANUAL_FILE_NAME = "Ostrel_Dravik_V1.0.0.pdf";

}  // namespace ostrel
