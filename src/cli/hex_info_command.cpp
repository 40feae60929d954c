#include <memory>

#include "cli/command.h"
#include "cli/commands.h"
#include "cli/hex_image_options.h"
#include "core/tools/intel_hex_reader.h"
#include "core/tools/intel_hex_summary.h"

namespace ostrel::cli {

void add_hex_info_command(CLI::App& app) {
    auto image = std::make_shared<std::string>();
    Command info(app, "hex-info",
                 "The runs of bytes an Intel HEX image holds, one per line as 0x{first}-0x{last} {length}, "
                 "then total {bytes}");
    add_image_option(info, *image);
    info.prints([image] { return image_summary_lines(parse_intel_hex_file(*image)); });
}

}  // namespace ostrel::cli
