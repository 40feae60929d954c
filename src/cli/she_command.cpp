#include <memory>

#include "cli/command.h"
#include "cli/commands.h"
#include "core/she/she_calculation.h"

namespace ostrel::cli {

void add_she_command(CLI::App& app) {
    auto fields = std::make_shared<she::SheFields>();
    Command she(app, "she",
                "SHE memory update: M1, M2, M3 and the expected answer M4, M5 for writing a key into a slot");
    she.add_text("--kauth", fields->kauth, "KAuthID: the authorising key, 32 hex digits")->type_name("HEX");
    she.add_text("--kid", fields->kid, "KID: the new key, 32 hex digits")->type_name("HEX");
    she.add_text("--uid", fields->uid, "UID: 30 hex digits; omitted: 15 zero bytes")->type_name("HEX");
    she.add_text("--id", fields->id, "slot that is written, a hex number (default 5)")->type_name("HEX");
    she.add_text("--authid", fields->authid, "slot of the authorising key, a hex number (default 1)")->type_name("HEX");
    she.add_text("--cid", fields->cid, "counter, a hex number (default 20)")->type_name("HEX");
    she.add_text("--fid", fields->fid, "flags, a hex number (default 4)")->type_name("HEX");
    she.prints([fields] {
        const she::SheM123Result request = she::calculate_she_m123(*fields);
        const she::SheM45Result answer = she::calculate_she_m45(request.info);
        return Lines{"M1: " + request.m1, "M2: " + request.m2, "M3: " + request.m3, "M4: " + answer.m4,
                     "M5: " + answer.m5};
    });
}

}  // namespace ostrel::cli
