#!/usr/bin/env python3
"""Build Talvador's icon, cursor and button bitmaps from text pixel maps.

Usage: python3 make_images.py SRC_DIR OUT_DIR

SRC_DIR holds one pixel map per picture (see pixmaps/*.txt).  A map looks
like this:

    # free comment lines start with '#'
    size 16 16
    hotspot 10 5              (cursors only)
    . = FF00FF  background
    K = 000000  black
    pixels
    ....KKKK........
    ...

After the header line "pixels" comes one text row per pixel row and one
character per pixel.  Each character used must be declared in the legend as
"CHAR = RRGGBB" or "CHAR = none" (transparent, for the icon and the cursor).
Colours must belong to the classic 16-colour Windows palette, so that every
picture can be stored with 4 bits per pixel without any dithering.

Outputs (all deterministic, no time stamps):
    app.ico        32x32, 16 colours, with AND mask
    folder.bmp     \
    openfile.bmp    |
    cut.bmp         |  32x16, 16 colours: normal image on the left, the
    stop.bmp        |  disabled (embossed) image on the right, made here
    close.bmp       |  from the normal one
    restore.bmp    /
    hand.cur       32x32 monochrome pointer
"""

import os
import struct
import sys

# The standard 16-colour palette, in the usual Windows order.
PALETTE16 = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
BLACK = (0x00, 0x00, 0x00)
WHITE = (0xFF, 0xFF, 0xFF)
GREY = (0x80, 0x80, 0x80)
MAGENTA = (0xFF, 0x00, 0xFF)

# Button strips: map name -> output file.  Every strip has the normal image
# on the left and the disabled one on the right.
BUTTONS = ["folder", "openfile", "cut", "stop", "close", "restore"]
BUTTON_SIZE = 16

# Pixels darker than this take part in the embossed (disabled) image;
# lighter ones (white, yellow, silver, cyan...) simply vanish.
EMBOSS_LIMIT = 160


class MapError(Exception):
    pass


def parse_colour(text, where):
    if text.lower() in ("none", "transparent"):
        return None
    if len(text) != 6:
        raise MapError("%s: bad colour %r" % (where, text))
    try:
        rgb = (int(text[0:2], 16), int(text[2:4], 16), int(text[4:6], 16))
    except ValueError:
        raise MapError("%s: bad colour %r" % (where, text))
    if rgb not in PALETTE16:
        raise MapError("%s: colour %s is not in the 16-colour palette" % (where, text))
    return rgb


def read_map(path):
    """Return a dict with width, height, hotspot and rows of RGB (or None)."""
    with open(path, "r", encoding="cp1252") as f:
        lines = f.read().splitlines()
    name = os.path.basename(path)
    size = None
    hotspot = None
    legend = {}
    rows = None
    for number, raw in enumerate(lines, 1):
        where = "%s:%d" % (name, number)
        if rows is not None:
            line = raw.rstrip()
            if line == "" and len(rows) == size[1]:
                continue
            rows.append((where, line))
            continue
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        words = line.split()
        if words[0] == "size" and len(words) == 3:
            size = (int(words[1]), int(words[2]))
        elif words[0] == "hotspot" and len(words) == 3:
            hotspot = (int(words[1]), int(words[2]))
        elif words[0] == "pixels" and len(words) == 1:
            rows = []
        elif len(words) >= 3 and len(words[0]) == 1 and words[1] == "=":
            if words[0] in legend:
                raise MapError("%s: character %r declared twice" % (where, words[0]))
            legend[words[0]] = parse_colour(words[2], where)
        else:
            raise MapError("%s: cannot understand %r" % (where, line))
    if size is None or rows is None:
        raise MapError("%s: needs a 'size' line and a 'pixels' section" % name)
    width, height = size
    if len(rows) != height:
        raise MapError("%s: %d pixel rows, expected %d" % (name, len(rows), height))
    pixels = []
    for where, line in rows:
        if len(line) != width:
            raise MapError("%s: row is %d pixels wide, expected %d" % (where, len(line), width))
        row = []
        for ch in line:
            if ch not in legend:
                raise MapError("%s: character %r is not in the legend" % (where, ch))
            row.append(legend[ch])
        pixels.append(row)
    return {"name": name, "width": width, "height": height,
            "hotspot": hotspot, "pixels": pixels}


# ----------------------------------------------------------------------------
# Bit packing.  Windows DIBs are stored bottom-up, rows padded to 4 bytes.

def stride(width, bits):
    return ((width * bits + 31) // 32) * 4


def pack_rows(rows, bits):
    """rows: top-down lists of small integers -> bottom-up packed bytes."""
    out = bytearray()
    per_byte = 8 // bits
    for row in reversed(rows):
        line = bytearray(stride(len(row), bits))
        for x, value in enumerate(row):
            shift = 8 - bits * (x % per_byte + 1)
            line[x // per_byte] |= (value & ((1 << bits) - 1)) << shift
        out += line
    return bytes(out)


def info_header(width, height, bits, image_size, colours):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0,
                       image_size, 0, 0, colours, 0)


def palette_bytes(colours):
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in colours)


def to_indices(pixels, transparent=BLACK):
    return [[PALETTE16.index(transparent if p is None else p) for p in row]
            for row in pixels]


# ----------------------------------------------------------------------------
# Writers

def make_bmp(pixels):
    width, height = len(pixels[0]), len(pixels)
    bits = pack_rows(to_indices(pixels), 4)
    info = info_header(width, height, 4, len(bits), 16) + palette_bytes(PALETTE16)
    offset = 14 + len(info)
    head = struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset)
    return head + info + bits


def make_ico(pic):
    width, height, pixels = pic["width"], pic["height"], pic["pixels"]
    xor = pack_rows(to_indices(pixels), 4)
    mask = pack_rows([[1 if p is None else 0 for p in row] for row in pixels], 1)
    image = (info_header(width, height * 2, 4, len(xor) + len(mask), 16)
             + palette_bytes(PALETTE16) + xor + mask)
    head = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", width & 0xFF, height & 0xFF, 16, 0, 1, 4,
                        len(image), 6 + 16)
    return head + entry + image


def make_cur(pic):
    width, height, pixels = pic["width"], pic["height"], pic["pixels"]
    if pic["hotspot"] is None:
        raise MapError("%s: a cursor needs a 'hotspot' line" % pic["name"])
    hx, hy = pic["hotspot"]
    if not (0 <= hx < width and 0 <= hy < height) or pixels[hy][hx] is None:
        raise MapError("%s: the hot spot must be on a visible pixel" % pic["name"])
    xor_rows, and_rows = [], []
    for row in pixels:
        xrow, arow = [], []
        for p in row:
            if p is None:
                xrow.append(0)
                arow.append(1)
            elif p == BLACK:
                xrow.append(0)
                arow.append(0)
            elif p == WHITE:
                xrow.append(1)
                arow.append(0)
            else:
                raise MapError("%s: a monochrome cursor takes only black, "
                               "white and none" % pic["name"])
        xor_rows.append(xrow)
        and_rows.append(arow)
    xor = pack_rows(xor_rows, 1)
    mask = pack_rows(and_rows, 1)
    image = (info_header(width, height * 2, 1, len(xor) + len(mask), 2)
             + palette_bytes([BLACK, WHITE]) + xor + mask)
    head = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", width & 0xFF, height & 0xFF, 2, 0, hx, hy,
                        len(image), 6 + 16)
    return head + entry + image


# ----------------------------------------------------------------------------
# Button strips

def luminance(rgb):
    r, g, b = rgb
    return (299 * r + 587 * g + 114 * b) // 1000


def disabled_image(pixels, background):
    """Embossed copy: dark pixels turn grey over a white copy shifted by one
    pixel down and to the right; everything else becomes background."""
    size = len(pixels)
    ink = [[p != background and luminance(p) < EMBOSS_LIMIT for p in row]
           for row in pixels]
    out = [[background] * size for _ in range(size)]
    for y in range(size - 1):
        for x in range(size - 1):
            if ink[y][x]:
                out[y + 1][x + 1] = WHITE
    for y in range(size):
        for x in range(size):
            if ink[y][x]:
                out[y][x] = GREY
    return out


def make_strip(pic):
    if pic["width"] != BUTTON_SIZE or pic["height"] != BUTTON_SIZE:
        raise MapError("%s: buttons are %dx%d" % (pic["name"], BUTTON_SIZE, BUTTON_SIZE))
    normal = pic["pixels"]
    if any(p is None for row in normal for p in row):
        raise MapError("%s: buttons have no transparent pixels, use the "
                       "background colour" % pic["name"])
    background = normal[-1][0]
    if background != MAGENTA:
        raise MapError("%s: the bottom-left pixel must be the magenta "
                       "background" % pic["name"])
    disabled = disabled_image(normal, background)
    strip = [normal[y] + disabled[y] for y in range(BUTTON_SIZE)]
    assert strip[-1][0] == MAGENTA and strip[-1][BUTTON_SIZE] == MAGENTA
    return make_bmp(strip)


def make_installer_picture(pic, width, height, scale, left, top):
    """The application icon on white, each of its pixels a block of scale x
    scale pixels (no blending), its top-left corner at (left, top): the
    installer's pictures (the welcome page's, the pages' header)."""
    pixels = [[WHITE] * width for _ in range(height)]
    for y, row in enumerate(pic["pixels"]):
        for x, p in enumerate(row):
            if p is None:
                continue
            for dy in range(scale):
                for dx in range(scale):
                    pixels[top + y * scale + dy][left + x * scale + dx] = p
    return make_bmp(pixels)


# The installer's pictures, as the NSIS Modern UI takes them: the welcome
# and finish pages' 164 x 314, the other pages' header 150 x 57.
INSTALLER_PICTURES = {
    "installer-welcome.bmp": (164, 314, 4, (164 - 128) // 2, 60),
    "installer-header.bmp": (150, 57, 1, 150 - 32 - 8, (57 - 32) // 2),
}


# ----------------------------------------------------------------------------
# Self-check of the written files

def check_dib(data, width, height, bits, where):
    size, w, h, planes, bpp, comp = struct.unpack_from("<IiiHHI", data, 0)
    if (size, w, h, planes, bpp, comp) != (40, width, height, 1, bits, 0):
        raise AssertionError("%s: unexpected bitmap header %r"
                             % (where, (size, w, h, planes, bpp, comp)))


def check_bmp(data, where, width=32, height=16):
    magic, total, _, _, offset = struct.unpack_from("<2sIHHI", data, 0)
    expect = 14 + 40 + 64 + stride(width, 4) * height
    if magic != b"BM" or total != len(data) or total != expect or offset != 118:
        raise AssertionError("%s: bad BMP file header" % where)
    check_dib(data[14:], width, height, 4, where)


def check_group(data, kind, bits, where):
    reserved, typ, count = struct.unpack_from("<HHH", data, 0)
    if (reserved, typ, count) != (0, kind, 1):
        raise AssertionError("%s: bad directory header" % where)
    w, h, _, _, _, _, length, offset = struct.unpack_from("<BBBBHHII", data, 6)
    if (w, h) != (32, 32) or offset != 22 or offset + length != len(data):
        raise AssertionError("%s: bad directory entry" % where)
    check_dib(data[offset:], 32, 64, bits, where)
    masks = stride(32, bits) * 32 + stride(32, 1) * 32
    if length != 40 + 4 * (1 << bits) + masks:
        raise AssertionError("%s: bad image length" % where)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write("usage: %s SRC_DIR OUT_DIR\n" % os.path.basename(argv[0]))
        return 2
    src, out = argv[1], argv[2]
    os.makedirs(out, exist_ok=True)
    try:
        results = {}
        for name in BUTTONS:
            results[name + ".bmp"] = make_strip(read_map(os.path.join(src, name + ".txt")))
        app = read_map(os.path.join(src, "app.txt"))
        results["app.ico"] = make_ico(app)
        for file_name, (width, height, scale, left, top) in INSTALLER_PICTURES.items():
            results[file_name] = make_installer_picture(app, width, height, scale, left, top)
        results["hand.cur"] = make_cur(read_map(os.path.join(src, "hand.txt")))
    except (MapError, OSError, ValueError) as err:
        sys.stderr.write("make_images: %s\n" % err)
        return 1
    for file_name in sorted(results):
        path = os.path.join(out, file_name)
        with open(path, "wb") as f:
            f.write(results[file_name])
        with open(path, "rb") as f:
            data = f.read()
        if file_name in INSTALLER_PICTURES:
            check_bmp(data, file_name, *INSTALLER_PICTURES[file_name][:2])
        elif file_name.endswith(".bmp"):
            check_bmp(data, file_name)
        elif file_name.endswith(".ico"):
            check_group(data, 1, 4, file_name)
        else:
            check_group(data, 2, 1, file_name)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
