"""Pictures that the program writes, read back by the tests that run it."""

import struct
import zlib


def read_png(path):
    """The width, height and rows of RGB or RGBA pixels of an 8-bit PNG, as the program writes them."""
    data = path.read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is no PNG"
    position, chunks = 8, {}
    while position < len(data):
        (length,), kind = struct.unpack(">I", data[position:position + 4]), data[position + 4:position + 8]
        chunks.setdefault(kind, []).append(data[position + 8:position + 8 + length])
        position += 12 + length
    width, height, depth, colour = struct.unpack(">IIBB", chunks[b"IHDR"][0][:10])
    assert depth == 8 and colour in (2, 6), f"{path} has depth {depth} and colour type {colour}"
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(chunks[b"IDAT"]))
    stride, rows, previous = width * channels, [], bytearray(width * channels)
    low, high = int.from_bytes(b"\x7f" * stride, "big"), int.from_bytes(b"\x80" * stride, "big")
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if kind == 2:
            # The program filters every row by the one above; bytes added without carries, all at once, as integers.
            a, b = int.from_bytes(line, "big"), int.from_bytes(previous, "big")
            line = bytearray((((a & low) + (b & low)) ^ ((a ^ b) & high)).to_bytes(stride, "big"))
            kind = 0
        for x in range(stride if kind else 0):
            left = line[x - channels] if x >= channels else 0
            up, corner = previous[x], previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                guess = left + up - corner
                near = min((abs(guess - left), 0, left), (abs(guess - up), 1, up), (abs(guess - corner), 2, corner))
                line[x] = (line[x] + near[2]) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, [[tuple(row[x:x + 3]) for x in range(0, stride, channels)] for row in rows]


# Another release of the GL driver rounds its blending and coverage a few levels apart over the whole picture; a
# change in what the editor shows (a label, a row, a panel) moves whole strokes by far more than this.
DRIVER_ROUNDING = 24


def strokes_unlike(drawn, kept, rounding=DRIVER_ROUNDING):
    """Up to ten places where the picture drawn differs from the one kept by more than the driver's rounding, or its
    size where the sizes differ; empty when they are alike."""
    drawn, kept = read_png(drawn), read_png(kept)
    if drawn[:2] != kept[:2]:
        return [f"{drawn[0]}x{drawn[1]} where {kept[0]}x{kept[1]} is kept"]
    unlike = []
    for y, (new, old) in enumerate(zip(drawn[2], kept[2])):
        unlike += [(x, y) for x, (a, b) in enumerate(zip(new, old))
                   if a != b and max(abs(i - j) for i, j in zip(a, b)) > rounding]
        if len(unlike) >= 10:
            break
    return unlike[:10]
