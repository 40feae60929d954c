#include "core/text/pem_armour.h"

#include "core/text/base64.h"
#include "core/text/utf8.h"

namespace ostrel {

std::string pem_armour(std::string_view label, ByteView der) {
    constexpr std::size_t LINE_LENGTH = 64;
    const std::string body = base64_encode(der);
    std::string out = "-----BEGIN " + std::string(label) + "-----\n";
    for (std::size_t at = 0; at < body.size(); at += LINE_LENGTH) {
        out += body.substr(at, LINE_LENGTH);
        out += '\n';
    }
    out += "-----END " + std::string(label) + "-----";
    return out;
}

Bytes pem_body(std::string_view text) {
    std::string body;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string line = trim_text(text.substr(start, end - start));
        if (!line.starts_with("-----")) body += line;
        start = end + 1;
    }
    return base64_decode(body);
}

}  // namespace ostrel
