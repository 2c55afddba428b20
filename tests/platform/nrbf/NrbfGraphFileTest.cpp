/*
 * Runs the file functions of GraphFile.h against real files in a ScratchDirectory that each test
 * makes for itself. The write tests plant known contents, write over or beside them, then compare
 * the bytes on disk and look for leftover temporaries; an empty string from WriteFileAtomically
 * means success, anything else is the error text. The read tests compare the status, message and
 * bytes that come back for regular files, missing ones and things that are not regular files.
 */
#include "platform/nrbf/GraphFile.h"

#include "platform/nrbf/FileSizeLimit.h"
#include "platform/nrbf/NrbfTestBytes.h"
#include "platform/nrbf/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace td::nrbf {
namespace {

using test::ReadAll;
using test::ScratchDirectory;

std::vector<std::uint8_t> Filled(std::size_t size, std::uint8_t value) {
    return std::vector<std::uint8_t>(size, value);
}

// Looks at the last suffix only, so save.dat.tmp and save.dat.77-0.tmp both count; subdirectories
// are not entered.
bool TemporaryLeftBehind(const ScratchDirectory& dir) {
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        if (entry.path().extension() == ".tmp") return true;
    }
    return false;
}

TEST(NrbfGraphFile, ReplacesTheWholeFile) {
    const ScratchDirectory dir;
    const auto path = dir / "save.dat";
    // The old content is the longer one: writing 20 bytes over 500 without replacing the file
    // would leave 480 old bytes behind and fail the comparison.
    test::WriteAll(path, Filled(500, 'o'));
    EXPECT_EQ(WriteFileAtomically(path, Filled(20, 'n')), "");
    EXPECT_EQ(ReadAll(path), Filled(20, 'n'));
    EXPECT_FALSE(TemporaryLeftBehind(dir));
}

TEST(NrbfGraphFile, AWriteThatFailsMidwayLeavesTheOldFileIntact) {
    const ScratchDirectory dir;
    const auto path = dir / "save.dat";
    test::WriteAll(path, Filled(100, 'o'));
    std::string error;
    {
        // 300 lies between the 100 old bytes and the 1000 new ones, so the write can begin but not
        // finish. The block ends before the checks so that the process has its normal limit back
        // by then.
        const test::FileSizeLimit limit(300);
        error = WriteFileAtomically(path, Filled(1000, 'n'));
    }
    EXPECT_EQ(error.rfind("cannot write ", 0), 0u) << error;
    EXPECT_EQ(ReadAll(path), Filled(100, 'o'));
    EXPECT_FALSE(TemporaryLeftBehind(dir));
}

TEST(NrbfGraphFile, AWriteIntoAMissingDirectorySaysWhatFailed) {
    const ScratchDirectory dir;
    const auto path = dir / "missing" / "save.dat";
    const std::string error = WriteFileAtomically(path, Filled(10, 'n'));
    // The temporary's name has a part that varies between writes, so only the text before and
    // after it is compared.
    EXPECT_EQ(error.rfind("cannot create " + path.string() + ".", 0), 0u) << error;
    EXPECT_TRUE(error.ends_with(".tmp: No such file or directory")) << error;
}

TEST(NrbfGraphFile, EachWriteHasATemporaryOfItsOwnAndStaleOnesCanBeCleared) {
    const ScratchDirectory dir;
    const auto path = dir / "save.dat";
    // What another writer, or a killed one, left: a write never reuses or removes it.
    test::WriteAll(dir / "save.dat.tmp", Filled(3, 'x'));
    test::WriteAll(dir / "save.dat.77-0.tmp", Filled(3, 'x'));
    test::WriteAll(dir / "other.dat.1-0.tmp", Filled(3, 'x'));
    EXPECT_EQ(WriteFileAtomically(path, Filled(20, 'n')), "");
    EXPECT_EQ(ReadAll(dir / "save.dat.tmp"), Filled(3, 'x'));
    EXPECT_EQ(ReadAll(path), Filled(20, 'n'));
    RemoveStaleTemporaries(path);
    EXPECT_FALSE(std::filesystem::exists(dir / "save.dat.tmp"));
    EXPECT_FALSE(std::filesystem::exists(dir / "save.dat.77-0.tmp"));
    EXPECT_TRUE(std::filesystem::exists(dir / "other.dat.1-0.tmp")) << "another file's are not touched";
    EXPECT_EQ(ReadAll(path), Filled(20, 'n'));
}

TEST(NrbfGraphFile, OnlyRegularFilesAreReadAndAFifoNeverBlocks) {
    const ScratchDirectory dir;
    // Nobody opens the other end of this fifo, so a plain blocking open for reading would hang the
    // test here.
    ASSERT_EQ(::mkfifo((dir / "fifo.dat").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "directory.dat");
    struct Case {
        std::filesystem::path path;
        FileStatus status;
        std::string error;
    };
    // Only the absent file is Missing; what exists but is not a regular file is Unreadable.
    // /dev/zero has no end, so reading it until the end would never finish.
    const Case cases[] = {
        {dir / "fifo.dat", FileStatus::Unreadable, (dir / "fifo.dat").string() + " is not a regular file"},
        {dir / "directory.dat", FileStatus::Unreadable,
         (dir / "directory.dat").string() + " is not a regular file"},
        {"/dev/zero", FileStatus::Unreadable, "/dev/zero is not a regular file"},
        {dir / "none.dat", FileStatus::Missing,
         "cannot open " + (dir / "none.dat").string() + ": No such file or directory"},
    };
    for (const Case& c : cases) {
        const FileBytes read = ReadFileBytes(c.path);
        EXPECT_EQ(read.status, c.status) << c.path;
        EXPECT_EQ(read.error, c.error);
        EXPECT_TRUE(read.bytes.empty());
    }
}

TEST(NrbfGraphFile, ReadsAFileWholeAndRefusesAnOversizedOneUnread) {
    const ScratchDirectory dir;
    const auto path = dir / "save.dat";
    test::Bytes stream;
    stream.Header(1).U8(0x06).I32(1).Str("hello").U8(0x0B);
    test::WriteAll(path, stream.Data());

    const ReadResult read = ReadFile(path, ReadOptions{});
    ASSERT_TRUE(read) << read.error.ToString();
    EXPECT_EQ(read.graph->StringAt(read.graph->root)->text, "hello");

    // The stream takes 29 bytes: 17 of header, 11 of string record and 1 of MessageEnd, so a limit
    // of 10 refuses it.
    const ReadResult tooLarge = ReadFile(path, ReadOptions{}, 10);
    ASSERT_FALSE(tooLarge);
    EXPECT_EQ(tooLarge.error.message, path.string() + " is larger than 10 bytes");

    const ReadResult missing = ReadFile(dir / "none.dat", ReadOptions{});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error.message,
              "cannot open " + (dir / "none.dat").string() + ": No such file or directory");
}

}  // namespace
}  // namespace td::nrbf
