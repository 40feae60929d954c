#include "cli/commands.h"

namespace ostrel::cli {

void add_hash_command(CLI::App& /*app*/) {}

}  // namespace ostrel::cli
