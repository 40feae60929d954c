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
void add_misc_command(CLI::App& app);
void add_hex_info_command(CLI::App& app);
void add_hex_extract_command(CLI::App& app);
void add_hex_sign_command(CLI::App& app);
void add_hex_verify_command(CLI::App& app);
void add_selftest_command(CLI::App& app);

// Subcommands of she, added by add_she_command; each returns the subcommand it adds.
CLI::App& add_she_batch_command(CLI::App& she);
CLI::App& add_she_inspect_command(CLI::App& she);

}  // namespace ostrel::cli
