// What a module shows of its memory under each init sequence, held to the README's table of
// which --turn/--mirror suit which init.
#include <gtest/gtest.h>

#include "core/Packing.h"
#include "core/PanelPicture.h"

namespace {

// An asymmetric drawing: an L in the top-left corner and a dot near the right edge.
TInkGrid Drawing() {
    TInkGrid grid(16, 8);
    for (int y = 0; y < 5; ++y) grid.Set(1, y, true);
    for (int x = 1; x < 4; ++x) grid.Set(x, 4, true);
    grid.Set(14, 6, true);
    return grid;
}

TEST(PanelInit, EachInitShowsUprightWhatItsTableRowPacks) {
    const struct {
        const char* name;
        TPanelInit init;
        int turn;
        bool mirror;
    } table[] = {
        {"A1C8", TPanelInit::A1C8, 0, false},
        {"a0c0", TPanelInit::A0C0, 180, false},
        {"A0C8", TPanelInit::A0C8, 0, true},
        {"A1C0", TPanelInit::A1C0, 180, true},
    };
    const TInkGrid picture = Drawing();
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(PanelInitNamed(row.name), row.init);
        TPacking packing;
        packing.width = 16, packing.height = 8, packing.turn = row.turn,
        packing.mirror = row.mirror;
        const TInkGrid memoryOrder = PanelGrid(picture, packing);
        EXPECT_EQ(ShownWithInit(memoryOrder, row.init), picture);
    }
    EXPECT_EQ(PanelInitNamed("A2C8"), std::nullopt);
    EXPECT_EQ(PanelInitNamed(""), std::nullopt);
}

}  // namespace
