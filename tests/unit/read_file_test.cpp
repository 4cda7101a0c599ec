// Reading picture and font files into memory, never more than the cap.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "assets/read_file.h"

namespace {

// Over a 200000-byte file, the cap limits how much is read and a cap of 0 still succeeds; the
// {9,9} prefill shows that old contents are replaced.
TEST(ReadFileTest, ReadsAtMostTheCapAndReportsMissingFiles)
{
    const std::string path = testing::TempDir() + "quarv_read_file_test.bin";
    std::vector<uint8_t> content(200000);
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<uint8_t>(i * 7);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(content.data(), 1, content.size(), file);
    std::fclose(file);

    const struct { size_t cap, expected; } cases[] = {
        {1000000, 200000}, {200000, 200000}, {70000, 70000}, {1, 1}, {0, 0}};
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = {9, 9};
        ASSERT_TRUE(readWholeFile(path.c_str(), bytes, c.cap)) << c.cap;
        ASSERT_EQ(bytes.size(), c.expected) << c.cap;
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), content.begin())) << c.cap;
    }
    std::remove(path.c_str());

    // A missing file returns false and leaves the buffer empty.
    std::vector<uint8_t> bytes = {1};
    EXPECT_FALSE(readWholeFile(path.c_str(), bytes, 100));
    EXPECT_TRUE(bytes.empty());
}

}  // namespace
