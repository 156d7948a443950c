"""Small MMD motion files made for the tests."""

import math
import struct


def vmd(keys):
    """An MMD motion of bone keys, each (bone, frame, degrees about z), and of nothing else."""
    data = b"Vocaloid Motion Data 0002".ljust(30, b"\0") + b"model".ljust(20, b"\0")
    data += struct.pack("<I", len(keys))
    for bone, frame, degrees in keys:
        half = math.radians(degrees) / 2
        data += bone.encode("shift_jis").ljust(15, b"\0")
        data += struct.pack("<I7f", frame, 0, 0, 0, 0, 0, math.sin(half), math.cos(half))
        data += bytes([20, 0, 0, 0, 20, 0, 0, 0, 107, 0, 0, 0, 107, 0, 0, 0] * 4)
    return data + struct.pack("<5I", 0, 0, 0, 0, 0)  # Faces, cameras, lights, shadows, IK.


# The left arm raised by 60 degrees over two seconds.
WAVE = vmd([("左腕", 0, 0), ("左腕", 48, 60)])
