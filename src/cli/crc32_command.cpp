#include <memory>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "core/tools/crc32_tool.h"

namespace ostrel::cli {

void add_crc32_command(CLI::App& app) {
    struct Options {
        std::string data;
        std::string file;
        bool bits = false;
    };
    auto options = std::make_shared<Options>();
    CLI::App* crc32 = app.add_subcommand("crc32", "CRC-32 (ISO-HDLC) of hex data or of a file's bytes");
    CLI::Option* data = crc32->add_option("--data", options->data, "data as hex text, - for standard input");
    CLI::Option* file = crc32->add_option("--file", options->file, "a file whose bytes are checked");
    data->excludes(file);
    crc32->add_flag("--bin", options->bits, "print the 32 bits instead of 8 hex digits");
    crc32->callback([options, data, file] {
        if (data->count() == 0 && file->count() == 0) throw CLI::RequiredError("--data or --file");
        print_result_lines([&] {
            const Crc32Result result = file->count() > 0 ? calculate_crc32_of_file(options->file)
                                                         : calculate_crc32(option_text(options->data));
            return std::vector<std::string>{options->bits ? result.bits : result.hex};
        });
    });
}

}  // namespace ostrel::cli
