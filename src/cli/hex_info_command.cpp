#include <iostream>
#include <memory>

#include "cli/command.h"
#include "cli/command_registry.h"
#include "cli/hex_image_options.h"
#include "core/firmware/firmware_format.h"
#include "core/firmware/image_summary.h"

namespace ostrel::cli {
namespace {

void add_hex_info_command(CommandGroup& root) {
    auto image = std::make_shared<std::string>();
    Command info(root, "hex-info",
                 "The runs of bytes an Intel HEX image holds, one per line as 0x{first}-0x{last} {length}, "
                 "then total {bytes}");
    add_image_option(info, *image);
    // Printed as the runs are found: an image of millions of runs needs no list of them.
    info.runs([image] {
        for_each_summary_line(read_firmware_file(*image), [](std::string_view line) { std::cout << line << '\n'; });
        return 0;
    });
}

const CommandRegistration registration(130, add_hex_info_command);

}  // namespace
}  // namespace ostrel::cli
