#include "core/text/trimmed_text_stream.h"

#include <vector>

#include "core/text/utf8.h"

namespace ostrel {
namespace {

constexpr std::size_t READ_PIECE = 1 << 16;

// The bytes a sequence with this lead byte takes; 1 for a byte that leads none.
std::size_t sequence_length(unsigned char lead) {
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

// How many bytes at the end of `text` start a character that the next piece completes.
std::size_t incomplete_tail(std::string_view text) {
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const auto byte = static_cast<unsigned char>(text[text.size() - back]);
        if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        return sequence_length(byte) > back ? back : 0;
    }
    return 0;
}

// Where the white space that ends `text` begins. White space is always a valid sequence, and a
// valid sequence is read the same from either end.
std::size_t start_of_trailing_space(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0) {
        std::size_t start = end - 1;
        while (start > 0 && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
        const Utf8Character character = utf8_character_at(text, start);
        if (character.length != end - start || !is_unicode_space(character.code_point)) break;
        end = start;
    }
    return end;
}

// Where the text after the white space that starts `text` begins.
std::size_t end_of_leading_space(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const Utf8Character character = utf8_character_at(text, at);
        if (!is_unicode_space(character.code_point)) break;
        at += character.length;
    }
    return at;
}

}  // namespace

void TrimmedTextStream::feed(std::string_view piece) {
    std::string joined;
    if (!incomplete_.empty()) {
        joined = incomplete_ + std::string(piece);
        piece = joined;
        incomplete_.clear();
    }
    const std::size_t cut = incomplete_tail(piece);
    incomplete_.assign(piece.substr(piece.size() - cut));
    std::string_view whole = piece.substr(0, piece.size() - cut);
    if (!started_) whole.remove_prefix(end_of_leading_space(whole));
    if (whole.empty()) return;
    const std::size_t space = start_of_trailing_space(whole);
    if (space == 0) {
        if (started_) held_space_.append(whole);
        return;
    }
    if (!held_space_.empty()) {
        sink_(held_space_);
        held_space_.clear();
    }
    sink_(whole.substr(0, space));
    held_space_.assign(whole.substr(space));
    started_ = true;
}

void TrimmedTextStream::finish() {
    // A cut character that never completed reads as U+FFFD, which is no white space.
    if (incomplete_.empty()) return;
    if (started_ && !held_space_.empty()) sink_(held_space_);
    sink_(incomplete_);
    held_space_.clear();
    incomplete_.clear();
    started_ = true;
}

bool stream_trimmed_text(std::istream& in, const TrimmedTextStream::Sink& sink) {
    TrimmedTextStream text(sink);
    std::vector<char> buffer(READ_PIECE);
    for (;;) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got == 0) break;
        text.feed({buffer.data(), got});
    }
    text.finish();
    return text.started();
}

}  // namespace ostrel
