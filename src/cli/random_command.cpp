#include <memory>

#include "cli/command.h"
#include "cli/commands.h"
#include "core/tools/random_tool.h"

namespace ostrel::cli {

void add_random_command(CLI::App& app) {
    struct Options {
        std::string length;
        RandomSource source = RandomSource::PRNG;
        RandomFormat format = RandomFormat::HEX;
    };
    auto options = std::make_shared<Options>();
    Command random(app, "random", "Random bytes as upper-case hex, Base64 or bits");
    random.app().add_option("--length", options->length, "Number of bytes, 1 to 1024")->required()->type_name("N");
    random
        .add_choice("--source", options->source, RANDOM_SOURCE_NAMES,
                    "PRNG: OpenSSL's secure generator; TRNG: the operating system's source")
        ->capture_default_str();
    random.add_choice("--format", options->format, RANDOM_FORMAT_NAMES, "Output format")->capture_default_str();
    random.prints([options] {
        return Lines{generate_random_number(options->length, options->source, options->format)};
    });
}

}  // namespace ostrel::cli
