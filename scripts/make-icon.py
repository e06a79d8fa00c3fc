#!/usr/bin/env python3
"""Draws the game's icon: the first bike on its garage stand, side on, cut square from a
screenshot of the garage and scaled down to 256 x 256. Writes data/laneweaver.png (or the path
given) from build/laneweaver; run it again when the bikes' looks change."""
import os, struct, subprocess, sys, tempfile, zlib

ICON = 256
CROP = (440, 190, 400)  # left, top and side of the square around the stand, at 1280 x 720


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path} is not a PNG")
    width, height, depth, ctype = struct.unpack(">IIBB", data[16:26])
    bpp = {2: 3, 6: 4}.get(ctype)
    if depth != 8 or not bpp:
        sys.exit(f"{path}: not 8-bit RGB or RGBA")
    pos, idat = 8, b""
    while pos < len(data):
        n = struct.unpack(">I", data[pos:pos + 4])[0]
        if data[pos + 4:pos + 8] == b"IDAT":
            idat += data[pos + 8:pos + 8 + n]
        pos += 12 + n
    raw, stride = zlib.decompress(idat), width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1: line[i] = (line[i] + a) & 255
            elif kind == 2: line[i] = (line[i] + b) & 255
            elif kind == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(width)])
        prev = line
    return rows


def scaled(rows, left, top, side, size):
    """The square's pixels averaged over each output pixel's footprint (box filter)."""
    out = []
    for oy in range(size):
        y0, y1 = top + oy * side // size, top + (oy + 1) * side // size
        line = []
        for ox in range(size):
            x0, x1 = left + ox * side // size, left + (ox + 1) * side // size
            block = [rows[y][x] for y in range(y0, max(y1, y0 + 1)) for x in range(x0, max(x1, x0 + 1))]
            line.append(tuple(sum(p[k] for p in block) // len(block) for k in range(3)))
        out.append(line)
    return out


def write_png(path, rows):
    size = len(rows)
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in rows)
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "data", "laneweaver.png")
    with tempfile.TemporaryDirectory() as tmp:
        shot = os.path.join(tmp, "garage.png")
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        env.setdefault("SDL_VIDEODRIVER", "offscreen")
        # The garage as the free ride by day reaches it, the welcome gift closed; at 9.5 s the
        # turning stand shows the bike side on.
        subprocess.run([os.path.join(here, "build", "laneweaver"), "--screenshot", shot, "--at", "9.5",
                        "--press", "WelcomeGiftPage.Close@1", "--press", "ShowDayNightmodeselection@3",
                        "--press", "Onewayclicked:false@4", "--data-dir", os.path.join(tmp, "data")],
                       check=True, env=env)
        write_png(out, scaled(read_png(shot), *CROP, ICON))
    print(out)


if __name__ == "__main__":
    main()
