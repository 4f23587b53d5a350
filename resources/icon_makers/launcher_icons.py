"""The launcher's tray and program icon: a key cap with a lightning arrow."""
import os
from icolib import *


def launcher(size):
    c = Canvas(size)
    s = size // 16
    c.rect(1 * s, 2 * s, 14 * s, 13 * s, GREY)          # key cap shadow
    c.rect(1 * s, 1 * s, 13 * s, 12 * s, SILVER)         # key cap
    c.frame(1 * s, 1 * s, 13 * s, 12 * s, BLACK)
    c.rect(3 * s, 3 * s, 11 * s, 10 * s, WHITE)          # top face
    # a bolt: the key starts something
    pts = [(8, 3), (7, 4), (6, 5), (5, 6), (6, 6), (7, 6), (8, 6), (7, 7), (6, 8), (5, 9), (4, 10)]
    for (x, y) in pts:
        c.rect(x * s, y * s, x * s + 2 * s - 1, y * s + s - 1, NAVY)
    return c


if __name__ == '__main__':
    write_ico(os.path.join(TREE, 'launcher', 'qztamlo.ico'), [launcher(16), launcher(32)])
