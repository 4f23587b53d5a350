"""The plug-ins' icons: 32x32 in 16 colours (Dimwell also 16x16).

Fade40/60/80/100 and Pinfront share one window picture; the Fade icons show
their opacity as a number and a checkered (see-through) part whose width is
the share of the window that lets the background through.
"""
import os
from icolib import *


def window_picture():
    c = Canvas(32)
    c.rect(2, 4, 30, 29, GREY)            # shadow
    c.frame(1, 3, 29, 28, BLACK)
    c.rect(2, 4, 28, 8, NAVY)             # title bar
    c.rect(4, 6, 13, 6, WHITE)            # its caption text
    c.rect(23, 5, 27, 7, SILVER)          # caption button
    c.frame(23, 5, 27, 7, BLACK)
    c.rect(2, 9, 28, 27, WHITE)           # client area, 27 pixels wide
    return c


def fade(percent):
    c = window_picture()
    width = 27 * (100 - percent) // 100
    c.checker(29 - width, 9, 28, 27, SILVER, GREY)
    digits = str(percent)
    c.rect(3, 12, 3 + 8 * len(digits), 23, WHITE)   # keeps the number readable
    c.text(5, 13, digits, MAROON, scale=2)
    return c


def fade_plain():
    return window_picture()


def pinfront():
    c = window_picture()
    c.text(5, 14, 'top', RED, scale=2)
    return c


def sun(c, cx, cy, r, ray):
    """A yellow disc with eight rays of length ray beyond a gap of one pixel."""
    c.disc(cx, cy, r, YELLOW)
    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1), (1, 1), (1, -1), (-1, 1), (-1, -1)):
        for k in range(ray):
            d = r + 2 + k if dx == 0 or dy == 0 else (r + 2 + k) * 7 // 10
            c.set(cx + dx * d, cy + dy * d, YELLOW)


def dimwell(size):
    c = Canvas(size)
    if size == 32:
        c.rect(2, 2, 29, 23, SILVER)      # monitor casing
        c.frame(2, 2, 29, 23, BLACK)
        c.rect(5, 5, 26, 19, NAVY)        # screen
        c.frame(4, 4, 27, 20, GREY)
        sun(c, 15, 12, 3, 2)
        c.rect(13, 24, 18, 26, GREY)      # stand
        c.rect(7, 27, 24, 29, SILVER)     # base
        c.frame(7, 27, 24, 29, BLACK)
    else:
        c.rect(1, 1, 14, 11, SILVER)
        c.frame(1, 1, 14, 11, BLACK)
        c.rect(3, 3, 12, 9, NAVY)
        c.disc(7, 6, 1, YELLOW)
        for (x, y) in ((7, 3), (7, 9), (4, 6), (10, 6), (5, 4), (9, 4), (5, 8), (9, 8)):
            c.set(x, y, YELLOW)
        c.rect(6, 12, 9, 12, GREY)
        c.rect(3, 13, 12, 14, SILVER)
        c.frame(3, 13, 12, 14, BLACK)
    return c


if __name__ == '__main__':
    for percent in (40, 60, 80):
        write_ico(os.path.join(TREE, 'plugins', 'fade', 'fade%d.ico' % percent), [fade(percent)])
    write_ico(os.path.join(TREE, 'plugins', 'fade', 'fade100.ico'), [fade_plain()])
    write_ico(os.path.join(TREE, 'plugins', 'pinfront', 'pinfront.ico'), [pinfront()])
    write_ico(os.path.join(TREE, 'plugins', 'dimwell', 'dimwell.ico'), [dimwell(16), dimwell(32)])
