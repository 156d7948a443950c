/*
 * Records where named bones stand in the world, one archive node per model or pose, then shows the
 * result by moving the bones of another rig to the recorded places. There are two ways to record:
 * `Do` takes the hair bones with the hair model hung on each proportion model, and `CopyBones`
 * takes whole rigs at two samples of their clip. Both replace `nodes`, fill it, write it to the
 * same file and preview from memory, not from the file. `LoadBones` stands apart: it leaves
 * `nodes` alone and hands two sets of bones to `BonesTools`.
 */
#include "devtools/authoring/skinn_mesh_mapper.h"

#include <algorithm>

#include "actor/body/body_rebinding.h"
#include "actor/body/bone_mapper_tool.h"
#include "core/bus/protocal_tools.h"
#include "devtools/authoring/rig_bones.h"
#include "devtools/host/kuvo3_test_com.h"
#include "messages/Common.pb.h"
#include "platform/base/text.h"
#include "platform/io/files.h"
#include "platform/rendering/renderer.h"

namespace KuvoLab {

namespace fs = std::filesystem;

namespace {

using RigBones::ByName;
using RigBones::SampleAt;

bool KeyActs(Key key) { return Kuvo3TestCom::DebugKeyPressed(key); }

/// The transform and everything below it, itself first, depth first.
void Subtree(const Ref<Transform>& root, std::vector<Ref<Transform>>& out) {
    out.push_back(root);
    for (const Ref<Transform>& child : root->Children()) Subtree(child, out);
}

// `emplace` keeps the first of several children with one name, so a later namesake never moves a
// bone in a preview.
std::map<std::string, Vec3> Positions(const pb::ArchiveNode& node) {
    std::map<std::string, Vec3> positions;
    for (const pb::ArchiveNode& child : node.nodes()) {
        const pb::Position& at = child.root().position();
        positions.emplace(child.name(), Vec3(at.x(), at.y(), at.z()));
    }
    return positions;
}

/// An empty recording would replace the file that the bone mapper reads with one that it cannot use.
void RefuseWithoutModels(const std::vector<Ref<Transform>>& models) {
    // `none_of` is true for an empty list too, so no entries and nothing but null entries are both
    // refused. The callers ask before they clear `nodes`, which leaves the previous recording
    // whole when this throws.
    if (std::ranges::none_of(models, [](const Ref<Transform>& model) { return bool(model); })) {
        throw Error("The mapper has no proportion model to record on");
    }
}

}  // namespace

fs::path SkinnMeshMapper::BonesFile() { return Kuvo3TestCom::BesideData("/../Output/bones.bytes"); }

void SkinnMeshMapper::Update() {
    if (KeyActs(Key::L)) Do();
}

// `isDebugLoad` wins when both flags are set, and then nothing is recorded.
void SkinnMeshMapper::Binding() {
    if (isDebugLoad) return LoadBones();
    if (isCopy) return CopyBones();
    Do();
}

void SkinnMeshMapper::Do() {
    RefuseWithoutModels(mapTargets);
    nodes = pb::ArchiveNode();
    for (const Ref<Transform>& mapTarget : mapTargets) {
        // A null entry adds no node, so `testIndex` counts recordings and not places in
        // `mapTargets`: with {A, null, B}, recording 1 is B.
        if (mapTarget) DoMapping(*mapTarget);
    }
    // A recording that could not be written is still previewed: it stays in memory until the next one.
    (void)ProtocalTools::WriteMsgToFile(WithFolderCreated(BonesFile()), nodes);
    TestMapping();
}

// The attachment has to come before `Map2Node`, which reads world positions: the hair keeps its
// local placement and so stands differently under each model. Afterwards `target` stays attached
// to the last model.
void SkinnMeshMapper::DoMapping(Transform& mapTarget) {
    Log("{}", mapTarget.GetObject().name);
    if (!target) throw Error("The mapper has no hair model");
    target->SetParent(mapTarget, Keep::Local);
    pb::ArchiveNode node;
    node.set_name(mapTarget.GetObject().name);
    Map2Node(node);
    *nodes.add_nodes() = std::move(node);
}

void SkinnMeshMapper::Map2Node(pb::ArchiveNode& node) {
    // "<prefix>.<key>_<kind>": the key is the second part less its last four characters.
    const std::vector<std::string> parts = Split(node.name(), ".");
    // "A.Leg_Pos" has the second part "Leg_Pos", 7 characters, of which the first 3 stay: "Leg".
    // The length check matters because the sizes are unsigned: for "Pos", 3 - 4 would wrap to a
    // huge count and `substr` would return the whole part.
    const std::string key = parts.size() > 1 && parts[1].size() >= 4 ? parts[1].substr(0, parts[1].size() - 4) : "";
    // Searching from the end finds the kind even if the key has underscores: "A.Arm_Length_Neg"
    // gives "Neg". Key and kind are only logged; the node keeps the full name.
    const size_t underscore = node.name().rfind('_');
    Log("Name : {}", key);
    Log("Ext : {}", underscore == std::string::npos ? std::string() : node.name().substr(underscore + 1));

    // Renderers may share bones, and a listed bone may lie below another listed one, so the same
    // bone can turn up repeatedly. The set spans all renderers of this call and starts empty for
    // the next model.
    std::set<std::string> recorded;
    for (const Ref<SkinnedMeshRenderer>& renderer : target->GetComponentsInChildren<SkinnedMeshRenderer>()) {
        for (const Ref<Transform>& bone : renderer->bones) {
            if (!bone) continue;
            std::vector<Ref<Transform>> below;
            // Going through the subtree also records hair bones that no renderer lists, as long as
            // one of their ancestors is listed.
            Subtree(bone, below);
            for (const Ref<Transform>& each : below) {
                const std::string& name = each->GetObject().name;
                // "Hair" must occur after the start of the name: "J_Hair1" is recorded, "Hair1" is
                // not. The insertion stands last so that only names that pass both tests enter the
                // set.
                if (!Contains(name, "Hair") || name.starts_with("Hair") || !recorded.insert(name).second) continue;
                Log("Add : {}", name);
                *node.add_nodes() = CreateNode(*each);
            }
        }
    }
}

pb::ArchiveNode SkinnMeshMapper::CreateNode(const Transform& bone) {
    pb::ArchiveNode node;
    node.set_name(bone.GetObject().name);
    // This is the world position, the space in which both previews put bones back. Rotation and
    // scale are not kept.
    const Vec3 at = bone.Position();
    pb::Position& position = *node.mutable_root()->mutable_position();
    position.set_x(at.x);
    position.set_y(at.y);
    position.set_z(at.z);
    return node;
}

void SkinnMeshMapper::TestMapping() {
    // The preview blends two neighbouring recordings, so the last index has no partner: with 3
    // nodes, `testIndex` may be 0 or 1. After a recording of a single model this logs the error,
    // though the file has been dealt with by then.
    if (testIndex < 0 || testIndex + 1 >= nodes.nodes_size() || !testTarget) {
        return LogError("There is no pair of recordings from {} to preview", testIndex);
    }
    const std::map<std::string, Vec3> a = Positions(nodes.nodes(testIndex)), b = Positions(nodes.nodes(testIndex + 1));
    Log("Mapping : {}", nodes.nodes(testIndex).name());
    const float t = std::clamp(testScale, 0.0f, 1.0f);
    for (const Ref<Transform>& bone : testTarget->GetComponentsInChildren<Transform>(Inactive::Include)) {
        const auto from = a.find(bone->GetObject().name);
        const auto to = b.find(bone->GetObject().name);
        // A bone that either recording lacks stays where it is.
        if (from == a.end() || to == b.end()) continue;
        // With 4 in the first recording, 2 in the second and t = 0.25, the bone goes to 2 + (4 -
        // 2) * 0.25 = 2.5.
        bone->SetPosition(to->second + (from->second - to->second) * t);
    }
}

void SkinnMeshMapper::CopyBones() {
    RefuseWithoutModels(mapTargets);
    nodes = pb::ArchiveNode();
    for (const Ref<Transform>& mapTarget : mapTargets) {
        if (!mapTarget) continue;
        // `CopyBone` reads the pose that the rig has at that moment, so each sampling must
        // directly precede its copy. The rig is left at sample 0.
        SampleAt(*mapTarget, 1);
        CopyBone(*mapTarget, mapTarget->GetObject().name + "#Pos");
        SampleAt(*mapTarget, 0);
        // Each model yields two nodes in a row, so `testIndex` 2 is the second recorded model at 1
        // and `testIndex` 3 the same model at 0.
        CopyBone(*mapTarget, mapTarget->GetObject().name + "#Neg");
    }
    (void)ProtocalTools::WriteMsgToFile(WithFolderCreated(BonesFile()), nodes);
    TestCopyBones();
}

void SkinnMeshMapper::CopyBone(Transform& mapTarget, const std::string& name) {
    pb::ArchiveNode& node = *nodes.add_nodes();
    node.set_name(name);
    std::vector<Ref<Transform>> all;
    Subtree(Ref<Transform>(mapTarget), all);
    for (const Ref<Transform>& each : all) *node.add_nodes() = CreateNode(*each);
}

void SkinnMeshMapper::TestCopyBones() {
    // One recording is shown as it is, without blending, so the last index is valid here, unlike
    // in `TestMapping`. The bones moved are those of `target`, not of `testTarget`.
    if (testIndex < 0 || testIndex >= nodes.nodes_size() || !target) {
        return LogError("There is no recording {} to preview", testIndex);
    }
    Log("Mapping CopyBones[{}]: {}", testIndex, nodes.nodes(testIndex).name());
    const std::map<std::string, Vec3> positions = Positions(nodes.nodes(testIndex));
    for (const Ref<Transform>& bone : target->GetComponentsInChildren<Transform>(Inactive::Include)) {
        const auto found = positions.find(bone->GetObject().name);
        if (found == positions.end()) continue;
        const bool isLogged = found->first == "J_Bip_L_UpperLeg";
        if (isLogged) Log("W : {} L : {}", bone->Position(), bone->LocalPosition());
        bone->SetPosition(found->second);
        if (isLogged) Log("W : {} L : {}", bone->Position(), bone->LocalPosition());
    }
}

void SkinnMeshMapper::LoadBones() {
    if (!target || !testTarget) throw Error("The debug load needs both the target and the test target");
    BodyScales values;
    for (const char* key : {"Foot_Size", "Leg_Length", "Hand_Size", "Neck_Length", "Torso_Length", "Arm_Length",
                            "Shoulder_Width", "Body_Size"}) {
        values[key] = 0.5f;
    }
    const BonesTools::BonesByName normal = ByName(*testTarget);
    BonesTools::BonesByName mapped;
    for (const auto& [name, bone] : ByName(*target)) {
        // Only names found in both rigs are passed on, so each mapped bone has a counterpart in
        // `normal`.
        if (normal.contains(name)) mapped.emplace(name, bone);
    }
    BonesTools::HipsPos("J_Bip_L_UpperLeg", normal, mapped, values);
}

std::map<std::string, Vec3> SkinnMeshMapper::TransBonesToOne(const Transform& root) {
    std::map<std::string, Vec3> positions;
    for (const auto& [name, bone] : ByName(root)) positions.emplace(name, bone->Position());
    return positions;
}

}  // namespace KuvoLab
