#pragma once

namespace ostrel::cli {

// The whole of ostreldravik-cli: every command on one application, the arguments parsed and the
// chosen command run; returns the exit status. main() is this call; the fuzz target of the
// argument handling runs it in-process, so each call starts from a fresh application.
int run_ostreldravik_cli(int argc, const char* const* argv);

}  // namespace ostrel::cli
