// The launcher's resources read from the built file as a data module:
// the tray menu, the icon group and the version block.
#include <windows.h>
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "harness.h"

namespace {

class LauncherResources : public ::testing::Test {
protected:
    HMODULE module = LoadLibraryExA((harness::distFolder() + "\\qztamlo.exe").c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE);
    void SetUp() override { ASSERT_NE(module, nullptr); }
    void TearDown() override { FreeLibrary(module); }
};

TEST_F(LauncherResources, TrayMenuIsOneExtendedPopupWithTheFourItemsInOrder) {
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(10000), MAKEINTRESOURCEA(4) /* RT_MENU */);
    ASSERT_NE(found, nullptr);
    auto words = static_cast<const WORD*>(LockResource(LoadResource(module, found)));
    EXPECT_EQ(words[0], 1) << "extended menu template";

    HMENU menu = LoadMenuA(module, MAKEINTRESOURCEA(10000));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(GetMenuItemCount(menu), 1);
    MENUITEMINFOA popup = {};
    popup.cbSize = sizeof popup;
    popup.fMask = MIIM_ID | MIIM_SUBMENU;
    ASSERT_TRUE(GetMenuItemInfoA(menu, 0, TRUE, &popup));
    EXPECT_EQ(popup.wID, 10001u);
    char popupText[64] = "";
    GetMenuStringA(menu, 0, popupText, sizeof popupText, MF_BYPOSITION);
    EXPECT_STREQ(popupText, "ポップアップ");

    struct Item {
        UINT id;
        const char* text;  // null: the separator
    } items[] = {{10002, "設定(&S)"}, {10003, "バージョン情報(&A)..."}, {10004, nullptr}, {10005, "終了(&X)"}};
    ASSERT_EQ(GetMenuItemCount(popup.hSubMenu), 4);
    for (int i = 0; i < 4; ++i) {
        MENUITEMINFOA item = {};
        item.cbSize = sizeof item;
        item.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE;
        ASSERT_TRUE(GetMenuItemInfoA(popup.hSubMenu, i, TRUE, &item));
        EXPECT_EQ(item.wID, items[i].id);
        EXPECT_EQ(item.fState & (MFS_DEFAULT | MFS_CHECKED | MFS_DISABLED), 0u) << items[i].id;
        if (items[i].text == nullptr) {
            EXPECT_TRUE(item.fType & MFT_SEPARATOR);
            continue;
        }
        char text[64] = "";
        GetMenuStringA(popup.hSubMenu, i, text, sizeof text, MF_BYPOSITION);
        EXPECT_STREQ(text, items[i].text);
    }
    DestroyMenu(menu);
}

TEST_F(LauncherResources, IconGroupOneHoldsSixteenAndThirtyTwoPixelsThenTheScaledSizesInSixteenColours) {
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */);
    ASSERT_NE(found, nullptr);
    auto bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    auto count = *reinterpret_cast<const WORD*>(bytes + 4);
    // Each directory entry: width, height, colour count, reserved, planes, bits, size, id.
    // The tray takes the small-icon size of the display's scaling: 20 at
    // 125 %, 24 at 150 %, 32 at 200 %; 40 and 48 are the large ones.
    const int sizes[] = {16, 32, 20, 24, 40, 48};
    ASSERT_EQ(size_t(count), std::size(sizes));
    for (size_t i = 0; i < std::size(sizes); ++i) {
        const BYTE* entry = bytes + 6 + i * 14;
        EXPECT_EQ(entry[0], sizes[i]);
        EXPECT_EQ(entry[1], sizes[i]);
        EXPECT_EQ(entry[2], 16) << "colours";
    }
}

std::string versionValue(const BYTE* block, const char* name) {
    char* value = nullptr;
    UINT length = 0;
    std::string path = std::string("\\StringFileInfo\\041103a4\\") + name;
    if (!VerQueryValueA(block, path.c_str(), reinterpret_cast<void**>(&value), &length)) return "(missing)";
    return value;
}

TEST_F(LauncherResources, VersionBlockIsJapaneseWithCodePage932) {
    std::string path = harness::distFolder() + "\\qztamlo.exe";
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
    ASSERT_GT(size, 0u);
    std::string block(size, '\0');
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, &block[0]));
    auto data = reinterpret_cast<const BYTE*>(block.data());
    WORD* translation = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(data, "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length));
    EXPECT_EQ(translation[0], 1041);
    EXPECT_EQ(translation[1], 932);
    EXPECT_EQ(versionValue(data, "FileVersion"), "1.0");
    EXPECT_EQ(versionValue(data, "ProductVersion"), "1.0");
    EXPECT_EQ(versionValue(data, "FileDescription"), "Orvex Fenlo");
    EXPECT_EQ(versionValue(data, "OriginalFilename"), "qztamlo.exe");
}

}  // namespace
