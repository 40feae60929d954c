#pragma once

#include <CLI/CLI.hpp>

namespace ostrel::cli {

// One subcommand per tool; each maps its flags onto the same core function the page calls.
void add_she_command(CLI::App& app);
void add_sym_command(CLI::App& app);
void add_mac_command(CLI::App& app);
void add_crc32_command(CLI::App& app);
void add_hash_command(CLI::App& app);
void add_random_command(CLI::App& app);
void add_keygen_command(CLI::App& app);
void add_pubkey_command(CLI::App& app);
void add_sign_command(CLI::App& app);
void add_verify_command(CLI::App& app);
void add_kex_command(CLI::App& app);
void add_selftest_command(CLI::App& app);

}  // namespace ostrel::cli
