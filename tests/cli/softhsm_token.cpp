/*
 * Builds a private SoftHSM2 setup in a temporary folder, points the environment at it and runs
 * softhsm2-util, so that programs started later find the token. The destructor puts the
 * environment back before the member folder is deleted. The variables belong to the whole process,
 * so a second token alive at once would redirect the first.
 */
#include "softhsm_token.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "cli_runner.h"

namespace ostrel::testing {

SoftHsmToken::SoftHsmToken(std::string pin) : pin_file_(folder_ / "pin") {
    std::filesystem::create_directory(folder_.path() / "tokens");
    const std::string config = folder_ / "softhsm2.conf";
    write_text_file(config, "directories.tokendir = " + (folder_ / "tokens") + "\nobjectstore.backend = file\nlog.level = ERROR\n");
    setenv("SOFTHSM2_CONF", config.c_str(), 1);
    // Under LeakSanitizer (the sanitizer build), the module's own leaks are suppressed for the
    // programs started here (softhsm2_leaks.supp says why); without it these variables do nothing.
    if (const char* options = std::getenv("ASAN_OPTIONS")) sanitizer_options_ = options;
    // Earlier options stay in front: a=1 becomes a=1:fast_unwind_on_malloc=0. They are copied
    // before this call because setenv may invalidate the pointer getenv returned.
    setenv("ASAN_OPTIONS", (sanitizer_options_.value_or("") + ":fast_unwind_on_malloc=0").c_str(), 1);
    setenv("LSAN_OPTIONS",
           ("print_suppressions=0:suppressions=" + std::string(OSTREL_TEST_DATA_DIR) + "/softhsm2_leaks.supp").c_str(), 1);
    write_text_file(pin_file_, pin + "\n");
    const CliRun made = run_program("softhsm2-util", {"--init-token", "--free", "--label", LABEL, "--pin", pin,
                                                      "--so-pin", "so-pin-0000"});
    // ASSERT_EQ cannot be used in a constructor, so a failed setup is recorded and the test
    // carries on.
    EXPECT_EQ(made.exit_code, 0) << made.err;
}

SoftHsmToken::~SoftHsmToken() {
    unsetenv("SOFTHSM2_CONF");
    unsetenv("LSAN_OPTIONS");
    if (sanitizer_options_) {
        setenv("ASAN_OPTIONS", sanitizer_options_->c_str(), 1);
    } else {
        unsetenv("ASAN_OPTIONS");
    }
}

std::string SoftHsmToken::uri(const std::string& more) { return std::string("pkcs11:token=") + LABEL + more; }

}  // namespace ostrel::testing
