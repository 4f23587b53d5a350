"""The editor's icons: its program icon (a key cap over a list of entries)
and the Windows-key picture shown in front of the hotkey field (icon 105)."""
import os
from icolib import *


def editor(size):
    c = Canvas(size)
    s = size // 16
    c.rect(2 * s, 1 * s, 13 * s, 14 * s, WHITE)          # the list sheet
    c.frame(2 * s, 1 * s, 13 * s, 14 * s, BLACK)
    for row in (3, 6, 9, 12):                            # one line per entry
        c.rect(4 * s, row * s, 11 * s, row * s + s - 1, NAVY if row == 3 else GREY)
    c.rect(8 * s, 8 * s, 15 * s, 15 * s, GREY)           # key cap shadow
    c.rect(7 * s, 7 * s, 14 * s, 14 * s, SILVER)         # key cap on top
    c.frame(7 * s, 7 * s, 14 * s, 14 * s, BLACK)
    c.rect(9 * s, 9 * s, 12 * s, 12 * s, TEAL)           # its face
    return c


def windows_key():
    c = Canvas(32)
    c.rect(3, 4, 30, 30, GREY)                           # shadow
    c.rect(1, 2, 28, 28, SILVER)                         # key cap
    c.frame(1, 2, 28, 28, BLACK)
    c.rect(4, 5, 25, 25, WHITE)                          # top face
    c.frame(4, 5, 25, 25, GREY)
    c.rect(8, 9, 14, 15, RED)                            # the four panes of the logo
    c.rect(16, 9, 22, 15, LIME)
    c.rect(8, 17, 14, 23, BLUE)
    c.rect(16, 17, 22, 23, YELLOW)
    return c


if __name__ == '__main__':
    write_ico(os.path.join(TREE, 'editor', 'qzovxset.ico'), [editor(16), editor(32)])
    write_ico(os.path.join(TREE, 'editor', 'winkey.ico'), [windows_key()], bpp=8)
