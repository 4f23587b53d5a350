"""Tiny drawing kit for the product's icons: draw on a palette canvas, write .ico.

Icons are drawn in code so they can be made again byte for byte:
run the icon scripts in this folder (python3 launcher_icons.py, ...). Each
writes its icons beside the code of the program that carries them.
"""
import os
import struct

# The top folder of the source tree.
TREE = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))

# The standard 16-colour Windows palette (index -> RGB).
PALETTE16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER = range(8)
GREY, RED, LIME, YELLOW, BLUE, FUCHSIA, AQUA, WHITE = range(8, 16)
CLEAR = None  # transparent pixel

# 3x5 digits and a few letters, rows top to bottom.
GLYPHS = {
    '0': ["###", "#.#", "#.#", "#.#", "###"],
    '1': [".#.", "##.", ".#.", ".#.", "###"],
    '2': ["###", "..#", "###", "#..", "###"],
    '3': ["###", "..#", "###", "..#", "###"],
    '4': ["#.#", "#.#", "###", "..#", "..#"],
    '5': ["###", "#..", "###", "..#", "###"],
    '6': ["###", "#..", "###", "#.#", "###"],
    '7': ["###", "..#", "..#", "..#", "..#"],
    '8': ["###", "#.#", "###", "#.#", "###"],
    '9': ["###", "#.#", "###", "..#", "###"],
    't': [".#.", "###", ".#.", ".#.", ".##"],
    'o': ["...", "###", "#.#", "#.#", "###"],
    'p': ["...", "###", "#.#", "###", "#.."],
}


# Sizes every icon gains after its own first images: the small icons of
# 125 % and 150 % display scaling (20, 24) and the large ones (40, 48). The
# small icon of 200 % is 32 pixels, which every icon has already.
SCALED_SIZES = (20, 24, 40, 48)


def scale(size, design):
    """Maps a coordinate of a picture designed design pixels wide onto a
    picture size pixels wide, rounded to the nearest pixel. At the design
    size (and at whole multiples of it) every coordinate maps exactly."""
    return lambda v: (2 * v * size + design) // (2 * design)


class Canvas:
    def __init__(self, size):
        self.size = size
        self.px = [[CLEAR] * size for _ in range(size)]

    def set(self, x, y, colour):
        if 0 <= x < self.size and 0 <= y < self.size:
            self.px[y][x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        """Filled rectangle, corners inclusive."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, colour)

    def frame(self, x0, y0, x1, y1, colour):
        """Rectangle outline, corners inclusive."""
        for x in range(x0, x1 + 1):
            self.set(x, y0, colour)
            self.set(x, y1, colour)
        for y in range(y0, y1 + 1):
            self.set(x0, y, colour)
            self.set(x1, y, colour)

    def area(self, at, x0, y0, x1, y1, colour):
        """Filled rectangle of design pixels, corners inclusive, mapped by at
        (see scale()) onto the canvas pixels that cover it."""
        self.rect(at(x0), at(y0), at(x1 + 1) - 1, at(y1 + 1) - 1, colour)

    def outline(self, at, x0, y0, x1, y1, colour):
        """Rectangle outline of design pixels, as area() maps them."""
        self.frame(at(x0), at(y0), at(x1 + 1) - 1, at(y1 + 1) - 1, colour)

    def checker(self, x0, y0, x1, y1, a, b, cell=2, at=lambda v: v):
        """Squares of cell design pixels in two colours, mapped by at."""
        for y in range(y0, y1 + 1, cell):
            for x in range(x0, x1 + 1, cell):
                colour = a if ((x - x0) // cell + (y - y0) // cell) % 2 == 0 else b
                self.area(at, x, y, min(x + cell - 1, x1), min(y + cell - 1, y1), colour)

    def text(self, x, y, s, colour, scale=1, at=lambda v: v):
        """Text in the 3x5 glyphs, each glyph pixel scale design pixels wide;
        at maps design pixels onto this canvas (see scale())."""
        for ch in s:
            glyph = GLYPHS[ch]
            for gy, row in enumerate(glyph):
                for gx, c in enumerate(row):
                    if c == '#':
                        x0, y0 = x + gx * scale, y + gy * scale
                        self.area(at, x0, y0, x0 + scale - 1, y0 + scale - 1, colour)
            x += (len(glyph[0]) + 1) * scale

    def disc(self, cx, cy, r, colour):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.set(x, y, colour)


def _image(canvas, bpp):
    n = canvas.size
    colours = 16 if bpp == 4 else 256
    palette = PALETTE16 + [(0, 0, 0)] * (colours - 16)
    header = struct.pack('<IiiHHIIiiII', 40, n, n * 2, 1, bpp, 0, 0, 0, 0, colours, 0)
    pal = b''.join(struct.pack('BBBB', b, g, r, 0) for (r, g, b) in palette)
    xor_stride = ((n * bpp + 31) // 32) * 4
    and_stride = ((n + 31) // 32) * 4
    xor = b''
    mask = b''
    for y in reversed(range(n)):
        row = canvas.px[y]
        if bpp == 4:
            line = bytearray()
            for x in range(0, n, 2):
                a = row[x] if row[x] is not None else 0
                b = row[x + 1] if row[x + 1] is not None else 0
                line.append((a << 4) | b)
        else:
            line = bytearray(c if c is not None else 0 for c in row)
        xor += bytes(line) + b'\0' * (xor_stride - len(line))
        bits = bytearray(and_stride)
        for x in range(n):
            if row[x] is None:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return header + pal + xor + mask


def write_ico(path, canvases, bpp=4):
    """Writes the canvases (each square) into one .ico file, in the given order."""
    images = [_image(c, bpp) for c in canvases]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for c, img in zip(canvases, images):
        n = c.size
        colours = 16 if bpp == 4 else 0
        out += struct.pack('<BBBBHHII', n % 256, n % 256, colours, 0, 1, bpp, len(img), offset)
        offset += len(img)
    with open(path, 'wb') as f:
        f.write(out + b''.join(images))
