#include "cli/command.h"

#include <exception>
#include <iostream>
#include <iterator>
#include <optional>

#include "core/error_prefix.h"

namespace ostrel::cli {
namespace {

// Standard input can be read once; the option that took it is remembered for the message
// to any second one.
class StandardInput {
public:
    std::string take(const std::string& option) {
        if (taken_by_) {
            throw CLI::ValidationError("standard input (-) is already read by " + *taken_by_ +
                                       "; only one option can read it");
        }
        taken_by_ = option;
        return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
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

}  // namespace

Command::Command(CLI::App& parent, const std::string& name, const std::string& description)
    : app_(parent.add_subcommand(name, description)) {}

CLI::Option* Command::add_text(const std::string& flag, std::string& value, const std::string& description) {
    CLI::Option* option = app_->add_option(flag, value, description + " (- reads standard input)");
    option->transform(
        [flag](std::string text) { return text == "-" ? standard_input().take(flag) : text; }, "", "");
    return option;
}

CLI::Option* Command::add_path(const std::string& flag, std::string& value, const std::string& description) {
    return app_->add_option(flag, value, description)->type_name("PATH");
}

void Command::require_exactly_one(const std::string& group_name, std::initializer_list<CLI::Option*> options) {
    CLI::Option_group* group = app_->add_option_group(group_name, "exactly one of these");
    for (CLI::Option* option : options) group->add_option(option);
    group->require_option(1);
}

void Command::prints(std::function<Lines()> tool) {
    app_->callback([tool = std::move(tool)] {
        // Printed only once the tool has finished, so a refusal leaves standard output empty.
        for (const std::string& line : tool()) std::cout << line << '\n';
    });
}

void Command::verifies(std::function<bool()> verification) {
    app_->callback([verification = std::move(verification)] {
        const bool valid = verification();
        std::cout << (valid ? "valid" : "invalid") << '\n';
        if (!valid) throw CLI::RuntimeError(EXIT_NOT_VERIFIED);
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
    standard_input().forget();
    try {
        app.parse(argc, argv);
    } catch (const CLI::RuntimeError& e) {
        return e.get_exit_code();  // a status of ours, its output already written
    } catch (const CLI::Error& e) {
        // Help and version end with 0; every other parse failure is a usage mistake.
        return app.exit(e) == 0 ? 0 : EXIT_USAGE;
    } catch (...) {
        std::cerr << refusal_text() << '\n';
        return EXIT_REFUSED;
    }
    if (app.get_subcommands().empty()) std::cout << app.help();
    return 0;
}

}  // namespace ostrel::cli
