"""The editor's icons: its program icon (a key cap over a list of entries)
and the Windows-key picture shown in front of the hotkey field (icon 105)."""
import os
from icolib import *


def editor(size):
    c = Canvas(size)
    u = scale(size, 16)
    c.rect(u(2), u(1), u(13), u(14), WHITE)              # the list sheet
    c.frame(u(2), u(1), u(13), u(14), BLACK)
    for row in (3, 6, 9, 12):                            # one line per entry
        c.rect(u(4), u(row), u(11), u(row + 1) - 1, NAVY if row == 3 else GREY)
    c.rect(u(8), u(8), u(15), u(15), GREY)               # key cap shadow
    c.rect(u(7), u(7), u(14), u(14), SILVER)             # key cap on top
    c.frame(u(7), u(7), u(14), u(14), BLACK)
    c.rect(u(9), u(9), u(12), u(12), TEAL)               # its face
    return c


def windows_key(size):
    c = Canvas(size)
    u = scale(size, 32)
    c.area(u, 3, 4, 30, 30, GREY)                    # shadow
    c.area(u, 1, 2, 28, 28, SILVER)                  # key cap
    c.outline(u, 1, 2, 28, 28, BLACK)
    c.area(u, 4, 5, 25, 25, WHITE)                   # top face
    c.outline(u, 4, 5, 25, 25, GREY)
    c.area(u, 8, 9, 14, 15, RED)                     # the four panes of the logo
    c.area(u, 16, 9, 22, 15, LIME)
    c.area(u, 8, 17, 14, 23, BLUE)
    c.area(u, 16, 17, 22, 23, YELLOW)
    return c


if __name__ == '__main__':
    write_ico(os.path.join(TREE, 'editor', 'qzovxset.ico'), [editor(n) for n in (16, 32) + SCALED_SIZES])
    write_ico(os.path.join(TREE, 'editor', 'winkey.ico'), [windows_key(n) for n in (32,) + SCALED_SIZES], bpp=8)
