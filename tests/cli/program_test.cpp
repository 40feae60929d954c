#include <gtest/gtest.h>

#include "cli_runner.h"

namespace ostrel::testing {
namespace {

TEST(Program, PrintsItsVersion) {
    const CliRun run = run_cli({"--version"});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, "Ostrel_Dravik V1.0.0\n");
}

TEST(Program, HelpListsTheToolsAndUsageMistakesExitWithOne) {
    const CliRun help = run_cli({"--help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.out.find("Usage"), std::string::npos);
    EXPECT_EQ(run_cli({"--no-such-option"}).exit_code, 1);
}

}  // namespace
}  // namespace ostrel::testing
