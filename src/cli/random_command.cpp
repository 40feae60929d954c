#include <memory>
#include <string>
#include <vector>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "core/tools/random_tool.h"

namespace ostrel::cli {
namespace {

struct RandomOptions {
    std::string length;
    std::string source = "PRNG";
    std::string format = "HEX";
};

}  // namespace

void add_random_command(CLI::App& app) {
    CLI::App* command = app.add_subcommand("random", "Random bytes as upper-case hex, Base64 or bits");
    auto options = std::make_shared<RandomOptions>();
    command->add_option("--length", options->length, "Number of bytes, 1 to 1024")->required()->type_name("N");
    command->add_option("--source", options->source,
                        "PRNG: OpenSSL's secure generator; TRNG: the operating system's source")
        ->check(CLI::IsMember({"PRNG", "TRNG"}))
        ->capture_default_str();
    command->add_option("--format", options->format, "Output format")
        ->check(CLI::IsMember({"HEX", "BASE64", "BINARY"}))
        ->capture_default_str();
    command->callback([options] {
        print_result_lines([&] {
            return std::vector<std::string>{generate_random_number(
                options->length, random_source_from_name(options->source), random_format_from_name(options->format))};
        });
    });
}

}  // namespace ostrel::cli
