// The source tree's includes point down only: what stands below never names what stands above,
// so a change above cannot break what it stands on. The floors, from the bottom:
//   core: text and files (and the few headers at the core's root), engines, then the rest;
//   window: the page kit, the pages, the shell.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path SOURCES = fs::path(OSTREL_TEST_DATA_DIR) / ".." / ".." / "src";

struct Rule {
    const char* folder;                      // below src/
    std::vector<const char*> may_not_name;  // include prefixes
};

const Rule RULES[] = {
    {"core/text", {"core/files/", "core/engines/", "core/firmware/", "core/she/", "core/tools/", "gui/", "cli/"}},
    {"core/files", {"core/engines/", "core/firmware/", "core/she/", "core/tools/", "gui/", "cli/"}},
    {"core/engines", {"core/firmware/", "core/she/", "core/tools/", "gui/", "cli/"}},
    {"core", {"gui/", "cli/"}},
    {"gui/page_kit", {"gui/pages/", "gui/shell/", "cli/"}},
    {"gui/pages", {"gui/shell/", "cli/"}},
};

TEST(IncludeDirection, IncludesPointDownOnly) {
    ASSERT_TRUE(fs::is_directory(SOURCES / "core" / "engines"));
    const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> upward;
    std::size_t scanned = 0;
    for (const Rule& rule : RULES) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(SOURCES / rule.folder)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path());
            std::string line;
            ++scanned;
            for (int number = 1; std::getline(in, line); ++number) {
                std::smatch match;
                if (!std::regex_search(line, match, include)) continue;
                for (const char* prefix : rule.may_not_name) {
                    if (match[1].str().starts_with(prefix)) {
                        upward.push_back(fs::relative(entry.path(), SOURCES).string() + ":" + std::to_string(number) +
                                         " includes " + match[1].str());
                    }
                }
            }
        }
    }
    EXPECT_GT(scanned, 100u);
    for (const std::string& finding : upward) ADD_FAILURE() << finding;
}

}  // namespace
