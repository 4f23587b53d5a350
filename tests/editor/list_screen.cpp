#include "list_screen.h"

#include <gtest/gtest.h>

#include "editor_fixture.h"
#include "main_dialog.h"

using namespace harness;

namespace {

// The dialogs' font at 96 DPI as the dialog manager makes it from the
// templates (MS Shell Dlg, 8 points), in a DC of the test.
class DialogFontDc {
public:
    DialogFontDc()
        : dc_(CreateCompatibleDC(nullptr)),
          font_(CreateFontW(-MulDiv(8, 96, 72), 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FF_DONTCARE, L"MS Shell Dlg")),
          oldFont_(SelectObject(dc_, font_)) {}
    ~DialogFontDc() {
        SelectObject(dc_, oldFont_);
        DeleteObject(font_);
        DeleteDC(dc_);
    }
    DialogFontDc(const DialogFontDc&) = delete;
    DialogFontDc& operator=(const DialogFontDc&) = delete;
    HDC dc() const { return dc_; }

private:
    HDC dc_;
    HFONT font_;
    HGDIOBJ oldFont_;
};

}  // namespace

std::vector<DWORD> drawnText(const std::wstring& text, int x, int y, int width, int height, COLORREF colour) {
    DialogFontDc font;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(font.dc(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(font.dc(), bitmap);
    RECT all = {0, 0, width, height};
    FillRect(font.dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(font.dc(), TRANSPARENT);
    SetTextColor(font.dc(), colour);
    TextOutW(font.dc(), x, y, text.c_str(), static_cast<int>(text.size()));
    GdiFlush();
    std::vector<DWORD> pixels(static_cast<DWORD*>(bits), static_cast<DWORD*>(bits) + width * height);
    for (DWORD& pixel : pixels) pixel &= 0x00FFFFFF;
    SelectObject(font.dc(), old);
    DeleteObject(bitmap);
    return pixels;
}

bool showMainDialog(HWND mainDialog) {
    ForegroundWindow dummy;  // makes the switch to the editor a real one
    return waitUntil([&] {
        SetForegroundWindow(mainDialog);
        return GetForegroundWindow() == mainDialog;
    });
}

void expectSecondLine(HWND mainDialog, int index, const std::wstring& text, COLORREF colour) {
    HWND list = GetDlgItem(mainDialog, control::kEntryList);
    RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    pump(300);
    DialogFontDc font;
    EntryItemLayout layout = entryItemLayoutFor(font.dc(), 96, GetSystemMetrics(SM_CXICON));
    RECT row = {};
    SendMessageW(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&row));
    // From the second line's top to the item's bottom, right of the icon.
    RECT area = {row.left + layout.textX, row.top + layout.secondLineY, row.right, row.bottom};
    MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&area), 2);
    const int width = area.right - area.left, height = area.bottom - area.top;
    ASSERT_GT(width, 0);
    ASSERT_GT(height, layout.lineHeight);
    std::vector<DWORD> shown = screenPixels(area);
    EXPECT_EQ(shown, drawnText(text, 0, 0, width, height, colour)) << "the list does not show " << utf8Of(text);
    EXPECT_NE(shown, drawnText(L"", 0, 0, width, height)) << "the list shows no second line";
}
