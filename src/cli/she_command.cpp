#include <memory>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "core/she/she_calculation.h"

namespace ostrel::cli {

void add_she_command(CLI::App& app) {
    CLI::App* command = app.add_subcommand(
        "she", "SHE memory update: M1, M2, M3 and the expected answer M4, M5 for writing a key into a slot");
    auto fields = std::make_shared<she::SheFields>();
    command->add_option("--kauth", fields->kauth, "KAuthID: the authorising key, 32 hex digits (- reads standard input)")->type_name("HEX");
    command->add_option("--kid", fields->kid, "KID: the new key, 32 hex digits (- reads standard input)")->type_name("HEX");
    command->add_option("--uid", fields->uid, "UID: 30 hex digits (- reads standard input; omitted: 15 zero bytes)")->type_name("HEX");
    command->add_option("--id", fields->id, "slot that is written, a hex number (default 5)")->type_name("HEX");
    command->add_option("--authid", fields->authid, "slot of the authorising key, a hex number (default 1)")->type_name("HEX");
    command->add_option("--cid", fields->cid, "counter, a hex number (default 20)")->type_name("HEX");
    command->add_option("--fid", fields->fid, "flags, a hex number (default 4)")->type_name("HEX");
    command->callback([fields] {
        print_result_lines([&] {
            she::SheFields typed = *fields;
            for (std::string* text : {&typed.kauth, &typed.kid, &typed.uid, &typed.id, &typed.authid,
                                      &typed.cid, &typed.fid}) {
                *text = option_text(*text);
            }
            const she::SheM123Result request = she::calculate_she_m123(typed);
            const she::SheM45Result answer = she::calculate_she_m45(request.info);
            return std::vector<std::string>{"M1: " + request.m1, "M2: " + request.m2, "M3: " + request.m3,
                                            "M4: " + answer.m4, "M5: " + answer.m5};
        });
    });
}

}  // namespace ostrel::cli
