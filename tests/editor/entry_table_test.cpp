// Icon ownership in the entry table: each icon is destroyed exactly once,
// and no slot is left holding one that is gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry_table.h"

namespace {

bool alive(HICON icon) {
    ICONINFO info;
    if (!GetIconInfo(icon, &info)) return false;
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return true;
}

// A file with icons of its own, so every extraction makes a new icon.
std::string iconFile() {
    char system[MAX_PATH];
    GetSystemDirectoryA(system, MAX_PATH);
    return std::string(system) + "\\shell32.dll";
}

class EntryIcons : public ::testing::Test {
protected:
    void SetUp() override {
        for (Entry& entry : entryTable) {
            clearSlot(entry);
            entry.icon.handle = nullptr;
        }
        for (int i = 0; i < 4; ++i) {
            entryTable[i].key = 'A' + i;
            entryTable[i].file = iconFile();
            entryTable[i].icon.extract(entryTable[i].file.c_str(), 0, 1);
            ASSERT_TRUE(alive(entryTable[i].icon.handle)) << i;
        }
    }
    void TearDown() override { releaseAllIcons(); }
};

TEST_F(EntryIcons, RenewingReleasesTheIconHeldBefore) {
    HICON old = entryTable[1].icon.handle;
    renewIcon(entryTable[1]);
    EXPECT_TRUE(alive(entryTable[1].icon.handle));
    EXPECT_NE(entryTable[1].icon.handle, old);
    EXPECT_FALSE(alive(old)) << "the replaced icon was leaked";
}

TEST_F(EntryIcons, DeleteGivesEveryMovedEntryAnIconOfItsOwn) {
    std::vector<HICON> old;
    for (int i = 0; i < 4; ++i) old.push_back(entryTable[i].icon.handle);
    deleteEntry(0);
    EXPECT_EQ(findFreeSlot(), 3);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(alive(old[i])) << "icon of old slot " << i << " leaked";
    for (int i = 0; i < kMaxEntries - 1; ++i) {
        EXPECT_TRUE(alive(entryTable[i].icon.handle)) << "slot " << i << " holds a destroyed icon";
        for (int j = 0; j < i; ++j) {
            if (entryTable[j].icon.handle == entryTable[i].icon.handle) {
                // Only the system's shared stock icon may appear twice.
                EXPECT_EQ(entryTable[i].icon.handle, LoadIconA(nullptr, IDI_APPLICATION)) << i << " and " << j;
            }
        }
    }
}

}  // namespace
