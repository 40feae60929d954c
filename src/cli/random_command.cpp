#include "cli/commands.h"

namespace ostrel::cli {

void add_random_command(CLI::App& /*app*/) {}

}  // namespace ostrel::cli
