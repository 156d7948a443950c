#pragma once

#include <string>
#include <utility>
#include <vector>

#include "../mmd/reader/model_files.h"
#include "core/prelude.h"

// A builder of the small motion files that the reader tests read, written from the file format's layout.

namespace Kuvo3::test::vmd {

struct BoneKey {
    std::string name;
    int frame;
    Vec3 position;
    uint8_t p1 = 20, p2 = 107;  ///< Both points of every curve on the diagonal: linear.
};

inline FileBuilder& AddBoneKey(FileBuilder& f, const BoneKey& key) {
    f.Fixed(key.name, 15).I32(key.frame).Floats({key.position.x, key.position.y, key.position.z, 0, 0, 0, 1});
    for (int row = 0; row < 4; ++row) {
        for (uint8_t v : {key.p1, key.p1, key.p2, key.p2}) f.U8(v).Raw({0, 0, 0});
    }
    return f;
}

inline FileBuilder Motion(const std::vector<BoneKey>& bones, const std::vector<std::pair<int, float>>& faces = {}) {
    FileBuilder f;
    f.Ascii("Vocaloid Motion Data").Raw({'0', '0', '0', '2', 0, 0, 0, 0, 0, 0}).Fixed("model", 20);
    f.I32(static_cast<int64_t>(bones.size()));
    for (const BoneKey& key : bones) AddBoneKey(f, key);
    f.I32(static_cast<int64_t>(faces.size()));
    for (const auto& [frame, weight] : faces) f.Fixed("あ", 15).I32(frame).F32(weight);
    return f;
}

}  // namespace Kuvo3::test::vmd
