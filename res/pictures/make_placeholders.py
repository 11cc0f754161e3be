#!/usr/bin/env python3
"""Draws the program's placeholder pictures: the animated GIF resources, the application icon and the drag
cursors. The pictures are simple shapes; run this script again after changing one (python3, no modules
beyond the standard library). Usage: make_placeholders.py <output folder>"""
import math
import struct
import sys

# ---- GIF: a 16-colour palette and LZW codes kept at 5 bits by clearing the table often ----

def lzw_uncompressed(indices, min_code_size=4):
    clear = 1 << min_code_size
    end = clear + 1
    width = min_code_size + 1
    codes = []
    run = 0
    for i, value in enumerate(indices):
        if run == 0:
            codes.append(clear)
        codes.append(value)
        run += 1
        # Each code after the first adds a table entry; clear well before the code width would grow.
        if run == 12:
            run = 0
    codes.append(end)
    out = bytearray()
    bits = 0
    nbits = 0
    for code in codes:
        bits |= code << nbits
        nbits += width
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        out.append(bits & 0xFF)
    blocks = bytearray([min_code_size])
    for i in range(0, len(out), 255):
        chunk = out[i:i + 255]
        blocks.append(len(chunk))
        blocks += chunk
    blocks.append(0)
    return bytes(blocks)


def gif(width, height, palette, frames, delay_cs):
    data = bytearray(b"GIF89a")
    data += struct.pack("<HHBBB", width, height, 0xF3, 0, 0)  # global table of 16 colours
    table = list(palette) + [(0, 0, 0)] * (16 - len(palette))
    for r, g, b in table:
        data += bytes([r, g, b])
    data += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    for pixels in frames:
        data += b"\x21\xF9\x04" + struct.pack("<BHBB", 0x04, delay_cs, 0, 0)
        data += b"\x2C" + struct.pack("<HHHHB", 0, 0, width, height, 0)
        data += lzw_uncompressed(pixels)
    data += b"\x3B"
    return bytes(data)


def spinner_frames(size, background, count=8):
    frames = []
    centre = (size - 1) / 2
    radius = size * 0.36
    dot = max(1.5, size * 0.09)
    for f in range(count):
        pixels = []
        for y in range(size):
            for x in range(size):
                value = background
                for k in range(count):
                    angle = 2 * math.pi * k / count
                    cx = centre + radius * math.cos(angle)
                    cy = centre + radius * math.sin(angle)
                    if (x - cx) ** 2 + (y - cy) ** 2 <= dot * dot:
                        # the dot at the frame's position is darkest, the ones behind fade
                        value = 2 + ((k - f) % count) * 6 // count
                pixels.append(value)
        frames.append(pixels)
    return frames


def bar_frames(width, height, count=6):
    frames = []
    for f in range(count):
        pixels = []
        for y in range(height):
            for x in range(width):
                inside = 2 <= y < height - 2 and 2 <= x < width - 2
                lit = inside and ((x // 4 + count - f) % count) < 2
                pixels.append(2 if lit else (8 if inside else 1))
        frames.append(pixels)
    return frames


GREYS = [(255, 255, 255), (200, 200, 200)] + [(40 + 30 * i, 90 + 22 * i, 160 + 12 * i) for i in range(7)] + [(230, 230, 230)]

# ---- ICO and CUR: one 32 x 32 picture of 32-bit pixels with its AND mask ----

def icon_file(kind, pixels, hotspot=(0, 0)):
    size = 32
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    xor = bytearray()
    for y in range(size - 1, -1, -1):
        for x in range(size):
            r, g, b, a = pixels[y][x]
            xor += bytes([b, g, r, a])
    mask = bytearray()
    for y in range(size - 1, -1, -1):
        row = 0
        for x in range(size):
            if pixels[y][x][3] == 0:
                row |= 1 << (31 - x)
        mask += struct.pack(">I", row)
    image = header + bytes(xor) + bytes(mask)
    planes, bits = (1, 32) if kind == 1 else hotspot
    directory = struct.pack("<HHH", 0, kind, 1)
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, planes, bits, len(image), 6 + 16)
    return directory + entry + image


def canvas():
    return [[(0, 0, 0, 0) for _ in range(32)] for _ in range(32)]


def draw_arrow(p):
    for y in range(17):
        for x in range(y // 1 + 1):
            if x <= y * 0.6:
                edge = x == 0 or x >= int(y * 0.6) or y == 16
                p[y][x] = (0, 0, 0, 255) if edge else (255, 255, 255, 255)


def draw_box(p, x0, y0, w, h):
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            edge = x in (x0, x0 + w - 1) or y in (y0, y0 + h - 1)
            p[y][x] = (0, 0, 0, 255) if edge else (255, 255, 255, 255)


def cursor_move():
    p = canvas()
    draw_arrow(p)
    draw_box(p, 10, 18, 12, 9)
    return p


def cursor_drop():
    p = canvas()
    draw_arrow(p)
    draw_box(p, 10, 18, 12, 9)
    for i in range(-3, 4):
        p[22][16 + i] = (0, 0, 0, 255)
        p[22 + i][16] = (0, 0, 0, 255)
    return p


def cursor_no_drop():
    p = canvas()
    for y in range(32):
        for x in range(32):
            d = math.hypot(x - 15.5, y - 15.5)
            on_ring = 9 <= d <= 12
            on_bar = d < 12 and abs((x - 15.5) - (y - 15.5)) < 2.2
            if on_ring or on_bar:
                p[y][x] = (200, 0, 0, 255)
    return p


def app_icon():
    p = canvas()
    for y in range(32):
        for x in range(32):
            if math.hypot(x - 15.5, y - 15.5) <= 14:
                p[y][x] = (30, 120, 220, 255)
            if 10 <= x <= 21 and 11 <= y <= 20:
                p[y][x] = (255, 255, 255, 255)
            if 22 <= x <= 25 and 12 + abs(x - 22) <= y <= 19 - abs(x - 22):
                p[y][x] = (255, 255, 255, 255)
    return p


def main(folder):
    files = {
        "Guide380.gif": gif(64, 64, GREYS, spinner_frames(64, 0), 10),
        "Loading393.gif": gif(40, 40, GREYS, spinner_frames(40, 0), 8),
        "Loading396.gif": gif(20, 20, GREYS, spinner_frames(20, 0), 8),
        "Animated1538.gif": gif(30, 18, GREYS, bar_frames(30, 18), 12),
        "App5.ico": icon_file(1, app_icon()),
        "Drag334.cur": icon_file(2, cursor_move()),
        "DragMove383.cur": icon_file(2, cursor_move()),
        "DragDrop384.cur": icon_file(2, cursor_drop()),
        "DragNo385.cur": icon_file(2, cursor_no_drop(), hotspot=(15, 15)),
    }
    for name, data in files.items():
        with open(f"{folder}/{name}", "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else ".")
