// The editor at 100 %, 125 %, 150 % and 200 % display scaling, started
// each time at that DPI: its list's items as it measures them, its
// controls inside its dialog, the Windows-key picture, the entry dialog on
// a small screen with its texts whole, and the list as it is drawn at 150 %. The DPI is set the way only Wine takes it, for the
// programs started afterwards (ScreenDpi); the test process itself stays
// at 96 and measures the dialogs' font at the DPI under test itself.
#include "editor_fixture.h"

#include "item_layout_checks.h"
#include "main_dialog.h"

#include <cstdio>
#include <vector>

using namespace harness;

namespace {

struct Scaling {
    DWORD dpi;
    int iconSize;  // the system's large icons at that DPI (SM_CXICON)
};
const Scaling kScalings[] = {{96, 32}, {120, 40}, {144, 48}, {192, 64}};

// The dialogs' font at a DPI as the dialogs make it from their templates
// (MS Shell Dlg, 8 points), selected into a DC of the test.
class DialogFont {
public:
    explicit DialogFont(DWORD dpi)
        : dc_(CreateCompatibleDC(nullptr)),
          font_(CreateFontA(-MulDiv(8, static_cast<int>(dpi), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                            DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                            DEFAULT_PITCH | FF_DONTCARE, "MS Shell Dlg")),
          oldFont_(SelectObject(dc_, font_)) {}
    ~DialogFont() {
        SelectObject(dc_, oldFont_);
        DeleteObject(font_);
        DeleteDC(dc_);
    }
    DialogFont(const DialogFont&) = delete;
    DialogFont& operator=(const DialogFont&) = delete;
    HDC dc() const { return dc_; }
    // The height of a line, which is also the height of 8 dialog units.
    int lineHeight() const {
        TEXTMETRICA metrics;
        GetTextMetricsA(dc_, &metrics);
        return metrics.tmHeight;
    }

private:
    HDC dc_;
    HFONT font_;
    HGDIOBJ oldFont_;
};

// A control's rectangle in its dialog's client coordinates.
RECT placeIn(HWND dialog, HWND control) {
    RECT box;
    GetWindowRect(control, &box);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&box), 2);
    return box;
}

bool inside(const RECT& part, const RECT& whole) {
    RECT both;
    IntersectRect(&both, &part, &whole);
    return EqualRect(&both, &part) != FALSE;
}

RECT itemRect(HWND list, int index) {
    RECT box = {};
    SendMessageA(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&box));
    return box;
}

// The entry dialog's Windows-key picture: its one static icon.
HWND windowsKeyPicture(HWND entryDialog) {
    for (HWND child = GetWindow(entryDialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (className(child) == "Static" && (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) return child;
    }
    return nullptr;
}

// Plug-ins of the product, whose drawn icons reach to their pictures' lower
// edge: an icon drawn too low shows.
class ScaledEditorTest : public EditorTest {
protected:
    void SetUp() override {
        for (const char* plugin : {"Fade60.exe", "Pinfront.exe", "Fade100.exe"}) {
            install(distFolder() + "\\Plugins\\" + plugin, std::string("Plugins\\") + plugin);
        }
        writeSettings(entrySection(1, "F", 0, "Plugins\\Fade60.exe", "半透明") +
                      entrySection(2, "P", 2, "Plugins\\Pinfront.exe", "") +
                      entrySection(3, "Z", 6, "Plugins\\Fade100.exe", "不透明に戻す") + endSection(4));
    }
};

TEST_F(ScaledEditorTest, TheListsItemsAndTheWindowsKeyFollowTheDisplayScaling) {
    for (const Scaling& scaling : kScalings) {
        SCOPED_TRACE(std::to_string(scaling.dpi) + " dpi");
        ScreenDpi screen(scaling.dpi);
        openEditor();
        ASSERT_EQ(entryCount(), 3);
        HWND list = GetDlgItem(mainDialog, control::kEntryList);
        DialogFont font(scaling.dpi);
        // The list is 180 dialog units high: the test's font is the dialog's.
        RECT listBox = placeIn(mainDialog, list);
        ASSERT_EQ(listBox.bottom - listBox.top, MulDiv(180, font.lineHeight(), 8));

        EntryItemLayout layout = entryItemLayoutFor(font.dc(), static_cast<int>(scaling.dpi), scaling.iconSize);
        RECT listClient;
        GetClientRect(list, &listClient);
        expectItemPartsApart(layout, scaling.iconSize, listClient.right);
        // The list keeps each item's height as WM_MEASUREITEM answered it,
        // and the items follow one another without overlapping.
        for (int i = 0; i < entryCount(); ++i) {
            EXPECT_EQ(SendMessageA(list, LB_GETITEMHEIGHT, i, 0), layout.height) << "item " << i;
            RECT item = itemRect(list, i);
            EXPECT_EQ(item.top, i * layout.height) << "item " << i;
            EXPECT_EQ(item.bottom, (i + 1) * layout.height) << "item " << i;
        }

        RECT client;
        GetClientRect(mainDialog, &client);
        for (int id : {control::kEntryList, control::kEdit, control::kAdd, control::kDelete, control::kOk}) {
            EXPECT_TRUE(inside(placeIn(mainDialog, GetDlgItem(mainDialog, id)), client)) << "control " << id;
        }

        // The picture takes the large-icon size, as its place grows.
        HWND entryDialog = openEntryDialog(control::kAdd, 4);
        ASSERT_NE(entryDialog, nullptr);
        HWND picture = windowsKeyPicture(entryDialog);
        ASSERT_NE(picture, nullptr);
        EXPECT_NE(SendMessageA(picture, STM_GETICON, 0, 0), 0);
        RECT pictureBox = placeIn(entryDialog, picture);
        EXPECT_EQ(pictureBox.right - pictureBox.left, scaling.iconSize);
        EXPECT_EQ(pictureBox.bottom - pictureBox.top, scaling.iconSize);
        ASSERT_TRUE(pressEntryOk(entryDialog));
        closeEditor();
    }
}

// The whole of a control's text in the dialogs' font at the DPI under test,
// the room a check box or radio button takes before its text included.
int neededWidth(const DialogFont& font, const std::string& text, bool withBox, DWORD dpi) {
    std::wstring wide = widen(text);
    RECT box = {0, 0, 0, 0};
    // Without DT_NOPREFIX: "&" marks the mnemonic and is not drawn.
    DrawTextW(font.dc(), wide.c_str(), -1, &box, DT_CALCRECT | DT_SINGLELINE);
    // The box is 13 pixels at 96 DPI, and a gap of 3 follows it.
    return box.right + (withBox ? MulDiv(16, static_cast<int>(dpi), 96) : 0);
}

// The size in dialog units that the editor's template of dialog id asks for:
// cx and cy of its DLGTEMPLATEEX header. {0, 0} when it cannot be read.
SIZE templateSize(int id) {
    SIZE size = {0, 0};
    const std::string exe = distFolder() + "\\qzovxset.exe";
    HMODULE module = LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (module == nullptr) return size;
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), reinterpret_cast<LPCSTR>(RT_DIALOG));
    HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
    const BYTE* bytes = loaded != nullptr ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    // Version, signature 0xFFFF, help id, extended style, style, item count,
    // x, y, then cx and cy at bytes 22 and 24.
    if (bytes != nullptr && SizeofResource(module, found) >= 26 &&
        *reinterpret_cast<const WORD*>(bytes + 2) == 0xFFFF) {
        size.cx = *reinterpret_cast<const short*>(bytes + 22);
        size.cy = *reinterpret_cast<const short*>(bytes + 24);
    }
    FreeLibrary(module);
    return size;
}

// Windows' own measures for the entry dialog at 200 % on a Japanese system,
// which Wine shows neither of: its fonts and frames are other sizes.
// The dialog font (MS Shell Dlg through DS_SHELLFONT: MS UI Gothic, 9 points)
// has base units of 6 x 12 pixels at 96 DPI, 12 x 24 at 200 %.
constexpr int kWindowsBaseX200 = 12;
constexpr int kWindowsBaseY200 = 24;
// A captioned dialog frame with the padded border of Windows 10/11 at 200 %:
// caption and both frame edges in height, both edges in width.
constexpr int kWindowsFrameHeight200 = 74;
constexpr int kWindowsFrameWidth200 = 28;
// The entry dialog's id in the editor's resources.
constexpr int kEntryDialogId = 103;

// The entry dialog on a 1024 x 768 screen: at 200 % its whole window fits
// above a taskbar of 48 pixels at that scaling, as Wine draws it and as
// Windows' larger font and frame would, it opens inside the work area, and
// at every scaling each control lies inside it, clear of the others, with
// the whole of its text.
TEST_F(ScaledEditorTest, TheEntryDialogFitsASmallScreenWithEveryTextWhole) {
    RECT workArea;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &workArea, 0));
    for (const Scaling& scaling : kScalings) {
        SCOPED_TRACE(std::to_string(scaling.dpi) + " dpi");
        ScreenDpi screen(scaling.dpi);
        openEditor();
        selectEntry(2);
        HWND entryDialog = openEntryDialog(control::kEdit, 3);
        ASSERT_NE(entryDialog, nullptr);
        RECT frame;
        GetWindowRect(entryDialog, &frame);
        const int width = frame.right - frame.left, height = frame.bottom - frame.top;
        std::printf("entry dialog at %lu dpi: %d x %d\n", scaling.dpi, width, height);
        if (scaling.dpi == 192) {
            EXPECT_LE(width, 1024);
            EXPECT_LE(height, 768 - 2 * 48);
        }
        // The template's size is the dialog's size: nothing enlarges it at
        // run time, so the estimate for Windows below holds for the window.
        // Dialog units to pixels as MapDialogRect converts them, from the
        // base units of the dialog's font (which MapDialogRect cannot be
        // asked for across processes).
        DialogFont font(scaling.dpi);
        const SIZE units = templateSize(kEntryDialogId);
        ASSERT_GT(units.cx, 0);
        const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        SIZE alphabet;
        GetTextExtentPoint32A(font.dc(), kAlphabet, 52, &alphabet);
        const int baseX = (alphabet.cx / 26 + 1) / 2;
        RECT client;
        GetClientRect(entryDialog, &client);
        EXPECT_EQ(client.right, MulDiv(units.cx, baseX, 4));
        EXPECT_EQ(client.bottom, MulDiv(units.cy, font.lineHeight(), 8));
        if (scaling.dpi == 192) {
            const int windowsWidth = MulDiv(units.cx, kWindowsBaseX200, 4) + kWindowsFrameWidth200;
            const int windowsHeight = MulDiv(units.cy, kWindowsBaseY200, 8) + kWindowsFrameHeight200;
            std::printf("entry dialog: %ld x %ld units, about %d x %d pixels on Windows at 200 %%\n", units.cx,
                        units.cy, windowsWidth, windowsHeight);
            EXPECT_LE(windowsWidth, 1024);
            EXPECT_LE(windowsHeight, 768 - 2 * 48);
        }
        EXPECT_TRUE(inside(frame, workArea)) << "placed at " << frame.left << ", " << frame.top;

        struct Placed {
            HWND window;
            RECT box;
        };
        std::vector<Placed> placed;
        for (HWND child = GetWindow(entryDialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
            const std::string kind = className(child);
            const LONG style = GetWindowLongA(child, GWL_STYLE);
            const int id = GetDlgCtrlID(child);
            const std::string text = windowText(child);
            SCOPED_TRACE("control " + std::to_string(id) + " " + kind + " " + text);
            RECT box = placeIn(entryDialog, child);
            EXPECT_TRUE(inside(box, client));
            const LONG buttonType = style & BS_TYPEMASK;
            // The action's frame holds the controls of the action.
            if (kind == "Button" && buttonType == BS_GROUPBOX) continue;
            placed.push_back({child, box});
            const int room = box.right - box.left;
            if (kind == "Static" && (style & SS_TYPEMASK) != SS_ICON && !text.empty()) {
                EXPECT_LE(neededWidth(font, text, false, scaling.dpi), room);
            } else if (kind == "Button" && (buttonType == BS_AUTOCHECKBOX || buttonType == BS_AUTORADIOBUTTON)) {
                EXPECT_LE(neededWidth(font, text, true, scaling.dpi), room);
            } else if (kind == "ComboBox") {
                // Each row beside the drop-down's arrow, as wide as a scroll bar.
                const int arrow = MulDiv(GetSystemMetrics(SM_CXVSCROLL), static_cast<int>(scaling.dpi), 96);
                for (const std::string& row : comboRows(child)) {
                    EXPECT_LE(neededWidth(font, row, false, scaling.dpi) + arrow, room) << row;
                }
            }
        }
        for (size_t a = 0; a < placed.size(); ++a) {
            for (size_t b = a + 1; b < placed.size(); ++b) {
                RECT both;
                EXPECT_FALSE(IntersectRect(&both, &placed[a].box, &placed[b].box))
                    << "controls " << GetDlgCtrlID(placed[a].window) << " and " << GetDlgCtrlID(placed[b].window)
                    << " overlap";
            }
        }
        ASSERT_TRUE(pressEntryOk(entryDialog));
        closeEditor();
    }
}

// The screen's pixels over a window's client area.
class Screenshot {
public:
    explicit Screenshot(HWND window) {
        GetClientRect(window, &area_);
        POINT origin = {0, 0};
        ClientToScreen(window, &origin);
        width_ = area_.right;
        RECT onScreen = {origin.x, origin.y, origin.x + area_.right, origin.y + area_.bottom};
        pixels_ = screenPixels(onScreen);
    }
    const RECT& area() const { return area_; }
    COLORREF at(int x, int y) const {
        DWORD pixel = pixels_[static_cast<size_t>(y) * width_ + x];
        return RGB(pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF);  // the DIB holds 0x00RRGGBB
    }
    // Pixels of box other than colour, and where the first lies.
    int countOther(const RECT& box, COLORREF colour, POINT& first) const {
        int count = 0;
        for (int y = box.top; y < box.bottom; ++y) {
            for (int x = box.left; x < box.right; ++x) {
                if (at(x, y) == colour) continue;
                if (count++ == 0) first = {x, y};
            }
        }
        return count;
    }

private:
    RECT area_;
    int width_ = 0;
    std::vector<DWORD> pixels_;
};

TEST_F(ScaledEditorTest, At150PercentEachItemDrawsOnlyInsideItsOwnRow) {
    ScreenDpi screen(144);
    openEditor();
    ForegroundWindow dummy;  // makes the switch to the editor a real one
    ASSERT_TRUE(waitUntil([&] {
        SetForegroundWindow(mainDialog);
        return GetForegroundWindow() == mainDialog;
    }));
    HWND list = GetDlgItem(mainDialog, control::kEntryList);
    RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    pump(300);
    // Selecting draws the item again on its own, over whatever its
    // neighbours drew: what it draws beyond its row stays visible.
    selectEntry(0);
    pump(300);
    Screenshot shot(list);

    DialogFont font(144);
    EntryItemLayout layout = entryItemLayoutFor(font.dc(), 144, 48);
    const COLORREF selected = RGB(200, 255, 255), unselected = RGB(255, 255, 255);
    int count = entryCount();
    ASSERT_EQ(count, 3);
    RECT row = {};
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE("item " + std::to_string(i));
        row = itemRect(list, i);
        COLORREF background = i == 0 ? selected : unselected;
        // The margins at the top and the bottom of the row hold its background only.
        const RECT margins[] = {{row.left, row.top, row.right, row.top + layout.margin},
                                {row.left, row.bottom - layout.margin, row.right, row.bottom}};
        for (const RECT& band : margins) {
            POINT first = {};
            int strays = shot.countOther(band, background, first);
            EXPECT_EQ(strays, 0) << "drawn pixels in the margin from y " << band.top << " to " << band.bottom
                                 << ", the first at (" << first.x << ", " << first.y << ")";
        }
        // The icon fills its place, down to its lowest and rightmost
        // quarters (the plug-ins' pictures reach there), and the text is there.
        RECT icon = layout.icon;
        OffsetRect(&icon, row.left, row.top);
        const int quarter = (icon.right - icon.left) / 4;
        const RECT iconBottom = {icon.left, icon.bottom - quarter, icon.right, icon.bottom};
        const RECT iconRight = {icon.right - quarter, icon.top, icon.right, icon.bottom};
        RECT text = {row.left + layout.textX, row.top + layout.firstLineY, row.right,
                     row.top + layout.secondLineY + layout.lineHeight};
        POINT first = {};
        EXPECT_GT(shot.countOther(iconBottom, background, first), 0) << "the icon is smaller than its place";
        EXPECT_GT(shot.countOther(iconRight, background, first), 0) << "the icon is smaller than its place";
        EXPECT_GT(shot.countOther(text, background, first), 0) << "no text";
    }
    // Below the last item only the list's own background.
    RECT below = {0, row.bottom, shot.area().right, shot.area().bottom};
    ASSERT_FALSE(IsRectEmpty(&below));
    POINT first = {};
    int strays = shot.countOther(below, GetSysColor(COLOR_WINDOW), first);
    EXPECT_EQ(strays, 0) << "drawn pixels below the last item, the first at (" << first.x << ", " << first.y << ")";
    closeEditor();
}

}  // namespace
