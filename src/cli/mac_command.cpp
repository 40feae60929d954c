#include "cli/commands.h"

namespace ostrel::cli {

void add_mac_command(CLI::App& /*app*/) {}

}  // namespace ostrel::cli
