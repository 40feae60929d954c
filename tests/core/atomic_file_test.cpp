#include "core/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "core/error.h"
#include "refusal_text.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("atomic_file_test_" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    static std::string contents(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::size_t entries() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), {})); }

    fs::path folder_;
};

TEST_F(AtomicFileTest, ReplacesTheTargetOnlyOnCommit) {
    const fs::path target = folder_ / "signature.hex";
    write_file_atomically(target, std::string_view("old"));
    {
        AtomicFile file(target);
        file.write(std::string_view("new content"));
        EXPECT_EQ(contents(target), "old");
        file.commit();
    }
    EXPECT_EQ(contents(target), "new content");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicFileTest, AnAbandonedWriteLeavesTheOldFileAndNoTemporary) {
    const fs::path target = folder_ / "image_signed.hex";
    write_file_atomically(target, std::string_view("old"));
    {
        AtomicFile file(target);
        file.write(std::string_view("half"));
    }
    EXPECT_EQ(contents(target), "old");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicFileTest, AFailedRenameIsReportedWithTheReasonAndCleanedUp) {
    const fs::path target = folder_ / "taken";
    fs::create_directories(target / "inside");  // a non-empty folder cannot be replaced by a file
    const std::string refusal = testing::refusal_text_of([&] { write_file_atomically(target, std::string_view("data")); });
    EXPECT_EQ(refusal.rfind(target.string() + ": ", 0), 0u) << refusal;
    EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicFileTest, AMissingFolderIsRefused) {
    EXPECT_THROW(write_file_atomically(folder_ / "no" / "such" / "file", std::string_view("x")), Error);
}

TEST_F(AtomicFileTest, PrivateFilesAreReadableByTheirOwnerOnly) {
    const fs::path target = folder_ / "private.pem";
    write_file_atomically(target, std::string_view("secret"), FileAccess::OwnerOnly);
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace ostrel
