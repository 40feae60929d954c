#pragma once

// Titles of the workbench's message boxes. A page that shows a core message picks one of these;
// the few titles that belong to one tool live beside that tool's messages.

namespace ostrel {

inline constexpr const char* ERROR_TITLE = "错误";
inline constexpr const char* WARNING_TITLE = "警告";
inline constexpr const char* NOTICE_TITLE = "提示";
inline constexpr const char* INFORMATION_TITLE = "信息";
inline constexpr const char* SUCCESS_TITLE = "成功";
inline constexpr const char* FORMAT_ERROR_TITLE = "格式错误";
inline constexpr const char* VERIFIED_TITLE = "验证成功";
inline constexpr const char* NOT_VERIFIED_TITLE = "验证失败";

}  // namespace ostrel
