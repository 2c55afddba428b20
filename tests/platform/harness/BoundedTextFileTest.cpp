/*
 * Reads small files just inside and just outside a byte limit and a line limit, and checks the
 * returned text and the exact error.
 */
#include "platform/harness/BoundedTextFile.h"

#include "support/RunBinary.h"

#include <gtest/gtest.h>

namespace td::test {
namespace {

TEST(BoundedTextFileTest, ReadsWithinTheLimitsAndRefusesPastThem) {
    TempDir dir;
    // Exactly 10 bytes, so the size limit is inclusive. The next file has 11. The third has 10
    // again, so only its second line of 6 characters can be the reason for refusal.
    dir.Write("fits.txt", "1234\n5678\n");
    dir.Write("large.txt", "1234\n5678\n9");
    dir.Write("long.txt", "12\n123456\n");
    const TextLimits limits{.maxBytes = 10, .maxLineBytes = 5};
    struct Case {
        const char* file;
        bool read;
        const char* error;
    };
    const Case cases[] = {
        {"fits.txt", true, ""},
        {"large.txt", false, ": larger than 10 bytes"},
        {"long.txt", false, ":2: the line is longer than 5 bytes"},
        {"missing.txt", false, ": cannot open the file"},
    };
    for (const Case& c : cases) {
        std::string text;
        std::string error;
        EXPECT_EQ(ReadBoundedTextFile(dir.File(c.file), limits, text, error), c.read) << c.file;
        // An error starts with the file's path, and a successful read leaves it empty.
        EXPECT_EQ(error, c.read ? "" : dir.File(c.file) + c.error);
        if (c.read) {
            EXPECT_EQ(text, "1234\n5678\n");
        }
    }
    // 64 shifted by 20 bits is 67108864 bytes, so a megabyte here is 1024 * 1024.
    EXPECT_EQ(ByteSize(std::size_t{64} << 20), "64 MB");
}

}  // namespace
}  // namespace td::test
