#pragma once

#include <algorithm>
#include <string>

#include "pmx_writer.h"

// A writer of small PMD 1.0 files from the same plain description as the PMX writer, so that one model can be tried
// in both formats. The older format has two bones a vertex, one texture and one sphere name a material and bone type
// codes instead of flags; morphs, rigid bodies and joints are left out, and so are the optional trailing sections.

namespace Kuvo3::test {

inline Bytes WritePmd(const PmxModel& model) {
    FileBuilder f;
    f.Ascii("Pmd").F32(1.0f).Fixed(model.name, 20).Fixed("", 256);
    f.I32(std::ssize(model.vertices));
    for (const PmxVertex& v : model.vertices) {
        for (float x : v.position) f.F32(x);
        for (float x : v.normal) f.F32(x);
        for (float x : v.uv) f.F32(x);
        const bool one = v.skinning == 0;
        f.U16(v.bones[0]).U16(one ? v.bones[0] : v.bones[1]);
        f.U8(one ? 100 : static_cast<int>(std::clamp(v.weights[0], 0.0f, 1.0f) * 100 + 0.5f)).U8(0);
    }
    f.I32(std::ssize(model.indexes));
    for (int index : model.indexes) f.U16(index);
    f.I32(std::ssize(model.materials));
    for (const PmxMaterial& m : model.materials) {
        for (float x : m.diffuse) f.F32(x);
        f.Floats({5, 0, 0, 0, 0.5f, 0.5f, 0.5f});
        f.U8(m.sharedToon >= 0 ? m.sharedToon : 255).U8(1).I32(m.indexCount);
        std::string textures = m.texture >= 0 ? model.textures.at(m.texture) : "";
        if (m.sphere >= 0) textures += "*" + model.textures.at(m.sphere);
        f.Fixed(textures, 20);
    }
    f.U16(std::ssize(model.bones));
    for (const PmxBone& b : model.bones) {
        // The root moves as well as turns; every other bone only turns.
        f.Fixed(b.name, 20).U16(b.parent < 0 ? 0xFFFF : b.parent).U16(0).U8(b.parent < 0 ? 1 : 0).U16(0);
        for (float x : b.position) f.F32(x);
    }
    // No IK chains, faces, face display list, bone groups or bone display list.
    f.U16(0).U16(0).U8(0).U8(0).I32(0);
    return f.bytes;
}

}  // namespace Kuvo3::test
