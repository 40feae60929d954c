#include <memory>
#include <optional>

#include "cli/command.h"
#include "cli/commands.h"
#include "core/tools/hash_tool.h"

namespace ostrel::cli {

void add_hash_command(CLI::App& app) {
    struct Options {
        DigestAlgorithm algorithm{};
        StreamedText data;
        std::string file;
    };
    auto options = std::make_shared<Options>();
    Command hash(app, "hash", "Digest of data or of a file, as lower-case hex");
    hash.add_choice("--algo", options->algorithm, HASH_ALGORITHM_NAMES, "Digest algorithm")->required();
    CLI::Option* data =
        hash.add_streamed_text("--data", options->data, "Data: read as hex when it is valid hex, otherwise as text");
    CLI::Option* file = hash.add_path("--file", options->file, "File whose bytes are digested, read in chunks");
    hash.require_exactly_one("input", {data, file});
    hash.prints([options, file] {
        std::optional<std::string> digest;
        stream_standard_input(options->data, [&](std::istream& in) {
            return (digest = calculate_hash(options->algorithm, in)).has_value();
        });
        if (file->count() > 0) digest = calculate_file_hash(options->algorithm, options->file);
        if (!digest) digest = calculate_hash(options->algorithm, options->data.text);
        return Lines{*digest};
    });
}

}  // namespace ostrel::cli
