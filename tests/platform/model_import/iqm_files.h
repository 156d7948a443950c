#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Inter-Quake model files that tests write for themselves.

namespace platform::test {

/// Little-endian words and floats, appended in order.
struct IqmBytes {
    std::string bytes;

    template <class T>
    IqmBytes& Put(std::initializer_list<T> values) {
        for (const T value : values) {
            char raw[sizeof(T)];
            std::memcpy(raw, &value, sizeof(T));
            bytes.append(raw, sizeof(T));
        }
        return *this;
    }
};

/// A model standing z up and facing +x, as the format's models do: a root joint at the origin and an arm joint one
/// unit above it, and one triangle whose corners (0, 0, 0) and (0, 0, 0.5) follow the root and whose corner (0, -1, 1)
/// follows the arm; its front faces +x, and its material is the picture "skin.png". Its one motion, "wave", has two
/// frames at 10 a second: at rest, then the arm turned a quarter counter-clockwise about the file's z.
inline std::string IqmWave() {
    const std::string text = std::string("\0tri\0skin.png\0root\0arm\0wave\0", 28);
    constexpr uint32_t kHeader = 16 + 27 * 4;
    // Where each block begins: names, mesh, vertex arrays, their values, triangle, joints, poses, motion, frames.
    const uint32_t textAt = kHeader, meshAt = textAt + 32, arraysAt = meshAt + 24, positionsAt = arraysAt + 4 * 20,
                   normalsAt = positionsAt + 36, indexesAt = normalsAt + 36, weightsAt = indexesAt + 12,
                   triangleAt = weightsAt + 12, jointsAt = triangleAt + 12, posesAt = jointsAt + 2 * 48,
                   motionAt = posesAt + 2 * 88, framesAt = motionAt + 20, size = framesAt + 2 * 2 * 2;
    IqmBytes f;
    f.bytes = std::string("INTERQUAKEMODEL\0", 16);
    f.Put<uint32_t>({2,       size,     0,        static_cast<uint32_t>(text.size()),
                     textAt,  1,        meshAt,   4,
                     3,       arraysAt, 1,        triangleAt,
                     0,       2,        jointsAt, 2,
                     posesAt, 1,        motionAt, 2,
                     2,       framesAt, 0,        0,
                     0,       0,        0});
    f.bytes += text;
    f.bytes.resize(meshAt, '\0');
    f.Put<uint32_t>({1, 5, 0, 3, 0, 1});  // "tri", "skin.png", three corners, one triangle.
    // Position, normal, blend indexes, blend weights.
    f.Put<uint32_t>({0, 0, 7, 3, positionsAt, 2, 0, 7, 3, normalsAt, 4, 0, 1, 4, indexesAt, 5, 0, 1, 4, weightsAt});
    f.Put<float>({0, 0, 0, 0, 0, 0.5f, 0, -1, 1});
    f.Put<float>({1, 0, 0, 1, 0, 0, 1, 0, 0});
    f.Put<uint8_t>({0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0});
    f.Put<uint8_t>({255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0});
    // Counter-clockwise as seen from +x.
    f.Put<uint32_t>({0, 1, 2});
    // Joints: name, parent, translation, rotation, scale.
    f.Put<uint32_t>({14}).Put<int32_t>({-1}).Put<float>({0, 0, 0, 0, 0, 0, 1, 1, 1, 1});
    f.Put<uint32_t>({19}).Put<int32_t>({0}).Put<float>({0, 0, 1, 0, 0, 0, 1, 1, 1, 1});
    // Poses: the root stays; the arm takes the z and w of its rotation from each frame.
    f.Put<int32_t>({-1}).Put<uint32_t>({0}).Put<float>({0, 0, 0, 0, 0, 0, 1, 1, 1, 1});
    f.Put<float>({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    f.Put<int32_t>({0}).Put<uint32_t>({(1u << 5) | (1u << 6)}).Put<float>({0, 0, 1, 0, 0, 0, 1, 1, 1, 1});
    f.Put<float>({0, 0, 0, 0, 0, 0.70710678f, 0.70710678f - 1, 0, 0, 0});
    f.Put<uint32_t>({23, 0, 2}).Put<float>({10}).Put<uint32_t>({0});
    f.Put<uint16_t>({0, 0, 1, 1});
    return f.bytes;
}

}  // namespace platform::test
