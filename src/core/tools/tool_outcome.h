#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ostrel {

// A message box a tool asks its page to show besides its result: a notice, or a warning.
enum class BoxKind { Information, Warning };

struct BoxMessage {
    std::string_view title;  // one of core/box_titles.h
    std::string text;
    BoxKind kind = BoxKind::Information;

    bool operator==(const BoxMessage&) const = default;
};

// What a tool gives its page: the result box's new content and at most one box to show with it.
struct ToolOutcome {
    std::string result;
    std::optional<BoxMessage> notice = std::nullopt;
};

}  // namespace ostrel
