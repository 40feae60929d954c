#include "cli/command.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <optional>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "core/error.h"
#include "core/error_prefix.h"
#include "core/files/input_stream.h"
#include "core/text/input_excerpt.h"
#include "core/text/utf8.h"

namespace ostrel::cli {
namespace {

// The operating system's text for the last failure, or a general one when it left none.
std::string last_reason() { return errno != 0 ? std::strerror(errno) : "input/output error"; }

std::string cannot_read_standard_input(const std::string& option) {
    return option + ": cannot read standard input (-)";
}

// "-" asks for a value; nothing there must not turn into a field's default (an all-zero key).
std::string empty_standard_input_refusal(const std::string& option) {
    return option + ": standard input (-) is empty";
}

// The whole of standard input, read in large pieces straight into its one copy; a read error
// (standard input closed, or a folder) is a refusal, not an empty value, and so is more text than
// LONGEST_TEXT_FROM_STANDARD_INPUT.
std::string read_standard_input(const std::string& option) {
    std::string text;
#ifndef _WIN32
    struct stat info {};
    if (::fstat(STDIN_FILENO, &info) == 0 && S_ISREG(info.st_mode)) {
        const off_t at = ::lseek(STDIN_FILENO, 0, SEEK_CUR);
        if (at >= 0 && info.st_size > at) text.reserve(static_cast<std::size_t>(info.st_size - at));
    }
#endif
    char buffer[1 << 16];
    errno = 0;
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, stdin);
        text.append(buffer, n);
        if (text.size() > LONGEST_TEXT_FROM_STANDARD_INPUT) {
            throw Error(option + ": standard input (-) holds more than " +
                        std::to_string(LONGEST_TEXT_FROM_STANDARD_INPUT >> 20) +
                        " MiB, more than a typed value; give a file where the command takes one");
        }
        if (n < sizeof buffer) break;
    }
    if (std::ferror(stdin)) throw Error(cannot_read_standard_input(option) + ": " + last_reason());
    return text;
}

// Standard input can be read once; the option that took it is remembered for the message
// to any second one.
class StandardInput {
public:
    void read_into(const std::string& option, std::string& value) {
        take(option);
        value = read_standard_input(option);
        if (trimmed_view(value).empty()) throw Error(empty_standard_input_refusal(option));
    }

    // Claims standard input for an option that reads it itself.
    void take(const std::string& option) {
        if (taken_by_) {
            throw CLI::ValidationError(option + ": standard input (-) is already read by " + *taken_by_ +
                                       "; only one option can read it");
        }
        taken_by_ = option;
    }

    // A new run may read it again (runs in one process: the fuzz target of the argument handling).
    void forget() { taken_by_.reset(); }

private:
    std::optional<std::string> taken_by_;
};

StandardInput& standard_input() {
    static StandardInput input;
    return input;
}

// "--data --file x" gives --data the value "--file" unless the value is checked: a value that
// names one of the command's options means the option's own value was left out.
CLI::Validator not_an_option_name(const CLI::App* app) {
    return CLI::Validator(
        [app](const std::string& value) -> std::string {
            if (value.size() < 2 || value[0] != '-' || app->get_option_no_throw(value) == nullptr) return "";
            return "the value is missing (" + value + " is an option)";
        },
        "");
}

// The message of the exception being handled, under the tools' one catch policy.
std::string refusal_text() {
    try {
        rethrow_with_prefix("");
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unexpected failure";
    }
}

// The deepest command chosen on the line ("misc" for "misc foo").
const CLI::App* chosen_command(const CLI::App* app) {
    for (std::vector<const CLI::App*> chosen = app->get_subcommands({}); !chosen.empty();) {
        const CLI::App* next = nullptr;
        for (const CLI::App* sub : chosen) {
            if (sub->parsed()) next = sub;
        }
        if (next == nullptr) break;
        app = next;
        chosen = app->get_subcommands({});
    }
    return app;
}

// A group of commands ("misc", "kex dh") given no command or one it lacks: which it got, and
// which it has, instead of CLI11's "A subcommand is required".
std::optional<std::string> missing_command_message(const CLI::App* app, const CLI::Error& error) {
    const CLI::App* group = chosen_command(app);
    if (dynamic_cast<const CLI::RequiredError*>(&error) == nullptr || group->get_require_subcommand_min() == 0) {
        return std::nullopt;
    }
    std::string known;
    for (const CLI::App* sub : group->get_subcommands({})) known += (known.empty() ? "" : ", ") + sub->get_name();
    std::string path;
    for (const CLI::App* at = group; at != nullptr && at->get_parent() != nullptr; at = at->get_parent()) {
        path = at->get_name() + (path.empty() ? "" : " " + path);
    }
    const std::vector<std::string> rest = app->remaining(true);
    const std::string said = rest.empty() ? path + ": a command is required"
                                          : path + ": there is no command \"" + input_excerpt(rest.front()) + "\"";
    return said + "; choose one of: " + known + "\nRun with --help for more information.\n";
}

// CLI11's message for a usage mistake, with two changes: the arguments nobody expected are not
// echoed unless they look like options (one of them may be half of a key split by a blank), and
// every invisible character is shown by its code.
std::string usage_message(const CLI::App* app, const CLI::Error& error) {
    std::string message = missing_command_message(app, error).value_or(CLI::FailureMessage::simple(app, error));
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
        std::string shown;
        std::size_t hidden = 0;
        for (const std::string& argument : app->remaining(true)) {
            if (argument.size() < 2 || argument[0] != '-') {
                ++hidden;
                continue;
            }
            shown += (shown.empty() ? "" : " ") + argument;
        }
        if (hidden > 0) {
            shown += (shown.empty() ? "" : " and ") + std::to_string(hidden) +
                     (hidden == 1 ? " value" : " values") + " (not shown: it may be part of a key)";
        }
        message = "The following arguments were not expected: " + shown + "\nRun with --help for more information.\n";
    }
    std::string visible;
    std::size_t start = 0;
    while (start < message.size()) {
        const std::size_t end = std::min(message.find('\n', start), message.size());
        visible += input_excerpt(std::string_view(message).substr(start, end - start), message.size());
        if (end < message.size()) visible += '\n';
        start = end + 1;
    }
    return visible;
}

// A closed standard descriptor would be taken by the next file opened, so that the results meant
// for standard output could land in a file being written. Each closed one is held by /dev/null
// opened the wrong way round, so that using it still fails as it would have.
void hold_closed_standard_descriptors() {
#ifndef _WIN32
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int held = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        if (held >= 0 && held != fd) ::close(held);
    }
#endif
}

// Whatever was printed must have reached standard output; a write that failed (a full disk,
// a closed descriptor) fails the run, as in the standard tools.
int with_output_checked(int status) {
    std::cout.flush();
    if (std::cout.good()) return status;
    std::cerr << "cannot write standard output: " << last_reason() << '\n';
    return EXIT_OUTPUT_FAILED;
}

}  // namespace

void stream_standard_input(const StreamedText& text, const std::function<bool(std::istream&)>& read) {
    if (!text.from_standard_input) return;
    InputStream in(InputStream::StandardInput{}, cannot_read_standard_input(text.option));
    if (!read(in)) throw Error(empty_standard_input_refusal(text.option));
}

Command::Command(CLI::App& parent, const std::string& name, const std::string& description)
    : app_(parent.add_subcommand(name, description)) {}

CLI::Option* Command::add_text(const std::string& flag, std::string& value, const std::string& description) {
    return app_
        ->add_option_function<std::string>(
            flag,
            [flag, &value](const std::string& text) {
                if (text == "-") {
                    standard_input().read_into(flag, value);
                } else {
                    value = text;
                }
            },
            description + " (- reads standard input)")
        ->check(not_an_option_name(app_));
}

CLI::Option* Command::add_streamed_text(const std::string& flag, StreamedText& value, const std::string& description) {
    value.option = flag;
    return app_
        ->add_option_function<std::string>(
            flag,
            [flag, &value](const std::string& text) {
                value.from_standard_input = text == "-";
                if (value.from_standard_input) {
                    standard_input().take(flag);
                } else {
                    value.text = text;
                }
            },
            description + " (- reads standard input, of any length)")
        ->check(not_an_option_name(app_));
}

CLI::Option* Command::add_path(const std::string& flag, std::string& value, const std::string& description) {
    return app_->add_option(flag, value, description)->type_name("PATH")->check(not_an_option_name(app_));
}

// Not a CLI11 option group: its name is empty, and CLI11 2.1 takes an empty argument ("") for
// that name and parses the rest of the line in the group over and over, never returning.
void Command::require_exactly_one(const std::string& group_name, std::initializer_list<CLI::Option*> options) {
    const std::vector<CLI::Option*> choices(options);
    std::string names;
    for (CLI::Option* option : choices) {
        option->group(group_name);
        for (CLI::Option* other : choices) {
            if (other != option) option->excludes(other);
        }
        names += (names.empty() ? "" : " or ") + option->get_name();
    }
    app_->parse_complete_callback([choices, names] {
        if (std::none_of(choices.begin(), choices.end(), [](const CLI::Option* option) { return option->count() > 0; })) {
            throw CLI::RequiredError(names);
        }
    });
}

void Command::prints(std::function<Lines()> tool) {
    app_->callback([tool = std::move(tool)] {
        // Printed only once the tool has finished, so a refusal leaves standard output empty.
        for (const std::string& line : tool()) std::cout << line << '\n';
    });
}

void Command::writes(std::function<Output()> tool) {
    app_->callback([tool = std::move(tool)] {
        const Output output = tool();
        for (const std::string& note : output.notes) std::cerr << note << '\n';
#ifdef _WIN32
        std::cout.flush();
        _setmode(_fileno(stdout), _O_BINARY);  // a line feed in the result stays one byte
#endif
        std::cout.write(output.out.data(), static_cast<std::streamsize>(output.out.size()));
        std::cout.flush();
    });
}

void Command::verifies(std::function<bool()> verification) {
    app_->callback([verification = std::move(verification)] {
        const bool valid = verification();
        std::cout << (valid ? "valid" : "invalid") << '\n';
        if (!valid) throw CLI::RuntimeError(EXIT_NOT_VERIFIED);
    });
}

void Command::runs(std::function<int()> tool) {
    app_->callback([tool = std::move(tool)] {
        const int status = tool();
        if (status != 0) throw CLI::RuntimeError(status);
    });
}

void Command::reports(std::function<CheckReport()> check) {
    app_->callback([check = std::move(check)] {
        const CheckReport report = check();
        for (const std::string& line : report.lines) std::cout << line << '\n';
        if (!report.passed) throw CLI::RuntimeError(EXIT_NOT_VERIFIED);
    });
}

int run_command_line(CLI::App& app, int argc, const char* const* argv) {
    hold_closed_standard_descriptors();
    app.failure_message(usage_message);
    standard_input().forget();
    try {
        app.parse(argc, argv);
    } catch (const CLI::RuntimeError& e) {
        return with_output_checked(e.get_exit_code());  // a status of ours, its output already written
    } catch (const CLI::Error& e) {
        // Help and version end with 0; every other parse failure is a usage mistake.
        return with_output_checked(app.exit(e) == 0 ? 0 : EXIT_USAGE);
    } catch (...) {
        std::cerr << refusal_text() << '\n';
        return with_output_checked(EXIT_REFUSED);
    }
    if (app.get_subcommands().empty()) std::cout << app.help();
    return with_output_checked(0);
}

}  // namespace ostrel::cli
