#include <memory>
#include <string>
#include <vector>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "core/tools/hash_tool.h"

namespace ostrel::cli {
namespace {

struct HashOptions {
    std::string algorithm;
    std::string data;
    std::string file;
};

}  // namespace

void add_hash_command(CLI::App& app) {
    CLI::App* command = app.add_subcommand("hash", "Digest of data or of a file, as lower-case hex");
    auto options = std::make_shared<HashOptions>();
    const std::vector<std::string> names(HASH_ALGORITHM_NAMES.begin(), HASH_ALGORITHM_NAMES.end());
    command->add_option("--algo", options->algorithm, "Digest algorithm")
        ->required()
        ->check(CLI::IsMember(names));
    CLI::Option_group* input = command->add_option_group("input", "What to digest (one of them)");
    input->add_option("--data", options->data,
                      "Data: read as hex when it is valid hex, otherwise as text (- reads standard input)");
    CLI::Option* file = input->add_option("--file", options->file, "File whose bytes are digested, read in chunks")
                            ->type_name("PATH");
    input->require_option(1);
    command->callback([options, file] {
        print_result_lines([&] {
            const DigestAlgorithm algorithm = hash_algorithm_from_name(options->algorithm);
            if (file->count() > 0) return std::vector<std::string>{*calculate_file_hash(algorithm, options->file)};
            return std::vector<std::string>{calculate_hash(algorithm, option_text(options->data))};
        });
    });
}

}  // namespace ostrel::cli
