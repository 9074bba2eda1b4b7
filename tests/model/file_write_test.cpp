// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/file_write.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "model/format.hpp"

namespace karvento {
namespace {

namespace fs = std::filesystem;

// Fixture giving each test an empty folder of its own under the system temp directory; SetUp
// removes whatever an earlier run left there before creating it, and TearDown deletes it with all
// its contents.
class FileWriteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the name keeps test processes running at the same time out of each
        // other's folders.
        folder = fs::temp_directory_path() / ("karvento-write-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    static std::string Read(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Counts only the folder's direct entries; the tests use it to show that a write left no
    // temporary file beside the target.
    int Entries() const { return static_cast<int>(std::distance(fs::directory_iterator(folder), fs::directory_iterator())); }

    fs::path folder;
};

TEST_F(FileWriteTest, NewFileGetsTheContentAndTheUsualPermissions)
{
    // A fixed mask of 022 makes the expected mode of a new file 0644 whatever the caller's mask
    // is; the old mask is put back right after the write so it does not leak into later tests.
    const mode_t old_mask = ::umask(022);
    const fs::path target = folder / "a.kvt";
    EXPECT_EQ(WriteFileAtomically(target.string(), "+1-\n"), std::nullopt);
    ::umask(old_mask);
    EXPECT_EQ(Read(target), "+1-\n");
    // Masking with perms::all keeps only the nine read/write/execute bits, so set-id and sticky
    // bits cannot affect the comparison.
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(Entries(), 1);  // no temporary file left
}

TEST_F(FileWriteTest, ReplacingKeepsPermissionsAndFollowsALink)
{
    const fs::path target = folder / "b.kvt", link = folder / "link.kvt";
    { std::ofstream(target) << "old content that is longer"; }
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(target, link);
    EXPECT_EQ(WriteFileAtomically(link.string(), "new"), std::nullopt);
    EXPECT_EQ(Read(target), "new");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // Two entries are the target and the link: writing through the link kept it a link and left no
    // temporary file.
    EXPECT_EQ(Entries(), 2);
}

// A link whose file does not exist yet stays a link: the file is made
// where it points (relative to the link's folder), through a chain of links too.
TEST_F(FileWriteTest, ADanglingLinkStaysALink)
{
    fs::create_directories(folder / "real");
    // Both link targets are relative, so they resolve against the folder holding the link, not the
    // working directory.
    fs::create_symlink("real/made.kvt", folder / "link.kvt");
    fs::create_symlink("link.kvt", folder / "chain.kvt");
    EXPECT_EQ(WriteFileAtomically((folder / "chain.kvt").string(), "new"), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder / "link.kvt")));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder / "chain.kvt")));
    EXPECT_EQ(Read(folder / "real" / "made.kvt"), "new");
    EXPECT_EQ(Read(folder / "chain.kvt"), "new");
    // A link into a folder that does not exist fails and leaves the link.
    fs::create_symlink("missing/x.kvt", folder / "nowhere.kvt");
    EXPECT_NE(WriteFileAtomically((folder / "nowhere.kvt").string(), "x"), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder / "nowhere.kvt")));
}

TEST_F(FileWriteTest, FailuresSayWhyAndLeaveNothingBehind)
{
    const fs::path existing = folder / "keep.kvt";
    { std::ofstream(existing) << "keep"; }
    struct Case {
        std::string path, reason;
    };
    // Each failure comes back as a reason text; "/dev/full" opens but every write to it fails with
    // ENOSPC, and the empty name gets its own message instead of a system error text.
    const Case cases[] = {
        {(folder / "missing" / "x.kvt").string(), "No such file or directory"},
        {folder.string(), "Is a directory"},
        {"/dev/full", "No space left on device"},
        {"", "empty file name"},
    };
    for (const Case& c : cases) {
        const auto reason = WriteFileAtomically(c.path, "data");
        ASSERT_TRUE(reason.has_value()) << c.path;
        EXPECT_EQ(*reason, c.reason) << c.path;
    }
    EXPECT_EQ(Read(existing), "keep");
    EXPECT_EQ(Entries(), 1);
}

TEST(Excerpt, EscapesControlCharactersAndCutsLongText)
{
    struct Case {
        const char* text;
        std::size_t max;
        const char* expected;
    };
    const Case cases[] = {
        {"plain", 32, "plain"},
        {"a\rb\tc\n", 32, "a\\rb\\tc\\n"},
        {"\x01\x7f", 32, "\\x01\\x7F"},
        {"abcdef", 3, "abc..."},
        {"Maße", 3, "Maß..."},  // counted in characters, never cut inside one
        {"abc", 3, "abc"},
    };
    for (const Case& c : cases) EXPECT_EQ(Excerpt(c.text, c.max), c.expected) << c.text;
}

}  // namespace
}  // namespace karvento
