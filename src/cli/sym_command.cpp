#include "cli/commands.h"

namespace ostrel::cli {

void add_sym_command(CLI::App& /*app*/) {}

}  // namespace ostrel::cli
