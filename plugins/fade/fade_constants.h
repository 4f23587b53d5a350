// Fixed names and numbers of the transparency plug-ins Fade40, Fade60, Fade80 and Fade100.
#pragma once

#include <windows.h>

#include "shared_texts.h"  // kErrorCaption

// Opacity out of 255 that Fade40/60/80 set: the percentage in the program's name.
constexpr BYTE kAlpha = FADE_PERCENT * 255 / 100;

// The layered-window function is looked up at run time: systems older than
// layered windows lack it, and the program must still start there to say so.
#ifndef FADE_LAYERED_FUNCTION
#define FADE_LAYERED_FUNCTION "SetLayeredWindowAttributes"
#endif
#ifndef FADE_LAYERED_LIBRARY
#define FADE_LAYERED_LIBRARY "user32.dll"
#endif
// Library that holds the function; the tests build a copy taking it from a
// library of theirs whose function refuses every window.
constexpr wchar_t kLayeredLibrary[] = L"" FADE_LAYERED_LIBRARY;
// Its name (an export name, narrow by nature); the tests build a copy
// asking for one no system has.
constexpr char kLayeredFunction[] = FADE_LAYERED_FUNCTION;

// Colour key passed along with LWA_ALPHA, which leaves it unused.
constexpr COLORREF kNoColourKey = 0;
// Fade100's repaint: the whole window, frame and children, background erased.
constexpr UINT kRepaintFlags = RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME;

// Text of the one warning, shown where the system has no layered windows.
constexpr wchar_t kNoLayeredText[] = L"このＯＳは半透明ウィンドウに対応していません。";
// Its button and icon.
constexpr UINT kNoLayeredStyle = MB_OK | MB_ICONWARNING;
