#include "platform/nrbf/GraphFile.h"

#include "platform/nrbf/FileSizeLimit.h"
#include "platform/nrbf/NrbfTestBytes.h"
#include "platform/nrbf/ScratchDirectory.h"

#include <gtest/gtest.h>

namespace td::nrbf {
namespace {

using test::ReadAll;
using test::ScratchDirectory;

std::vector<std::uint8_t> Filled(std::size_t size, std::uint8_t value) {
    return std::vector<std::uint8_t>(size, value);
}

bool TemporaryLeftBehind(const ScratchDirectory& dir) {
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        if (entry.path().extension() == ".tmp") return true;
    }
    return false;
}

TEST(NrbfGraphFile, ReplacesTheWholeFile) {
    const ScratchDirectory dir;
    const auto path = dir / "save.dat";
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
    EXPECT_EQ(error, "cannot create " + path.string() + ".tmp: No such file or directory");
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
