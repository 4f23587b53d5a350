// The editor's resources as built into qzovxset.exe: both dialog templates
// control by control and the Windows-key icon.
#include <gtest/gtest.h>

#include <windows.h>

#include <iterator>
#include <string>
#include <vector>

#include "harness.h"

namespace {

struct Item {
    DWORD style;
    short x, y, cx, cy;
    DWORD id;
    std::string windowClass;
    std::string text;
};

struct Template {
    DWORD style;
    short x, y, cx, cy;
    std::string title;
    WORD pointSize;
    WORD weight;
    BYTE italic;
    BYTE charset;
    std::string font;
    std::vector<Item> items;
};

std::string narrow(const WCHAR* text) {
    char out[1024] = "";
    WideCharToMultiByte(CP_ACP, 0, text, -1, out, sizeof out, nullptr, nullptr);
    return out;
}

// A name or an ordinal: the predefined control classes come as atoms.
std::string nameOrOrdinal(const WORD*& p) {
    if (*p == 0xFFFF) {
        WORD ordinal = p[1];
        p += 2;
        switch (ordinal) {
        case 0x80: return "Button";
        case 0x81: return "Edit";
        case 0x82: return "Static";
        case 0x83: return "ListBox";
        case 0x85: return "ComboBox";
        default: return "#" + std::to_string(ordinal);
        }
    }
    std::string text = narrow(reinterpret_cast<const WCHAR*>(p));
    while (*p != 0) ++p;
    ++p;
    return text;
}

const WORD* alignToDword(const WORD* p, const BYTE* base) {
    size_t offset = reinterpret_cast<const BYTE*>(p) - base;
    return reinterpret_cast<const WORD*>(base + ((offset + 3) & ~size_t(3)));
}

template <class T>
T take(const WORD*& p) {
    T value;
    CopyMemory(&value, p, sizeof value);
    p += sizeof value / sizeof(WORD);
    return value;
}

Template readTemplate(HMODULE module, int id) {
    Template t{};
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(5));
    EXPECT_NE(found, nullptr) << "dialog " << id;
    if (found == nullptr) return t;
    const BYTE* base = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    const WORD* p = reinterpret_cast<const WORD*>(base);
    EXPECT_EQ(take<WORD>(p), 1) << "extended template";
    EXPECT_EQ(take<WORD>(p), 0xFFFF);
    take<DWORD>(p);  // help id
    EXPECT_EQ(take<DWORD>(p), 0u) << "extended style";
    t.style = take<DWORD>(p);
    WORD count = take<WORD>(p);
    t.x = take<short>(p);
    t.y = take<short>(p);
    t.cx = take<short>(p);
    t.cy = take<short>(p);
    EXPECT_EQ(nameOrOrdinal(p), "") << "menu";
    EXPECT_EQ(nameOrOrdinal(p), "") << "window class";
    t.title = nameOrOrdinal(p);
    t.pointSize = take<WORD>(p);
    t.weight = take<WORD>(p);
    BYTE italicAndCharset[2];
    CopyMemory(italicAndCharset, p++, 2);
    t.italic = italicAndCharset[0];
    t.charset = italicAndCharset[1];
    t.font = nameOrOrdinal(p);
    for (WORD i = 0; i < count; ++i) {
        p = alignToDword(p, base);
        Item item{};
        take<DWORD>(p);  // help id
        EXPECT_EQ(take<DWORD>(p), 0u) << "extended style of item " << i;
        item.style = take<DWORD>(p);
        item.x = take<short>(p);
        item.y = take<short>(p);
        item.cx = take<short>(p);
        item.cy = take<short>(p);
        item.id = take<DWORD>(p);
        item.windowClass = nameOrOrdinal(p);
        item.text = nameOrOrdinal(p);
        WORD extra = take<WORD>(p);
        p = reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(p) + extra);
        t.items.push_back(item);
    }
    return t;
}

class EditorResources : public ::testing::Test {
protected:
    HMODULE module = nullptr;
    void SetUp() override {
        std::string exe = harness::distFolder() + "\\qzovxset.exe";
        module = LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(module, nullptr) << exe;
    }
    void TearDown() override {
        if (module != nullptr) FreeLibrary(module);
    }

    void expectItems(const Template& t, const std::vector<Item>& expected) {
        ASSERT_EQ(t.items.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            const Item& a = t.items[i];
            const Item& e = expected[i];
            SCOPED_TRACE("item " + std::to_string(i) + " " + e.text);
            EXPECT_EQ(a.id, e.id);
            // Class names are case-blind; the resource compiler may store an atom or a name.
            EXPECT_EQ(lstrcmpiA(a.windowClass.c_str(), e.windowClass.c_str()), 0) << a.windowClass;
            EXPECT_EQ(a.text, e.text);
            EXPECT_EQ(a.style, e.style | WS_CHILD | WS_VISIBLE);
            EXPECT_EQ(a.x, e.x);
            EXPECT_EQ(a.y, e.y);
            EXPECT_EQ(a.cx, e.cx);
            EXPECT_EQ(a.cy, e.cy);
        }
    }
};

constexpr DWORD kNone = 0xFFFFFFFF;  // an item without an id

void expectFrame(const Template& t, DWORD style, short cx, short cy, const char* title) {
    EXPECT_EQ(t.style, style);
    EXPECT_EQ(t.x, 0);
    EXPECT_EQ(t.y, 0);
    EXPECT_EQ(t.cx, cx);
    EXPECT_EQ(t.cy, cy);
    EXPECT_EQ(t.title, title);
    EXPECT_EQ(t.pointSize, 8);
    EXPECT_EQ(t.weight, 0);
    EXPECT_EQ(t.italic, 0);
    EXPECT_EQ(t.charset, DEFAULT_CHARSET);
    EXPECT_EQ(t.font, "MS Shell Dlg");
}

TEST_F(EditorResources, MainDialogTemplate) {
    Template t = readTemplate(module, 101);
    expectFrame(t, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | DS_SETFONT | DS_FIXEDSYS, 286,
                224, "Orvex Fenlo 設定");
    expectItems(t, {
        {WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_SORT | LBS_OWNERDRAWVARIABLE | LBS_NOINTEGRALHEIGHT,
         6, 6, 234, 180, 1001, "ListBox", ""},
        {WS_TABSTOP, 246, 108, 36, 24, 1004, "Button", "編集(&E)"},
        {WS_TABSTOP, 246, 135, 36, 24, 1002, "Button", "追加(&A)"},
        {WS_TABSTOP, 246, 162, 36, 24, 1003, "Button", "削除(&D)"},
        {SS_LEFT | WS_GROUP, 6, 192, 156, 24, kNone, "Static",
         "Orvex Fenlo v.1.0\n\tProgrammed by navu\n\thttps://orvex.example/fenlo/"},
        {BS_DEFPUSHBUTTON | WS_TABSTOP, 234, 192, 48, 24, 1005, "Button", "&O.K."},
    });
}

TEST_F(EditorResources, EntryDialogTemplate) {
    Template t = readTemplate(module, 103);
    expectFrame(t, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS, 330, 196, "設定");
    const DWORD edit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
    const DWORD dropDown = WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST;
    const DWORD checkBox = WS_TABSTOP | BS_AUTOCHECKBOX;
    expectItems(t, {
        {SS_LEFT | WS_GROUP, 6, 9, 54, 10, 1014, "Static", "No.xxの設定"},
        {SS_RIGHT | WS_GROUP, 64, 9, 40, 8, kNone, "Static", "キー(&K)："},
        {SS_ICON | SS_REALSIZEIMAGE, 108, 3, 20, 20, kNone, "Static", "#105"},
        {SS_CENTER | WS_GROUP, 130, 9, 10, 10, kNone, "Static", "+"},
        {WS_BORDER | WS_TABSTOP, 142, 8, 76, 12, 1016, "msctls_hotkey32", ""},
        // The switch follows the key in the tab order.
        {checkBox, 226, 9, 50, 10, 1026, "Button", "有効(&N)"},
        {SS_RIGHT | WS_GROUP, 6, 30, 56, 8, kNone, "Static", "タイトル(&T)："},
        {edit, 64, 28, 212, 12, 1017, "Edit", ""},
        {BS_GROUPBOX, 6, 42, 270, 150, 1008, "Button", "動作(&B)："},
        {BS_AUTORADIOBUTTON | WS_GROUP, 14, 52, 132, 10, 1007, "Button", "ファイルの起動(&E)"},
        {BS_AUTORADIOBUTTON, 14, 134, 174, 10, 1012, "Button", "プラグインの実行(&P)"},
        {SS_LEFT | WS_GROUP, 20, 65, 84, 8, kNone, "Static", "ファイル(&F)："},
        {edit, 106, 63, 152, 12, 1009, "Edit", ""},
        {WS_TABSTOP, 258, 63, 14, 12, 1011, "Button", "..."},
        {SS_LEFT | WS_GROUP, 20, 78, 84, 8, kNone, "Static", "ディレクトリ(省略可)(&D)："},
        {edit, 106, 76, 152, 12, 1020, "Edit", ""},
        {WS_TABSTOP, 258, 76, 14, 12, 1021, "Button", "..."},
        {SS_LEFT | WS_GROUP, 20, 91, 84, 8, kNone, "Static", "引数(省略可)(&C)："},
        {edit, 106, 89, 166, 12, 1022, "Edit", ""},
        // The running, window and run-as choices belong to the file: they
        // come after the file's fields and before the plug-in list in the
        // tab order.
        {SS_LEFT | WS_GROUP, 20, 105, 84, 8, kNone, "Static", "起動済みのとき(&S):"},
        {dropDown, 106, 103, 120, 60, 1023, "ComboBox", ""},
        {SS_LEFT | WS_GROUP, 20, 120, 84, 8, kNone, "Static", "ウィンドウ(&W):"},
        {dropDown, 106, 118, 60, 60, 1025, "ComboBox", ""},
        {checkBox, 172, 120, 100, 10, 1024, "Button", "管理者として実行(&R)"},
        {WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 20, 145, 252, 32, 1013, "ListBox",
         ""},
        {SS_LEFT | WS_GROUP, 20, 178, 252, 10, 1018, "Static", ""},
        {BS_DEFPUSHBUTTON | WS_TABSTOP, 282, 176, 42, 16, 1005, "Button", "&O.K."},
    });
}

TEST_F(EditorResources, WindowsKeyIconIs32PixelsThenTheScaledSizesOf256Colours) {
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(105), MAKEINTRESOURCEA(14));
    ASSERT_NE(found, nullptr);
    const BYTE* group = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    WORD count;
    CopyMemory(&count, group + 4, sizeof count);
    // The picture's place grows with the display's scaling: 40 pixels at
    // 125 %, 48 at 150 %; 20 and 24 serve a small font.
    const int sizes[] = {32, 20, 24, 40, 48};
    ASSERT_EQ(size_t(count), std::size(sizes));
    for (size_t i = 0; i < std::size(sizes); ++i) {
        const BYTE* entry = group + 6 + i * 14;  // width, height, colours, reserved, planes, bits ...
        EXPECT_EQ(entry[0], sizes[i]);
        EXPECT_EQ(entry[1], sizes[i]);
        WORD bits;
        CopyMemory(&bits, entry + 6, sizeof bits);
        EXPECT_EQ(bits, 8);
    }
}

}  // namespace
