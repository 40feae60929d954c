// Standard input and output that cannot be used, input larger than memory allows, and hostile
// text in refusals: every command ends with a message and a status, never silently or by abort.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_runner.h"

namespace ostrel::testing {
namespace {

const std::string KEY = "0123456789abcdeffedcba9876543210";

// One command per way of reading standard input: a key, a number and data.
const struct Reading {
    std::string option;
    std::vector<std::string> arguments;
} READING_COMMANDS[] = {
    {"--kid", {"she", "--kid", "-"}},
    {"--fid", {"she", "--fid", "-"}},
    {"--key", {"mac", "--algo", "AES128_CMAC", "--key", "-", "--data", "00"}},
    {"--data", {"sym", "encrypt", "--algo", "SM4", "--mode", "ECB", "--key", KEY, "--data", "-"}},
    {"--data", {"crc32", "--data", "-"}},
    {"--data", {"hash", "--algo", "SM3", "--data", "-"}},
};

TEST(StandardInput, UnreadableInputIsRefused) {
    const struct {
        const char* what;
        Stream input;
        const char* reason;
    } cases[] = {
        {"closed", {Stream::Closed, ""}, "Bad file descriptor"},
        {"a folder", {Stream::Path, "/"}, "Is a directory"},
    };
    for (const auto& c : cases) {
        for (const Reading& reading : READING_COMMANDS) {
            CliSetup setup;
            setup.input = c.input;
            const CliRun run = run_cli(reading.arguments, "", setup);
            EXPECT_EQ(run.exit_code, 2) << c.what << ": " << reading.option;
            EXPECT_EQ(run.out, "") << c.what << ": " << reading.option;
            EXPECT_EQ(run.err, reading.option + ": cannot read standard input (-): " + c.reason + "\n");
        }
    }
}

TEST(StandardInput, EmptyInputIsRefusedForEveryOption) {
    for (const Reading& reading : READING_COMMANDS) {
        const CliRun run = run_cli(reading.arguments, "\u3000\r\n");
        EXPECT_EQ(run.exit_code, 2) << reading.arguments[0];
        EXPECT_EQ(run.err, reading.option + ": standard input (-) is empty\n");
    }
}

TEST(StandardOutput, AFailedWriteFailsTheRun) {
    const std::vector<std::vector<std::string>> commands = {
        {"she"},
        {"crc32", "--data", "00"},
        {"random", "--length", "1024", "--format", "BINARY"},
        {"--help"},
    };
    const struct {
        const char* what;
        Stream output;
        const char* reason;
    } cases[] = {
        {"a full disk", {Stream::Path, "/dev/full"}, "No space left on device"},
        {"closed", {Stream::Closed, ""}, "Bad file descriptor"},
    };
    for (const auto& c : cases) {
        for (const std::vector<std::string>& arguments : commands) {
            CliSetup setup;
            setup.output = c.output;
            const CliRun run = run_cli(arguments, "", setup);
            EXPECT_EQ(run.exit_code, 4) << c.what << ": " << arguments[0];
            EXPECT_EQ(run.err, std::string("cannot write standard output: ") + c.reason + "\n") << arguments[0];
        }
    }
}

// Input larger than the memory the program may use ends in a refusal, not an abort.
TEST(StandardInput, InputBeyondTheMemoryLimitIsRefused) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#endif
    const std::string input(64 << 20, 'a');
    CliSetup setup;
    setup.memory_limit = std::size_t{64} << 20;
    for (const Reading& reading : READING_COMMANDS) {
        if (reading.arguments[0] == "she") continue;
        const CliRun run = run_cli(reading.arguments, input, setup);
        EXPECT_EQ(run.exit_code, 2) << reading.arguments[0] << ": " << run.err;
        EXPECT_EQ(run.out, "") << reading.arguments[0];
        EXPECT_NE(run.err.find("内存不足"), std::string::npos) << reading.arguments[0] << ": " << run.err;
    }
}

// A refusal quotes at most a short excerpt of megabytes of input, and never a terminal control.
TEST(Refusals, QuoteHostileInputShortAndEscaped) {
    std::string hostile = "\x1b]0;owned\x07\x1b[2J";  // an even number of characters, as the units
    while (hostile.size() < (1 << 20)) hostile += "zz\x1b[31m\x1b";
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"sym", "encrypt", "--algo", "AES", "--mode", "ECB", "--key", KEY, "--data", "-"},
          std::vector<std::string>{"she", "--id", "-"}}) {
        const CliRun run = run_cli(arguments, hostile);
        EXPECT_EQ(run.exit_code, 2) << arguments[0];
        EXPECT_LT(run.err.size(), 300u) << arguments[0];
        EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << arguments[0] << ": " << run.err;
        EXPECT_NE(run.err.find("U+001B"), std::string::npos) << arguments[0] << ": " << run.err;
    }
}

}  // namespace
}  // namespace ostrel::testing
