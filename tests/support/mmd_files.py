"""A small MMD figure in the older model format, made for the tests: a standing humanoid of boxes, one about each
bone, in its own colour, without textures or physics."""

import struct

# The standard bones: name, position in the file's units (0.08 m), parent. The figure faces the viewer, so its left
# side is +x in the file.
BONES = [("センター", (0, 8, 0), None), ("上半身", (0, 10, 0), "センター"), ("首", (0, 16, 0), "上半身"),
         ("頭", (0, 17, 0), "首"), ("頭先", (0, 20, 0), "頭")]
for side, sign in (("左", 1), ("右", -1)):
    BONES += [(side + "肩", (sign * 1, 15.5, 0), "上半身"), (side + "腕", (sign * 2, 15, 0), side + "肩"),
              (side + "ひじ", (sign * 5.5, 13, 0), side + "腕"), (side + "手首", (sign * 8.5, 11.25, 0), side + "ひじ"),
              (side + "中指１", (sign * 9.4, 10.75, 0), side + "手首"), (side + "足", (sign * 1, 8, 0), "センター"),
              (side + "ひざ", (sign * 1, 4.5, 0), side + "足"), (side + "足首", (sign * 1, 1, 0), side + "ひざ"),
              (side + "つま先", (sign * 1, 0, -1.5), side + "足首")]


def _fixed(text, size):
    return text.encode("shift_jis").ljust(size, b"\0")[:size]


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _unit(v):
    length = sum(x * x for x in v) ** 0.5
    return tuple(x / length for x in v)


def _box(start, end, thickness):
    """The eight corners of a box about the segment from `start` to `end`, and its twelve triangles."""
    axis = _unit([b - a for a, b in zip(start, end)])
    side = _unit(_cross(axis, (0, 0, 1) if abs(axis[2]) < 0.9 else (1, 0, 0)))
    other = _cross(axis, side)
    corners = [tuple(p + u * s + v * o for p, s, o in zip(point, side, other))
               for point in (start, end) for u in (-thickness, thickness) for v in (-thickness, thickness)]
    faces = [(0, 1, 3), (0, 3, 2), (4, 6, 7), (4, 7, 5), (0, 4, 5), (0, 5, 1),
             (2, 3, 7), (2, 7, 6), (0, 2, 6), (0, 6, 4), (1, 5, 7), (1, 7, 3)]
    return corners, faces


def figure(name="figure"):
    """The figure's file, in the older MMD model format."""
    index = {bone: i for i, (bone, _, _) in enumerate(BONES)}
    vertices, triangles, materials = [], [], []
    for b, (bone, end, parent) in enumerate(BONES):
        if parent is None:
            continue
        start = BONES[index[parent]][1]
        corners, faces = _box(start, end, 0.9 if "指" not in bone else 0.3)
        first = len(vertices)
        vertices += [(corner, index[parent]) for corner in corners]
        triangles += [tuple(first + i for i in face) for face in faces]
        hue = (b * 0.618) % 1
        materials.append(((0.3 + 0.7 * hue, 0.9 - 0.6 * hue, 0.5, 1.0), 3 * len(faces)))
    data = b"Pmd" + struct.pack("<f", 1.0) + _fixed(name, 20) + _fixed("", 256)
    data += struct.pack("<I", len(vertices))
    for (x, y, z), bone in vertices:
        data += struct.pack("<8f2H2B", x, y, z, 0, 0, -1, 0, 0, bone, bone, 100, 0)
    data += struct.pack("<I", 3 * len(triangles))
    for triangle in triangles:
        data += struct.pack("<3H", *triangle)
    data += struct.pack("<I", len(materials))
    for colour, count in materials:
        data += struct.pack("<4f7f", *colour, 5, 0, 0, 0, 0.5, 0.5, 0.5)
        data += struct.pack("<2BI", 255, 1, count) + _fixed("", 20)
    data += struct.pack("<H", len(BONES))
    for bone, position, parent in BONES:
        data += _fixed(bone, 20) + struct.pack("<2HBH", 0xFFFF if parent is None else index[parent], 0,
                                               1 if parent is None else 0, 0)
        data += struct.pack("<3f", *position)
    # No IK chains, faces, face display list, bone groups or bone display list.
    return data + struct.pack("<2H2BI", 0, 0, 0, 0, 0)
