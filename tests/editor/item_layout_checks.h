// What every layout of an entry-list item must give, whatever the DPI, the
// icons and the font: each part inside the item and clear of its margins,
// no part over another.
#pragma once

#include "main_dialog.h"

// Checks layout for icons iconSize pixels wide in an item width pixels wide.
void expectItemPartsApart(const EntryItemLayout& layout, int iconSize, int width);
