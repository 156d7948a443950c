#include "import/mmd/reader/raw_mmd_model.h"

#include <algorithm>
#include <cmath>

namespace Kuvo3 {

void RawMMDModel::Normalize() {
    using S = SkinningOperator;
    for (Vertex& vertex : Vertices) {
        S& skin = vertex.SkinningOperator;
        if (const auto* sdef = std::get_if<S::Sdef>(&skin.Param)) {
            const auto [b0, b1] = sdef->BoneId;
            // Spherical blending only differs from linear blending between a bone and its parent.
            if (At(Bones, b0).ParentIndex == b1 || At(Bones, b1).ParentIndex == b0) continue;
            const float w = sdef->BoneWeight;
            if (std::abs(w) < 1e-6f) {
                skin.Set(S::Bdef1{b1});
            } else if (std::abs(w - 1) < 1e-5f) {
                skin.Set(S::Bdef1{b0});
            } else {
                skin.Set(S::Bdef2{{b0, b1}, w});
            }
        } else if (const auto* bdef2 = std::get_if<S::Bdef2>(&skin.Param)) {
            const float w = bdef2->BoneWeight;
            if (std::abs(w) < 1e-6f) {
                skin.Set(S::Bdef1{bdef2->BoneId[1]});
            } else if (std::abs(w - 1) < 1e-5f) {
                skin.Set(S::Bdef1{bdef2->BoneId[0]});
            }
        }
    }
}

void RawMMDModel::BreakParentCycles() {
    const auto count = std::ssize(Bones);
    // 0 unvisited, 1 on the walk in progress, 2 known to reach a root.
    std::vector<uint8_t> state(Bones.size(), 0);
    std::vector<int32_t> walk;
    for (int32_t start = 0; start < count; ++start) {
        walk.clear();
        int32_t bone = start;
        while (bone >= 0 && bone < count && state[bone] == 0) {
            state[bone] = 1;
            walk.push_back(bone);
            const int32_t parent = Bones[bone].ParentIndex;
            if (parent >= 0 && parent < count && state[parent] == 1) {
                // Of the bones on the circle, the last in the file is the one whose link closed it.
                const auto circle = std::find(walk.begin(), walk.end(), parent);
                Bones[*std::max_element(circle, walk.end())].ParentIndex = -1;
                break;
            }
            bone = parent;
        }
        for (const int32_t visited : walk) state[visited] = 2;
    }
}

}  // namespace Kuvo3
