"""The plug-ins' icons: 32x32 in 16 colours (Dimwell also 16x16), then the
scaled sizes.

Fade40/60/80/100, Pinfront, Settings and Assistant share one window
picture; the Fade icons show their opacity as a number and a checkered
(see-through) part whose width is the share of the window that lets the
background through. Each picture is
designed on 32 pixels (Dimwell's small one on 16) and drawn at every size
from that design.
"""
import os
from icolib import *


def window_picture(size):
    c = Canvas(size)
    u = scale(size, 32)
    c.area(u, 2, 4, 30, 29, GREY)          # shadow
    c.outline(u, 1, 3, 29, 28, BLACK)
    c.area(u, 2, 4, 28, 8, NAVY)           # title bar
    c.area(u, 4, 6, 13, 6, WHITE)          # its caption text
    c.area(u, 23, 5, 27, 7, SILVER)        # caption button
    c.outline(u, 23, 5, 27, 7, BLACK)
    c.area(u, 2, 9, 28, 27, WHITE)         # client area, 27 pixels wide
    return c, u


def fade(percent, size):
    c, u = window_picture(size)
    width = 27 * (100 - percent) // 100
    c.checker(29 - width, 9, 28, 27, SILVER, GREY, at=u)
    digits = str(percent)
    c.area(u, 3, 12, 3 + 8 * len(digits), 23, WHITE)   # keeps the number readable
    c.text(5, 13, digits, MAROON, scale=2, at=u)
    return c


def fade_plain(size):
    return window_picture(size)[0]


def pinfront(size):
    c, u = window_picture(size)
    c.text(5, 14, 'top', RED, scale=2, at=u)
    return c


def sun(c, u, cx, cy, r, ray):
    """A yellow disc with eight rays of length ray beyond a gap of one pixel."""
    c.disc(u(cx), u(cy), u(r), YELLOW)
    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1), (1, 1), (1, -1), (-1, 1), (-1, -1)):
        for k in range(ray):
            d = r + 2 + k if dx == 0 or dy == 0 else (r + 2 + k) * 7 // 10
            c.area(u, cx + dx * d, cy + dy * d, cx + dx * d, cy + dy * d, YELLOW)


def dimwell(size):
    c = Canvas(size)
    if size >= 32:
        u = scale(size, 32)
        c.area(u, 2, 2, 29, 23, SILVER)      # monitor casing
        c.outline(u, 2, 2, 29, 23, BLACK)
        c.area(u, 5, 5, 26, 19, NAVY)        # screen
        c.outline(u, 4, 4, 27, 20, GREY)
        sun(c, u, 15, 12, 3, 2)
        c.area(u, 13, 24, 18, 26, GREY)      # stand
        c.area(u, 7, 27, 24, 29, SILVER)     # base
        c.outline(u, 7, 27, 24, 29, BLACK)
    else:
        u = scale(size, 16)
        c.area(u, 1, 1, 14, 11, SILVER)
        c.outline(u, 1, 1, 14, 11, BLACK)
        c.area(u, 3, 3, 12, 9, NAVY)
        c.disc(u(7), u(6), u(1), YELLOW)
        for (x, y) in ((7, 3), (7, 9), (4, 6), (10, 6), (5, 4), (9, 4), (5, 8), (9, 8)):
            c.area(u, x, y, x, y, YELLOW)
        c.area(u, 6, 12, 9, 12, GREY)
        c.area(u, 3, 13, 12, 14, SILVER)
        c.outline(u, 3, 13, 12, 14, BLACK)
    return c


def settings(size):
    """The window picture with three sliders: the settings."""
    c, u = window_picture(size)
    for y, knob in ((12, 9), (17, 19), (22, 13)):
        c.area(u, 5, y, 25, y + 1, GREY)              # slider track
        c.area(u, knob, y - 2, knob + 3, y + 3, BLUE)  # its knob
        c.outline(u, knob, y - 2, knob + 3, y + 3, NAVY)
    return c


def assistant(size):
    """The window picture holding a list: a small icon and a line per row."""
    c, u = window_picture(size)
    for y, colour, length in ((11, RED, 22), (16, GREEN, 18), (21, BLUE, 24)):
        c.area(u, 4, y, 7, y + 3, colour)              # the row's icon
        c.area(u, 10, y + 1, length, y + 2, BLACK)     # its text
    return c


if __name__ == '__main__':
    sizes = (32,) + SCALED_SIZES
    for percent in (40, 60, 80):
        write_ico(os.path.join(TREE, 'plugins', 'fade', 'fade%d.ico' % percent), [fade(percent, n) for n in sizes])
    write_ico(os.path.join(TREE, 'plugins', 'fade', 'fade100.ico'), [fade_plain(n) for n in sizes])
    write_ico(os.path.join(TREE, 'plugins', 'pinfront', 'pinfront.ico'), [pinfront(n) for n in sizes])
    write_ico(os.path.join(TREE, 'plugins', 'dimwell', 'dimwell.ico'), [dimwell(n) for n in (16,) + sizes])
    write_ico(os.path.join(TREE, 'plugins', 'settings', 'settings.ico'), [settings(n) for n in sizes])
    write_ico(os.path.join(TREE, 'plugins', 'assistant', 'assistant.ico'), [assistant(n) for n in sizes])
