#include "cli/command_registry.h"

int main(int argc, char** argv) { return ostrel::cli::run_ostreldravik_cli(argc, argv); }
