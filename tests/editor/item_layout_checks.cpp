#include "item_layout_checks.h"

#include <gtest/gtest.h>

#include <string>

namespace {
struct Part {
    const char* name;
    RECT box;
};

std::string describe(const RECT& box) {
    return "(" + std::to_string(box.left) + ", " + std::to_string(box.top) + ")-(" + std::to_string(box.right) + ", " +
           std::to_string(box.bottom) + ")";
}
}  // namespace

void expectItemPartsApart(const EntryItemLayout& layout, int iconSize, int width) {
    ASSERT_GT(layout.margin, 0);
    EXPECT_EQ(layout.icon.right - layout.icon.left, iconSize);
    EXPECT_EQ(layout.icon.bottom - layout.icon.top, iconSize);
    const int firstBottom = layout.firstLineY + layout.lineHeight;
    const int secondBottom = layout.secondLineY + layout.lineHeight;
    // The key text and the second line run on to the item's right edge.
    const Part parts[] = {
        {"icon", layout.icon},
        {"number", {layout.textX, layout.firstLineY, layout.numberRight, firstBottom}},
        {"key", {layout.keyX, layout.firstLineY, width, firstBottom}},
        {"second line", {layout.textX, layout.secondLineY, width, secondBottom}},
    };
    // The margins stay free at the top and the bottom: nothing reaches the
    // item above or below, and the item is as tall as the icon and the two
    // lines with their margins.
    const RECT inside = {layout.margin, layout.margin, width, layout.height - layout.margin};
    for (const Part& part : parts) {
        RECT both;
        IntersectRect(&both, &part.box, &inside);
        EXPECT_TRUE(EqualRect(&both, &part.box)) << part.name << " " << describe(part.box) << " leaves "
                                                 << describe(inside);
        EXPECT_FALSE(IsRectEmpty(&part.box)) << part.name;
    }
    for (const Part& a : parts) {
        for (const Part* b = &a + 1; b != std::end(parts); ++b) {
            RECT both;
            EXPECT_FALSE(IntersectRect(&both, &a.box, &b->box))
                << a.name << " " << describe(a.box) << " overlaps " << b->name << " " << describe(b->box);
        }
    }
}
