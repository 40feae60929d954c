#include "cli/commands.h"

namespace ostrel::cli {

void add_crc32_command(CLI::App& /*app*/) {}

}  // namespace ostrel::cli
