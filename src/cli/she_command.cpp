#include <memory>
#include <vector>

#include "cli/command.h"
#include "cli/commands.h"
#include "core/she/she_calculation.h"

namespace ostrel::cli {

void add_she_command(CLI::App& app) {
    auto fields = std::make_shared<she::SheFields>();
    Command she(app, "she",
                "SHE memory update: M1, M2, M3 and the expected answer M4, M5 for writing a key into a slot");
    const std::vector<CLI::Option*> options = {
        she.add_text("--kauth", fields->kauth, "KAuthID: the authorising key, 32 hex digits"),
        she.add_text("--kid", fields->kid, "KID: the new key, 32 hex digits"),
        she.add_text("--uid", fields->uid, "UID: 30 hex digits; omitted: 15 zero bytes"),
        she.add_text("--id", fields->id, "slot that is written, a hex number (default 5)"),
        she.add_text("--authid", fields->authid, "slot of the authorising key, a hex number (default 1)"),
        she.add_text("--cid", fields->cid, "counter, a hex number (default 20)"),
        she.add_text("--fid", fields->fid, "flags, a hex number (default 4)"),
    };
    for (CLI::Option* option : options) option->type_name("HEX");

    CLI::App& she_app = she.app();
    she_app.require_subcommand(0, 1);
    for (CLI::App* subcommand : {&add_she_batch_command(she_app), &add_she_inspect_command(she_app)}) {
        // An option of the single update given before "batch" or "inspect" would be ignored.
        for (CLI::Option* option : options) subcommand->excludes(option);
    }
    she.prints([fields, &she_app] {
        if (!she_app.get_subcommands().empty()) return Lines{};  // a subcommand has done the work
        const she::SheM123Result request = she::calculate_she_m123(*fields);
        const she::SheM45Result answer = she::calculate_she_m45(request.info);
        return Lines{"M1: " + request.m1, "M2: " + request.m2, "M3: " + request.m3, "M4: " + answer.m4,
                     "M5: " + answer.m5};
    });
}

}  // namespace ostrel::cli
