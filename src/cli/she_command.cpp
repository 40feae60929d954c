#include "cli/commands.h"

namespace ostrel::cli {

void add_she_command(CLI::App& /*app*/) {}

}  // namespace ostrel::cli
