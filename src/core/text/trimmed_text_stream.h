#pragma once

#include <functional>
#include <istream>
#include <string>
#include <string_view>

namespace ostrel {

// A text that arrives piece by piece (standard input of any length), handed on as trim_text
// would keep it: Unicode white space dropped at the start, white space at the end held back
// until more text follows it, so that it is dropped too when the text ends there. A character
// split between two pieces is held back until it is complete. The pieces handed on join to
// exactly trim_text of the whole text; memory stays that of one piece (and of a run of white
// space still held back).
class TrimmedTextStream {
public:
    using Sink = std::function<void(std::string_view)>;

    explicit TrimmedTextStream(Sink sink) : sink_(std::move(sink)) {}

    void feed(std::string_view piece);
    void finish();

    // Whether any text other than white space has been handed on.
    bool started() const { return started_; }

private:
    Sink sink_;
    std::string incomplete_;  // the start of a character the last piece cut
    std::string held_space_;  // white space that ends what has been handed on so far
    bool started_ = false;
};

// Reads `in` to its end in pieces through a TrimmedTextStream into `sink`; returns whether any
// text other than white space came. A read error throws out of `in` (see InputStream).
bool stream_trimmed_text(std::istream& in, const TrimmedTextStream::Sink& sink);

}  // namespace ostrel
