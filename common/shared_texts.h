// Texts that more than one program shows, spelt once.
#pragma once

// Caption of every error box.
constexpr char kErrorCaption[] = "エラー";
