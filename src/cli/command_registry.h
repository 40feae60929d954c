#pragma once

// The commands of ostreldravik-cli. Each command file registers itself with one line beside its
// adding function, so that a new command is its own file and nothing else:
//
//     const CommandRegistration registration(30, add_mac_command);
//
// The rank orders the commands in the help.

#include "cli/command.h"

namespace ostrel::cli {

class CommandRegistration {
public:
    CommandRegistration(int rank, void (*add)(CommandGroup& root));
};

// The whole of ostreldravik-cli: every registered command on one application, the arguments
// parsed and the chosen command run; returns the exit status. Every exception becomes a message
// on standard error and a non-zero status here, never an abort; standard output is flushed and
// checked last (EXIT_OUTPUT_FAILED when it could not be written). main() is this call; the fuzz
// target of the argument handling runs it in-process, so each call starts from a fresh application.
int run_ostreldravik_cli(int argc, const char* const* argv);

}  // namespace ostrel::cli
