#!/usr/bin/env python3
"""Builds Keyfolio's bitmaps and icon from the pixel maps in tools/art/.

Every picture is kept as a text file, one character per pixel, so it can be
read and edited in any editor and reviewed in a diff. The layout of a map:

    # comment lines start with '#' and may appear anywhere
    output: rocket.bmp
    legend:
    . magenta
    K black
    image 25x26:
    .........................
    (one line per pixel row, top row first, exactly as many as the height)

A legend line is one pixel character followed by a colour name from PALETTE
(or "transparent", which only icons accept: it sets the icon's AND mask).
A bitmap has exactly one image; the icon has one image per size.

Output: 16-colour (4 bits per pixel) uncompressed bitmaps with the standard
16-colour palette, bottom-up, rows padded to 4 bytes, which LoadBitmap and
CreateMappedBitmap read and windres embeds; and a 16-colour icon file whose
images carry an AND mask.

Every bitmap is also written at 1.5 and 2 times its size, for screens set to
150% and 200% (rocket-150.bmp, rocket-200.bmp), and the icon gains 24x24,
48x48 and 64x64 images made from its 16x16 and 32x32 ones. The larger
pictures come from the map by edge-keeping pixel-art enlargement: 2x by
Scale2x, 1.5x by Scale3x sampled back at every second pixel. Both only ever
copy a neighbouring pixel, so the colours, the magenta background and the
icon's transparent corners stay exactly as drawn, and diagonal edges come out
smooth instead of stepped.

Usage:
    make_art.py                  write every picture to res/art/
    make_art.py --check          only verify that res/art/ is up to date
    make_art.py --preview DIR    also write x8 PNG previews to DIR (keep DIR
                                 outside the repository; previews are not kept)
"""

import argparse
import os
import struct
import sys
import zlib

TOOLS_DIR = os.path.dirname(os.path.abspath(__file__))
ART_DIR = os.path.join(TOOLS_DIR, "art")
OUT_DIR = os.path.join(os.path.dirname(TOOLS_DIR), "res", "art")

# The standard 16-colour palette, in palette index order.
PALETTE = [
    ("black", (0, 0, 0)),
    ("maroon", (128, 0, 0)),
    ("green", (0, 128, 0)),
    ("olive", (128, 128, 0)),
    ("navy", (0, 0, 128)),
    ("purple", (128, 0, 128)),
    ("teal", (0, 128, 128)),
    ("silver", (192, 192, 192)),
    ("grey", (128, 128, 128)),
    ("red", (255, 0, 0)),
    ("lime", (0, 255, 0)),
    ("yellow", (255, 255, 0)),
    ("blue", (0, 0, 255)),
    ("magenta", (255, 0, 255)),
    ("aqua", (0, 255, 255)),
    ("white", (255, 255, 255)),
]
COLOUR_INDEX = {name: index for index, (name, _) in enumerate(PALETTE)}
MAGENTA = COLOUR_INDEX["magenta"]
TRANSPARENT = -1

# Every picture the program uses: its file in res/art/, the pixel sizes of
# its images in file order, and how magenta is treated. "mapped" bitmaps
# have a magenta background that the program turns into the button-face
# colour, so at least their top left pixel must be magenta (the others may
# be covered by the picture); "plain" ones are shown as they are and must
# not contain magenta at all.
PICTURES = {
    "rocket.bmp": ([(25, 26)], "mapped"),
    "padlock.bmp": ([(23, 32)], "mapped"),
    "notepad.bmp": ([(34, 33)], "mapped"),
    "indexcard.bmp": ([(29, 24)], "mapped"),
    "logo.bmp": ([(117, 16)], "plain"),
    "lightning.bmp": ([(25, 26)], "mapped"),
    "keyfolio.ico": ([(32, 32), (16, 16)], "icon"),
}

PREVIEW_SCALE = 8
BUTTON_FACE = (192, 192, 192)


class ArtError(Exception):
    pass


class Image:
    def __init__(self, width, height, rows):
        self.width = width
        self.height = height
        self.rows = rows  # top row first; palette indices or TRANSPARENT


def parse_map(path):
    """Reads one pixel map; returns (output name, [Image])."""
    name = os.path.basename(path)
    output = None
    legend = {}
    images = []
    mode = "header"
    size = None
    rows = []

    def fail(line_no, message):
        raise ArtError(f"{name}:{line_no}: {message}")

    def finish_image(line_no):
        if size is None:
            return
        if len(rows) != size[1]:
            fail(line_no, f"image {size[0]}x{size[1]} has {len(rows)} rows")
        images.append(Image(size[0], size[1], list(rows)))

    with open(path, encoding="ascii") as handle:
        lines = handle.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    for line_no, raw in enumerate(lines, 1):
        line = raw.rstrip("\r")
        if line.startswith("#"):
            continue
        if line.startswith("image "):
            finish_image(line_no)
            spec = line[len("image ") :].rstrip(":").strip()
            try:
                width, height = (int(part) for part in spec.split("x"))
            except ValueError:
                fail(line_no, f"bad image size '{spec}'")
            size = (width, height)
            rows = []
            mode = "image"
            continue
        if mode == "image":
            if len(rows) == size[1]:
                fail(line_no, f"more than {size[1]} rows in a {size[0]}x{size[1]} image")
            if len(line) != size[0]:
                fail(line_no, f"row is {len(line)} pixels wide, the image {size[0]}")
            row = []
            for column, char in enumerate(line):
                if char not in legend:
                    fail(line_no, f"column {column + 1}: '{char}' is not in the legend")
                row.append(legend[char])
            rows.append(row)
            continue
        stripped = line.strip()
        if not stripped:
            continue
        if stripped.startswith("output:"):
            output = stripped[len("output:") :].strip()
        elif stripped == "legend:":
            mode = "legend"
        elif mode == "legend":
            parts = line.split()
            if len(line) < 3 or line[1] != " " or line[0] in "# " or len(parts) != 2:
                fail(line_no, "a legend line is one character, a blank and a colour name")
            char, colour = line[0], parts[1]
            if char in legend:
                fail(line_no, f"'{char}' is in the legend twice")
            if colour == "transparent":
                legend[char] = TRANSPARENT
            elif colour in COLOUR_INDEX:
                legend[char] = COLOUR_INDEX[colour]
            else:
                fail(line_no, f"unknown colour '{colour}'")
        else:
            fail(line_no, f"unexpected line '{stripped}'")
    finish_image(len(lines))
    if output is None:
        raise ArtError(f"{name}: no 'output:' line")
    return output, images


def edge_extended(image):
    """The image's pixel at (x, y), a point outside taking the nearest edge
    pixel's colour."""

    def at(x, y):
        return image.rows[min(max(y, 0), image.height - 1)][min(max(x, 0), image.width - 1)]

    return at


def scale2x(image):
    """Scale2x: each pixel becomes four, a corner taking the colour of the two
    neighbours it touches when they agree and the other two do not."""
    w, h, rows, at = image.width, image.height, image.rows, edge_extended(image)
    out = [[None] * (2 * w) for _ in range(2 * h)]
    for y in range(h):
        for x in range(w):
            p = rows[y][x]
            a, b, c, d = at(x, y - 1), at(x + 1, y), at(x - 1, y), at(x, y + 1)
            out[2 * y][2 * x] = a if c == a and c != d and a != b else p
            out[2 * y][2 * x + 1] = b if a == b and a != c and b != d else p
            out[2 * y + 1][2 * x] = c if d == c and d != b and c != a else p
            out[2 * y + 1][2 * x + 1] = d if b == d and b != a and d != c else p
    return Image(2 * w, 2 * h, out)


def scale3x(image):
    """Scale3x: each pixel becomes nine by the same rule as Scale2x, the edge
    middles taking a neighbour only along a clear diagonal."""
    w, h, at = image.width, image.height, edge_extended(image)
    out = [[None] * (3 * w) for _ in range(3 * h)]
    for y in range(h):
        for x in range(w):
            a, b, c = at(x - 1, y - 1), at(x, y - 1), at(x + 1, y - 1)
            d, e, f = at(x - 1, y), at(x, y), at(x + 1, y)
            g, hh, i = at(x - 1, y + 1), at(x, y + 1), at(x + 1, y + 1)
            db = d == b and d != hh and b != f
            bf = b == f and b != d and f != hh
            dh = d == hh and d != b and hh != f
            hf = hh == f and hh != d and f != b
            block = [
                d if db else e,
                b if (db and e != c) or (bf and e != a) else e,
                f if bf else e,
                d if (db and e != g) or (dh and e != a) else e,
                e,
                f if (bf and e != i) or (hf and e != c) else e,
                d if dh else e,
                hh if (dh and e != i) or (hf and e != g) else e,
                f if hf else e,
            ]
            for k, value in enumerate(block):
                out[3 * y + k // 3][3 * x + k % 3] = value
    return Image(3 * w, 3 * h, out)


def scale(image, percent):
    """The image at 150 or 200 percent (a 1.5x size rounded up)."""
    if percent == 200:
        return scale2x(image)
    if percent != 150:
        raise ValueError(percent)
    big = scale3x(image)
    width, height = (image.width * 3 + 1) // 2, (image.height * 3 + 1) // 2

    def pick(n, limit):
        return min(2 * n + 1, limit - 1)

    rows = [[big.rows[pick(y, big.height)][pick(x, big.width)] for x in range(width)]
            for y in range(height)]
    return Image(width, height, rows)


SCALES = (150, 200)


def scaled_outputs(output, images):
    """The pictures written from one map: (file name, images) pairs."""
    if output.endswith(".ico"):
        # 16 and 32 as drawn, then 24 from 16, 48 and 64 from 32.
        small = next(image for image in images if image.width == 16)
        large = next(image for image in images if image.width == 32)
        extra = [scale(small, 150), scale(large, 150), scale(large, 200)]
        return [(output, list(images) + extra)]
    stem, extension = os.path.splitext(output)
    result = [(output, images)]
    for percent in SCALES:
        result.append((f"{stem}-{percent}{extension}", [scale(images[0], percent)]))
    return result


def validate(output, images, source):
    if output not in PICTURES:
        raise ArtError(f"{source}: unknown output '{output}'")
    sizes, kind = PICTURES[output]
    found = [(image.width, image.height) for image in images]
    if found != sizes:
        want = ", ".join(f"{w}x{h}" for w, h in sizes)
        got = ", ".join(f"{w}x{h}" for w, h in found) or "none"
        raise ArtError(f"{source}: {output} needs images of {want}, the map has {got}")
    for image in images:
        pixels = [value for row in image.rows for value in row]
        if kind != "icon" and TRANSPARENT in pixels:
            raise ArtError(f"{source}: only the icon may have transparent pixels")
        if kind == "plain" and MAGENTA in pixels:
            raise ArtError(f"{source}: {output} is shown unmapped and must not use magenta")
        if kind == "mapped":
            if image.rows[0][0] != MAGENTA:
                raise ArtError(f"{source}: {output} needs a magenta background")


def palette_bytes():
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for _, (r, g, b) in PALETTE)


def pack_4bpp(image):
    """Pixel rows bottom-up, two pixels a byte, each row padded to 4 bytes."""
    stride = ((image.width * 4 + 31) // 32) * 4
    data = bytearray()
    for row in reversed(image.rows):
        line = bytearray(stride)
        for x, value in enumerate(row):
            index = 0 if value == TRANSPARENT else value
            if x % 2 == 0:
                line[x // 2] |= index << 4
            else:
                line[x // 2] |= index
        data += line
    return bytes(data)


def pack_mask(image):
    """AND mask rows bottom-up, a set bit where the pixel is transparent."""
    stride = ((image.width + 31) // 32) * 4
    data = bytearray()
    for row in reversed(image.rows):
        line = bytearray(stride)
        for x, value in enumerate(row):
            if value == TRANSPARENT:
                line[x // 8] |= 0x80 >> (x % 8)
        data += line
    return bytes(data)


def info_header(width, height, image_size):
    # BITMAPINFOHEADER: 4 bits per pixel, BI_RGB, all 16 colours used.
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, image_size, 0, 0, 16, 16)


def make_bmp(image):
    bits = pack_4bpp(image)
    offset = 14 + 40 + 16 * 4
    header = struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset)
    return header + info_header(image.width, image.height, len(bits)) + palette_bytes() + bits


def make_ico(images):
    blobs = []
    for image in images:
        xor_bits = pack_4bpp(image)
        and_bits = pack_mask(image)
        # In an icon the header's height covers both the colour and the mask rows.
        header = info_header(image.width, image.height * 2, len(xor_bits) + len(and_bits))
        blobs.append(header + palette_bytes() + xor_bits + and_bits)
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for image, blob in zip(images, blobs):
        directory += struct.pack(
            "<BBBBHHII", image.width % 256, image.height % 256, 16, 0, 1, 4, len(blob), offset
        )
        offset += len(blob)
    return directory + b"".join(blobs)


def png_chunk(kind, data):
    return (
        struct.pack(">I", len(data))
        + kind
        + data
        + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    )


def make_png(image, background):
    """An RGB PNG of the image enlarged PREVIEW_SCALE times, nearest neighbour.

    background is the colour for magenta (None keeps magenta); transparent
    icon pixels show as a checkerboard."""
    scale = PREVIEW_SCALE
    width, height = image.width * scale, image.height * scale
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            value = image.rows[y // scale][x // scale]
            if value == TRANSPARENT:
                checker = ((x // 4) + (y // 4)) % 2
                rgb = (255, 255, 255) if checker else (204, 204, 204)
            elif value == MAGENTA and background is not None:
                rgb = background
            else:
                rgb = PALETTE[value][1]
            raw += bytes(rgb)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (
        b"\x89PNG\r\n\x1a\n"
        + png_chunk(b"IHDR", header)
        + png_chunk(b"IDAT", zlib.compress(bytes(raw), 9))
        + png_chunk(b"IEND", b"")
    )


def load_all():
    maps = sorted(name for name in os.listdir(ART_DIR) if name.endswith(".txt"))
    pictures = {}
    for map_name in maps:
        output, images = parse_map(os.path.join(ART_DIR, map_name))
        validate(output, images, map_name)
        if output in pictures:
            raise ArtError(f"{map_name}: {output} is made by two maps")
        pictures[output] = images
    missing = sorted(set(PICTURES) - set(pictures))
    if missing:
        raise ArtError("no map for " + ", ".join(missing))
    return pictures


def build(images, output):
    if output.endswith(".ico"):
        return make_ico(images)
    return make_bmp(images[0])


def source_of(output):
    """The map's output that a scaled picture was made from."""
    stem, extension = os.path.splitext(output)
    for percent in SCALES:
        if stem.endswith(f"-{percent}"):
            return stem[: -len(f"-{percent}")] + extension
    return output


def write_previews(pictures, directory):
    os.makedirs(directory, exist_ok=True)
    for output, images in sorted(pictures.items()):
        stem = os.path.splitext(output)[0]
        for image in images:
            suffix = f"-{image.width}" if len(images) > 1 else ""
            path = os.path.join(directory, f"{stem}{suffix}.png")
            with open(path, "wb") as handle:
                handle.write(make_png(image, None))
            if PICTURES[source_of(output)][1] == "mapped":
                path = os.path.join(directory, f"{stem}{suffix}-mapped.png")
                with open(path, "wb") as handle:
                    handle.write(make_png(image, BUTTON_FACE))


def main():
    parser = argparse.ArgumentParser(description="Build Keyfolio's bitmaps and icon.")
    parser.add_argument("--check", action="store_true", help="verify res/art/ is up to date")
    parser.add_argument("--preview", metavar="DIR", help="write x8 PNG previews to DIR")
    args = parser.parse_args()
    try:
        pictures = load_all()
    except ArtError as error:
        print(f"make_art: {error}", file=sys.stderr)
        return 1

    stale = []
    written = [pair for output, images in sorted(pictures.items())
               for pair in scaled_outputs(output, images)]
    for output, images in written:
        data = build(images, output)
        path = os.path.join(OUT_DIR, output)
        if args.check:
            try:
                with open(path, "rb") as handle:
                    current = handle.read()
            except OSError:
                current = None
            if current != data:
                stale.append(output)
        else:
            os.makedirs(OUT_DIR, exist_ok=True)
            with open(path, "wb") as handle:
                handle.write(data)
    if args.preview:
        write_previews(dict(written), args.preview)
    if stale:
        print("make_art: out of date in res/art/: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
