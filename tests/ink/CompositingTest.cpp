// Transparent pixels onto the background, in the integers every run gives the same.
#include "core/ink/Compositing.h"

#include <gtest/gtest.h>

#include <ios>

namespace {

TEST(Compositing, FollowsTheIntegerFormula) {
    const struct {
        std::uint32_t argb, background, expected;
    } cases[] = {
        {0xFF123456, 0x00FFFFFF, 0x123456},  // opaque stays
        {0x00123456, 0x00FFFFFF, 0xFFFFFF},  // transparent is the background
        {0x00123456, 0x00000000, 0x000000},
        // (0 * 128 + 255 * 127 + 127) / 255 = 127; (200 * 128 + 127) / 255 = 100
        {0x80000000, 0x00FFFFFF, 0x7F7F7F},
        {0x80C8C8C8, 0x00000000, 0x646464},
        {0x01FF0000, 0x00000000, 0x010000},  // (255 + 127) / 255 = 1
        // Alpha 254 is not opaque: (255 * 1 + 127) / 255 = 1 of the white shows through, and
        // (255 * 254 + 127) / 255 = 254 of white ink on black.
        {0xFE000000, 0x00FFFFFF, 0x010101},
        {0xFEFFFFFF, 0x00000000, 0xFEFEFE},
        // 127 / 255 rounds down with + 127 (254 / 255 = 0); + 128 would make it 1.
        {0x7F000001, 0x00000000, 0x000000},
        {0x01007F00, 0x00000000, 0x000000},
        // 128 / 255 rounds up: (128 + 127) / 255 = 1, where cutting off would give 0.
        {0x80000001, 0x00000000, 0x000001},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Composited(c.argb, c.background), c.expected) << std::hex << c.argb;
}

}  // namespace
