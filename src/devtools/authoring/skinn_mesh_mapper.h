#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/prelude.h"
#include "messages/Resources.pb.h"
#include "platform/math/vec.h"

namespace KuvoLab {

/// Records where the hair bones of a hair model lie on each of several body-proportion models, as the bone-mapping
/// file that the bone mapper moves hair bones by, and previews the result. Key L records.
class SkinnMeshMapper final : public Component {
public:
    std::vector<Ref<Transform>> mapTargets;  ///< The proportion models, named "<prefix>.<key>_<Pos|Neg|Nor>".
    Ref<Transform> target;                   ///< The hair model, attached to each map target in turn.
    Ref<Transform> testTarget;               ///< Where a preview shows.
    bool isCopy = false;                     ///< `Binding` records whole rigs at two poses instead.
    int testIndex = 0;                       ///< The recorded node that a preview starts from.
    float testScale = 0;                     ///< How far the preview goes, 0 to 1.
    bool isDebugLoad = false;                ///< `Binding` runs the bone mapper's debug load.
    pb::ArchiveNode nodes;                   ///< The last recording.

    /// The file: "Output/bones.bytes" beside the data folder.
    static std::filesystem::path BonesFile();

    void Binding();
    void ClickOnece() { Do(); }
    /// Records the hair bones on every map target, writes the file and previews.
    void Do();
    void DoMapping(Transform& mapTarget);
    /// Collects the hair bones of `target` into `node`, logging the key and the kind that its name carries.
    void Map2Node(pb::ArchiveNode& node);
    static pb::ArchiveNode CreateNode(const Transform& bone);
    /// Moves the bones of `testTarget` to between map targets `testIndex + 1` (at 0) and `testIndex` (at 1).
    void TestMapping();
    /// Records every map target's whole rig with its clip at 1 ("#Pos") and at 0 ("#Neg"), then previews it.
    void CopyBones();
    void CopyBone(Transform& mapTarget, const std::string& name);
    void TestCopyBones();
    /// Places "J_Bip_L_UpperLeg" of `target` by the file, with every proportion at its middle.
    void LoadBones();
    static std::map<std::string, Vec3> TransBonesToOne(const Transform& root);
    void MappingBones() {}

protected:
    void Update() override;
};

}  // namespace KuvoLab
