#pragma once

// How a subcommand declares its options and runs its tool. A command is one function in one
// file, its options one struct held by the run:
//
//     void add_mac_command(CLI::App& app) {
//         struct Options {
//             MacAlgorithm algorithm{};
//             std::string key, data;
//         };
//         auto options = std::make_shared<Options>();
//         Command mac(app, "mac", "CMAC or HMAC of hex data; prints the tag as lower-case hex");
//         mac.add_choice("--algo", options->algorithm, MAC_ALGORITHM_NAMES, "MAC algorithm")->required();
//         mac.add_text("--key", options->key, "key as hex text")->required();
//         mac.add_text("--data", options->data, "data as hex text")->required();
//         mac.prints([options] {
//             return Lines{generate_mac({options->algorithm, options->key, options->data})};
//         });
//     }
//
// Option values never appear in the helpers' own messages, so a key typed on the command line
// is not echoed.

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <istream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "core/name_table.h"

namespace ostrel::cli {

// Exit statuses of the command line.
inline constexpr int EXIT_USAGE = 1;         // a mistake in the options
inline constexpr int EXIT_REFUSED = 2;       // the tool refused its input; its message is on standard error
inline constexpr int EXIT_NOT_VERIFIED = 3;  // a verification ran and failed; "invalid" on standard output
inline constexpr int EXIT_OUTPUT_FAILED = 4; // standard output could not be written (a full disk, closed)

// The most standard input that an option's text takes ("-"): as much as a typed value could be,
// and far below what would exhaust memory. Tools that stream their text take any length.
inline constexpr std::size_t LONGEST_TEXT_FROM_STANDARD_INPUT = std::size_t{64} << 20;  // 64 MiB

// A text the tool reads as a stream: the text given, or standard input ("-"), left unread for
// the tool to read piece by piece, however long it is.
struct StreamedText {
    std::string text;
    bool from_standard_input = false;
    std::string option;  // the flag, for messages
};

// Hands standard input to `read` as a stream when the text is "-" (`read` returns whether it found
// any text): a read error is refused as add_text refuses it ("{option}: cannot read standard
// input (-): {reason}"), and so is input of nothing but white space. Otherwise nothing is done.
void stream_standard_input(const StreamedText& text, const std::function<bool(std::istream&)>& read);

// A tool's result, one value per line of standard output.
using Lines = std::vector<std::string>;

// A tool's result written as it is, and what it says besides (a warning, a notice), one note a
// line of standard error.
struct Output {
    std::string out;
    std::vector<std::string> notes;
};

// What a check that reports item by item gives: its lines, and whether every item held.
struct CheckReport {
    Lines lines;
    bool passed = true;
};

class Command {
public:
    Command(CLI::App& parent, const std::string& name, const std::string& description);

    CLI::App& app() const { return *app_; }

    // Text (hex or plain) the tool reads; "-" gives the whole of standard input. Only one option
    // of a run may take "-": a second one is a usage mistake, not an empty value. Standard input
    // that is empty, blank or unreadable is refused: "-" asks for a value, never for the default.
    CLI::Option* add_text(const std::string& flag, std::string& value, const std::string& description);

    // The same for a tool that streams its text: "-" is standard input, left for the tool to read
    // (with the same single-use rule), of any length.
    CLI::Option* add_streamed_text(const std::string& flag, StreamedText& value, const std::string& description);

    // The path of a file the tool reads or writes.
    CLI::Option* add_path(const std::string& flag, std::string& value, const std::string& description);

    // One of a name table's names; any other text is a usage mistake. `value` keeps what it holds
    // when the option is not given (add ->capture_default_str() to show it in the help).
    template <typename Value, std::size_t N>
    CLI::Option* add_choice(const std::string& flag, Value& value, const NameTable<Value, N>& names,
                            const std::string& description) {
        return app_
            ->add_option_function<std::string>(
                flag, [&value, &names](const std::string& name) { value = names.value_of(name); }, description)
            ->check(CLI::IsMember(names.names()))
            ->default_function([&value, &names] { return std::string(names.name_of(value)); })
            ->type_name("NAME");
    }

    // Exactly one of the options must be given, such as --data or --file; `group` names them in
    // the help. Once per command: it takes the command's parse-complete callback.
    void require_exactly_one(const std::string& group, std::initializer_list<CLI::Option*> options);

    // Runs the tool when the command is given and prints its lines. A refusal (any exception)
    // prints its message on standard error, nothing on standard output, and exits EXIT_REFUSED.
    void prints(std::function<Lines()> tool);

    // Runs the tool when the command is given: its notes on standard error, then its output byte
    // for byte on standard output, with no line feed added or translated. A refusal is handled as
    // by prints().
    void writes(std::function<Output()> tool);

    // Runs a verification when the command is given: prints "valid" when it holds, otherwise
    // "invalid" and exits EXIT_NOT_VERIFIED. A refusal is handled as by prints().
    void verifies(std::function<bool()> verification);

    // Runs a tool that writes its own output and gives the exit status: output too large to hold
    // is written as it is made, findings are printed beside a failed check's status. A refusal
    // (any exception) is handled as by prints(), except that what was written stays written.
    void runs(std::function<int()> tool);
    // Runs a check that reports item by item (the self-test): prints its lines, then exits
    // EXIT_NOT_VERIFIED when an item failed. A refusal is handled as by prints().
    void reports(std::function<CheckReport()> check);

private:
    CLI::App* app_;
};

// Parses the arguments and runs the chosen command; returns the exit status. Every exception is
// turned into a message on standard error and a non-zero status here, never an abort; standard
// output is flushed and checked last (EXIT_OUTPUT_FAILED when it could not be written).
int run_command_line(CLI::App& app, int argc, const char* const* argv);

}  // namespace ostrel::cli
