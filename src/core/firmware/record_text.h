#pragma once

#include <string>
#include <string_view>

#include "core/bytes.h"
#include "core/files/atomic_file.h"

namespace ostrel {

// The line end of every record the writers produce: CR LF on the home platform, LF elsewhere.
#ifdef _WIN32
inline constexpr std::string_view HEX_LINE_END = "\r\n";
#else
inline constexpr std::string_view HEX_LINE_END = "\n";
#endif

// Text records (Intel HEX, S-record) collected into batches before they reach the file.
class RecordText {
public:
    explicit RecordText(AtomicFile& out) : out_(out) {}

    // One record: `lead` (":", "S1", ...), each byte of `fields` as two upper-case digits, the line end.
    void add(std::string_view lead, ByteView fields);
    // Hands what is collected to the file; call once the last record is added.
    void flush();

private:
    AtomicFile& out_;
    std::string text_;
};

}  // namespace ostrel
