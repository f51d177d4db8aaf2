#include "platform/graphics/MappedFile.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "tests/fixtures/TestSupport.h"

namespace {

std::uint64_t Sum(std::span<const std::uint8_t> bytes) {
    return std::accumulate(bytes.begin(), bytes.end(), std::uint64_t{0});
}

// Another process cutting the file short while it is mapped is imitated by cutting it here.
TEST(TruncationGuard, AFileCutShortWhileMappedReadsAsZerosAndSaysSo) {
    TTempDir dir;
    const long page = sysconf(_SC_PAGESIZE);
    WriteBytes(dir / "picture.bmp", std::vector<std::uint8_t>(3 * page, 1));
    const int fd = open((dir / "picture.bmp").c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    const TFileMapping mapping(fd, 3 * page);
    {
        const TTruncationGuard guard(mapping.Bytes());
        EXPECT_EQ(Sum(mapping.Bytes()), std::uint64_t(3 * page));
        EXPECT_FALSE(guard.Truncated());
    }
    ASSERT_EQ(ftruncate(fd, page), 0);
    {
        const TTruncationGuard guard(mapping.Bytes());
        EXPECT_EQ(Sum(mapping.Bytes()), std::uint64_t(page));
        EXPECT_TRUE(guard.Truncated());
    }
    close(fd);
}

// A bus error outside the guarded bytes still reaches the handler there was before (the system's
// or a sanitizer's), which ends the process.
TEST(TruncationGuard, OtherBusErrorsStillEndTheProcess) {
    TTempDir dir;
    const long page = sysconf(_SC_PAGESIZE);
    WriteBytes(dir / "a.bmp", std::vector<std::uint8_t>(2 * page, 1));
    WriteBytes(dir / "b.bmp", std::vector<std::uint8_t>(2 * page, 1));
    const int a = open((dir / "a.bmp").c_str(), O_RDWR);
    const int b = open((dir / "b.bmp").c_str(), O_RDWR);
    const TFileMapping guarded(a, 2 * page);
    const TFileMapping other(b, 2 * page);
    ASSERT_EQ(ftruncate(b, 0), 0);
    EXPECT_EXIT(
        {
            const TTruncationGuard guard(guarded.Bytes());
            volatile std::uint64_t sum = Sum(other.Bytes());
            (void)sum;
            _exit(0);
        },
        [](int status) { return !WIFEXITED(status) || WEXITSTATUS(status) != 0; }, "");
    close(a);
    close(b);
}

}  // namespace
