// Icon ownership in the entry table: each icon is destroyed exactly once,
// and no slot is left holding one that is gone. The default entries and
// the delivered plug-ins they name.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "entry_table.h"
#include "harness.h"
#include "plugin_catalogue.h"

namespace {

bool alive(HICON icon) {
    ICONINFO info;
    if (!GetIconInfo(icon, &info)) return false;
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return true;
}

// A file with icons of its own, so every extraction makes a new icon.
std::wstring iconFile() {
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    return std::wstring(system) + L"\\shell32.dll";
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

// An icon drawn size pixels square on white, as 32-bit pixels.
std::vector<DWORD> pixelsOf(HICON icon, int size) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size;
    info.bmiHeader.biHeight = -size;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all = {0, 0, size, size};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    GdiFlush();
    std::vector<DWORD> pixels(static_cast<DWORD*>(bits), static_cast<DWORD*>(bits) + size * size);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
}

TEST(DefaultEntries, TheCatalogueListsTheDefaultEntriesPluginsWithTheirTexts) {
    pluginCatalogue.clear();
    scanPlugins(harness::widen(harness::distFolder() + "\\").c_str());
    const struct {
        const wchar_t* path;
        const wchar_t* name;
        const wchar_t* version;
    } cases[] = {{L"Plugins\\Settings.exe", L"設定ダイアログ", L"Settings v.1.0\r\n\tProgrammed by navu"},
                 {L"Plugins\\Assistant.exe", L"アシスタントウィンドウの表示", L"Assistant v.1.0\r\n\tProgrammed by navu"}};
    for (const auto& c : cases) {
        auto record = std::find_if(pluginCatalogue.begin(), pluginCatalogue.end(),
                                   [&](const PluginRecord& r) { return r.path == c.path; });
        ASSERT_NE(record, pluginCatalogue.end()) << harness::utf8Of(c.path);
        EXPECT_EQ(record->name, c.name);
        EXPECT_EQ(record->version, c.version);
    }
    pluginCatalogue.clear();
}

TEST(DefaultEntries, ThePluginEntriesShowTheIconsOfTheDeliveredPlugins) {
    lstrcpyW(editorFolder, harness::widen(harness::distFolder() + "\\").c_str());
    setDefaultEntries();
    const struct {
        int slot;
        const char* plugin;
    } cases[] = {{2, "Settings"}, {3, "Assistant"}};
    for (const auto& c : cases) {
        std::string path = harness::distFolder() + "\\Plugins\\" + c.plugin + ".exe";
        HICON own = nullptr;
        ASSERT_EQ(ExtractIconExA(path.c_str(), 0, &own, nullptr, 1), 1u) << path;
        EXPECT_EQ(pixelsOf(entryTable[c.slot].icon.handle, 32), pixelsOf(own, 32)) << c.plugin;
        EXPECT_NE(pixelsOf(entryTable[c.slot].icon.handle, 32), pixelsOf(LoadIconA(nullptr, IDI_APPLICATION), 32))
            << c.plugin << " shows the stand-in of a missing file";
        DestroyIcon(own);
    }
    releaseAllIcons();
    for (Entry& entry : entryTable) clearSlot(entry);
    tableChanged = false;
}

}  // namespace
