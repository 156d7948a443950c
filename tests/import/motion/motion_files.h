#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "../mmd/reader/model_files.h"
#include "platform/math/quat.h"

// A writer of small motion files, from the layout of the format: bone, face, camera, light, self-shadow and IK
// switch sections, little-endian, names in Shift-JIS.

namespace Kuvo3::test {

struct BoneKey {
    std::string name;
    int frame = 0;
    platform::Vec3 position;    ///< As the file holds it.
    platform::Quat rotation;    ///< As the file holds it.
    uint8_t p1 = 20, p2 = 107;  ///< Both control points of every curve on the diagonal: linear.
};

struct FaceKey {
    std::string name;
    int frame = 0;
    float weight = 0;
};

struct CameraKey {
    int frame = 0;
    float distance = 0;
    platform::Vec3 position;
    platform::Vec3 radians;
    std::array<uint8_t, 4> curve = {20, 107, 20, 107};  ///< x1, x2, y1, y2 for every channel.
    int fieldOfView = 30;
};

struct IKKey {
    int frame = 0;
    std::vector<std::pair<std::string, bool>> switches;
};

struct Motion {
    std::vector<BoneKey> bones;
    std::vector<FaceKey> faces;
    std::vector<CameraKey> cameras;
    std::vector<IKKey> iks;
};

/// The header, bone and face sections, for a test that writes the later sections itself. Every bone curve runs
/// straight unless a key says otherwise.
inline FileBuilder BoneAndFaceSections(const std::vector<BoneKey>& bones, const std::vector<FaceKey>& faces = {}) {
    FileBuilder f;
    f.Fixed("Vocaloid Motion Data 0002", 30).Fixed("model", 20);
    f.I32(static_cast<int64_t>(bones.size()));
    for (const BoneKey& key : bones) {
        const auto& p = key.position;
        const auto& q = key.rotation;
        f.Fixed(key.name, 15).I32(key.frame).Floats({p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        for (int row = 0; row < 4; ++row) {
            for (uint8_t v : {key.p1, key.p1, key.p2, key.p2}) f.U8(v).Raw({0, 0, 0});
        }
    }
    f.I32(static_cast<int64_t>(faces.size()));
    for (const FaceKey& key : faces) f.Fixed(key.name, 15).I32(key.frame).F32(key.weight);
    return f;
}

inline Bytes WriteMotion(const Motion& motion) {
    FileBuilder f = BoneAndFaceSections(motion.bones, motion.faces);
    f.I32(static_cast<int64_t>(motion.cameras.size()));
    for (const CameraKey& key : motion.cameras) {
        f.I32(key.frame).F32(key.distance).Floats({key.position.x, key.position.y, key.position.z});
        f.Floats({key.radians.x, key.radians.y, key.radians.z});
        for (int group = 0; group < 6; ++group) {
            for (const uint8_t v : key.curve) f.U8(v);
        }
        f.I32(key.fieldOfView).U8(0);
    }
    f.I32(0);  // Light.
    f.I32(0);  // Self-shadow.
    f.I32(static_cast<int64_t>(motion.iks.size()));
    for (const IKKey& key : motion.iks) {
        f.I32(key.frame).U8(1).I32(static_cast<int64_t>(key.switches.size()));
        for (const auto& [name, on] : key.switches) f.Fixed(name, 20).U8(on ? 1 : 0);
    }
    return f.bytes;
}

}  // namespace Kuvo3::test
