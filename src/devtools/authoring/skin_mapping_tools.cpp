/*
 * Tries out bone, skin and texture data on live models. SkinnMeshMapper records bone positions
 * into `nodes`, writes them to BonesFile and previews a recording on a model. TestScale poses part
 * rigs by sampling their clips and combines the bones on `target` at each Update while `run` is
 * set; its Binding is a separate test that layers textures and passes the result through a file.
 * TestMergeMask swaps a renderer's bones and recomputes the bind poses, a step TestScale borrows.
 * Skeletons are matched by bone name, so they must agree on names.
 */
#include "devtools/authoring/skin_mapping_tools.h"

#include <algorithm>

#include "actor/body/body_rebinding.h"
#include "actor/body/bone_mapper_tool.h"
#include "common/tools/utils.h"
#include "common/utils/textures.h"
#include "core/bus/protocal_tools.h"
#include "devtools/host/kuvo3_test_com.h"
#include "messages/Common.pb.h"
#include "platform/animation/clip_player.h"
#include "platform/base/text.h"
#include "platform/canvas/picture.h"
#include "platform/geometry/mesh.h"
#include "platform/graphics/material.h"
#include "platform/graphics/render_target.h"
#include "platform/graphics/texture.h"
#include "platform/image/codecs.h"
#include "platform/io/files.h"
#include "platform/rendering/renderer.h"

namespace KuvoLab {

namespace fs = std::filesystem;

namespace {

bool KeyActs(Key key) { return Kuvo3TestCom::DebugKeyPressed(key); }

/// The transform and everything below it, itself first, depth first.
void Subtree(const Ref<Transform>& root, std::vector<Ref<Transform>>& out) {
    out.push_back(root);
    for (const Ref<Transform>& child : root->Children()) Subtree(child, out);
}

/// By name, the first of a name winning.
std::map<std::string, Ref<Transform>> ByName(const Transform& root) {
    std::map<std::string, Ref<Transform>> bones;
    for (const Ref<Transform>& bone : root.GetComponentsInChildren<Transform>(Inactive::Include)) {
        bones.emplace(bone->GetObject().name, bone);
    }
    return bones;
}

// Turns one recording into a lookup by bone name. Only direct children are read, which suffices
// because recordings are flat lists; the first of a name wins.
std::map<std::string, Vec3> Positions(const pb::ArchiveNode& node) {
    std::map<std::string, Vec3> positions;
    for (const pb::ArchiveNode& child : node.nodes()) {
        const pb::Position& at = child.root().position();
        positions.emplace(child.name(), Vec3(at.x(), at.y(), at.z()));
    }
    return positions;
}

// Poses the live rig, so callers must sample first and read positions afterwards. The tools pass a
// proportion as the time, with 0 and 1 as the two ends that CopyBones records.
void SampleAt(Transform& rig, float time) {
    const Ref<ClipPlayer> player = rig.GetComponent<ClipPlayer>();
    if (!player || player->States().empty()) throw Error("{} has no clip to sample", rig.GetObject().name);
    player->Sample(*player->States().front().clip, time);
}

/// An empty recording would replace the file that the bone mapper reads with one that it cannot use.
void RefuseWithoutModels(const std::vector<Ref<Transform>>& models) {
    if (std::ranges::none_of(models, [](const Ref<Transform>& model) { return bool(model); })) {
        throw Error("The mapper has no proportion model to record on");
    }
}

}  // namespace

// ---- SkinnMeshMapper

fs::path SkinnMeshMapper::BonesFile() { return Kuvo3TestCom::BesideData("/../Output/bones.bytes"); }

void SkinnMeshMapper::Update() {
    if (KeyActs(Key::L)) Do();
}

void SkinnMeshMapper::Binding() {
    // The debug load wins when both flags are set; with neither, this records just as the L key
    // does.
    if (isDebugLoad) return LoadBones();
    if (isCopy) return CopyBones();
    Do();
}

void SkinnMeshMapper::Do() {
    RefuseWithoutModels(mapTargets);
    // Emptied only after the check above, so a refused run keeps the previous recording in memory
    // and on disk.
    nodes = pb::ArchiveNode();
    // Recordings follow the order of `mapTargets` with empty entries left out. `testIndex`
    // therefore counts recordings, not places in that list, and TestMapping blends neighbours in
    // this order.
    for (const Ref<Transform>& mapTarget : mapTargets) {
        if (mapTarget) DoMapping(*mapTarget);
    }
    // A recording that could not be written is still previewed: it stays in memory until the next one.
    (void)ProtocalTools::WriteMsgToFile(WithFolderCreated(BonesFile()), nodes);
    TestMapping();
}

void SkinnMeshMapper::DoMapping(Transform& mapTarget) {
    Log("{}", mapTarget.GetObject().name);
    if (!target) throw Error("The mapper has no hair model");
    // The hair model keeps its local placement under each proportion model in turn, so the world
    // positions recorded from it follow that model. After a run it stays attached to the last one.
    target->SetParent(mapTarget, Keep::Local);
    pb::ArchiveNode node;
    node.set_name(mapTarget.GetObject().name);
    Map2Node(node);
    *nodes.add_nodes() = std::move(node);
}

void SkinnMeshMapper::Map2Node(pb::ArchiveNode& node) {
    // "<prefix>.<key>_<kind>": the key is the second part less its last four characters.
    const std::vector<std::string> parts = Split(node.name(), ".");
    // For "A.Long_Pos" the second part is "Long_Pos"; dropping four characters leaves the key
    // "Long", and the text after the last underscore is "Pos". A name without a dot, or with a
    // shorter second part, gives an empty key. Both values are only logged.
    const std::string key = parts.size() > 1 && parts[1].size() >= 4 ? parts[1].substr(0, parts[1].size() - 4) : "";
    const size_t underscore = node.name().rfind('_');
    Log("Name : {}", key);
    Log("Ext : {}", underscore == std::string::npos ? std::string() : node.name().substr(underscore + 1));

    // A renderer can list a bone as well as its child, so the subtrees overlap. The set spans all
    // renderers and lets each name be recorded once.
    std::set<std::string> recorded;
    for (const Ref<SkinnedMeshRenderer>& renderer : target->GetComponentsInChildren<SkinnedMeshRenderer>()) {
        for (const Ref<Transform>& bone : renderer->bones) {
            if (!bone) continue;
            std::vector<Ref<Transform>> below;
            Subtree(bone, below);
            for (const Ref<Transform>& each : below) {
                const std::string& name = each->GetObject().name;
                // Takes names that contain "Hair" further in: "J_Hair1" is recorded, "Hair_Root"
                // is not. The insertion stands last so that only names passing the first two tests
                // are noted.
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
    // A world position, so the recording depends on where the model stands. The previews write it
    // back with SetPosition, in the same space.
    const Vec3 at = bone.Position();
    pb::Position& position = *node.mutable_root()->mutable_position();
    position.set_x(at.x);
    position.set_y(at.y);
    position.set_z(at.z);
    return node;
}

void SkinnMeshMapper::TestMapping() {
    // A blend needs a recording and its successor: with two recordings, 0 is the only index
    // accepted.
    if (testIndex < 0 || testIndex + 1 >= nodes.nodes_size() || !testTarget) {
        return LogError("There is no pair of recordings from {} to preview", testIndex);
    }
    const std::map<std::string, Vec3> a = Positions(nodes.nodes(testIndex)), b = Positions(nodes.nodes(testIndex + 1));
    Log("Mapping : {}", nodes.nodes(testIndex).name());
    const float t = std::clamp(testScale, 0.0f, 1.0f);
    for (const Ref<Transform>& bone : testTarget->GetComponentsInChildren<Transform>(Inactive::Include)) {
        const auto from = a.find(bone->GetObject().name);
        const auto to = b.find(bone->GetObject().name);
        // A bone missing from either recording keeps its present place.
        if (from == a.end() || to == b.end()) continue;
        // A scale of 1 gives the recording at `testIndex` and 0 the one after it. With 2 in the
        // first, 10 in the second and a scale of 0.25, the bone lands at 10 + (2 - 10) * 0.25 = 8.
        bone->SetPosition(to->second + (from->second - to->second) * t);
    }
}

void SkinnMeshMapper::CopyBones() {
    RefuseWithoutModels(mapTargets);
    nodes = pb::ArchiveNode();
    for (const Ref<Transform>& mapTarget : mapTargets) {
        if (!mapTarget) continue;
        // Each model yields two neighbouring recordings, its clip at 1 and then at 0. The first
        // model fills entries 0 and 1, the second 2 and 3. Each sampling must come before its
        // CopyBone, which reads the live pose; the model is left in the pose for 0.
        SampleAt(*mapTarget, 1);
        CopyBone(*mapTarget, mapTarget->GetObject().name + "#Pos");
        SampleAt(*mapTarget, 0);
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
    // Records the whole rig, root included, without the name filter of Map2Node. Repeated names
    // are stored too, but Positions keeps the first of them.
    for (const Ref<Transform>& each : all) *node.add_nodes() = CreateNode(*each);
}

void SkinnMeshMapper::TestCopyBones() {
    // A single recording is shown here, so the last index is valid too, unlike in TestMapping.
    // This preview moves `target` rather than `testTarget`.
    if (testIndex < 0 || testIndex >= nodes.nodes_size() || !target) {
        return LogError("There is no recording {} to preview", testIndex);
    }
    Log("Mapping CopyBones[{}]: {}", testIndex, nodes.nodes(testIndex).name());
    const std::map<std::string, Vec3> positions = Positions(nodes.nodes(testIndex));
    for (const Ref<Transform>& bone : target->GetComponentsInChildren<Transform>(Inactive::Include)) {
        const auto found = positions.find(bone->GetObject().name);
        if (found == positions.end()) continue;
        // One upper leg bone is logged before and after its move as a sample of the result.
        const bool isLogged = found->first == "J_Bip_L_UpperLeg";
        if (isLogged) Log("W : {} L : {}", bone->Position(), bone->LocalPosition());
        bone->SetPosition(found->second);
        if (isLogged) Log("W : {} L : {}", bone->Position(), bone->LocalPosition());
    }
}

// Reads no recording: it works on the two live skeletons and gives every proportion the value 0.5.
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
        // Keeps only bones that both skeletons have, so each name in `mapped` can also be looked
        // up in `normal`.
        if (normal.contains(name)) mapped.emplace(name, bone);
    }
    BonesTools::HipsPos("J_Bip_L_UpperLeg", normal, mapped, values);
}

std::map<std::string, Vec3> SkinnMeshMapper::TransBonesToOne(const Transform& root) {
    std::map<std::string, Vec3> positions;
    for (const auto& [name, bone] : ByName(root)) positions.emplace(name, bone->Position());
    return positions;
}

// ---- TestScale

void TestScale::Do(SceneObject& rig, float s) { SampleAt(rig.GetTransform(), s); }

void TestScale::Update() {
    if (!run || !target) return;
    // In this mode each rig is posed by the scale at its own index and the average is written to
    // the target; the part rigs below are not used. A rig without a scale keeps its pose but still
    // counts in the average.
    if (isMix) {
        for (size_t i = 0; i < targets.size() && i < scales.size(); ++i) {
            if (targets[i]) Do(*targets[i], scales[i]);
        }
        return Mix();
    }
    if (!normalSkeleton) return;
    // Puts the target back on the normal skeleton's world positions at each update, so that
    // offsets from the previous one do not add up. HipsPos reads both dictionaries later in this
    // update.
    normalDic.clear();
    for (const auto& [name, bone] : ByName(normalSkeleton->GetTransform())) normalDic.emplace(name, bone->Position());
    targetDic = ByName(target->GetTransform());
    for (const auto& [name, bone] : targetDic) {
        if (const auto found = normalDic.find(name); found != normalDic.end()) bone->SetPosition(found->second);
    }
    // The places in `scales` are 0 foot, 1 leg, 2 neck, 3 hand and 4 body. A part beyond the end
    // of the list uses the common `scale`.
    const auto value = [this](size_t part) { return part < scales.size() ? scales[part] : scale; };
    const Transform& root = target->GetTransform();
    if (runLeg && leg) OverridePos({"J_Bip_R_LowerLeg", "J_Bip_L_LowerLeg"}, leg->GetTransform(), root, value(1), true);
    if (runFoot && foot) {
        OverridePos({"J_Bip_R_Foot", "J_Bip_L_Foot", "J_Bip_R_ToeBase", "J_Bip_L_ToeBase"}, foot->GetTransform(), root,
                    value(0), true);
    }
    if (runNeck && neck) OverridePos({"J_Bip_C_Head"}, neck->GetTransform(), root, value(2), true);
    if (runHand && hand) {
        static constexpr const char* kFingers[] = {
            "J_Bip_L_Index", "J_Bip_L_Little", "J_Bip_L_Middle", "J_Bip_L_Ring", "J_Bip_L_Thumb",
            "J_Bip_R_Index", "J_Bip_R_Little", "J_Bip_R_Middle", "J_Bip_R_Ring", "J_Bip_R_Thumb"};
        std::vector<std::string> fingers;
        // Ten stems and three joints make 30 names, from "J_Bip_L_Index1" to "J_Bip_R_Thumb3".
        for (int joint = 1; joint <= 3; ++joint) {
            for (const char* finger : kFingers) fingers.push_back(fmt::format("{}{}", finger, joint));
        }
        OverridePos(fingers, hand->GetTransform(), root, value(3), true);
    }
    // Writes the same head bone as the neck step, so with both switched on the body's value
    // replaces the neck's.
    if (runBody && body) OverridePos({"J_Bip_C_Head"}, body->GetTransform(), root, value(4), true);
    std::vector<Ref<Transform>> rigs;
    // Only parts that are switched on contribute offsets. Their rigs were posed by the OverridePos
    // calls above, which is why this step comes last.
    for (const auto& [isOn, rig] : {std::pair{runFoot, foot}, std::pair{runLeg, leg}, std::pair{runHand, hand},
                                    std::pair{runNeck, neck}, std::pair{runBody, body}}) {
        if (isOn && rig) rigs.push_back(rig->GetTransform());
    }
    if (!body) return;
    // The body rig supplies the list of names even when `runBody` is off. A bone placed above is
    // placed again here if this rig has it, now from the sum of all offsets.
    for (const auto& [name, bone] : ByName(body->GetTransform())) {
        if (Contains(name, "J_")) HipsPos(name, rigs, root, 0);
    }
}

void TestScale::Mix() {
    std::map<std::string, std::vector<Ref<Transform>>> collected;
    for (const Ref<SceneObject>& rig : targets) {
        if (!rig) continue;
        for (const Ref<Transform>& bone : rig->GetTransform().GetComponentsInChildren<Transform>(Inactive::Include)) {
            collected[bone->GetObject().name].push_back(bone);
        }
    }
    for (const Ref<Transform>& bone : target->GetTransform().GetComponentsInChildren<Transform>(Inactive::Include)) {
        const auto found = collected.find(bone->GetObject().name);
        if (found == collected.end()) continue;
        Vec3 sum;
        for (const Ref<Transform>& each : found->second) sum += each->LocalPosition();
        // A name enters `collected` together with a bone, so the divisor is at least 1. Local
        // values of 1, 2 and 6 from three rigs give 3.
        bone->SetLocalPosition(sum / static_cast<float>(found->second.size()));
    }
}

void TestScale::OverridePos(const std::vector<std::string>& names, Transform& mixRoot, const Transform&, float scale,
                            bool isLocal) {
    // Leaves the part rig posed at `scale`; the positions copied below, and those HipsPos reads
    // later, belong to that pose.
    SampleAt(mixRoot, scale);
    const std::map<std::string, Ref<Transform>> rig = ByName(mixRoot);
    for (const Ref<Transform>& bone : target->GetTransform().GetComponentsInChildren<Transform>(Inactive::Include)) {
        const std::string& name = bone->GetObject().name;
        if (std::ranges::count(names, name) == 0) continue;
        const auto found = rig.find(name);
        if (found == rig.end()) {
            LogError("Cant Find {}", name);
            continue;
        }
        // A local copy keeps the bone relative to its own parent on the target, while a world copy
        // puts it exactly where the part rig has it.
        if (isLocal) {
            bone->SetLocalPosition(found->second->LocalPosition());
        } else {
            bone->SetPosition(found->second->Position());
        }
        Log("{} : [{}] => {}", name, bone->LocalPosition(), found->second->LocalPosition());
    }
}

void TestScale::HipsPos(const std::string& name, const std::vector<Ref<Transform>>& mixBones, const Transform&, float) {
    const auto base = normalDic.find(name);
    const auto bone = targetDic.find(name);
    if (base == normalDic.end() || bone == targetDic.end()) return;
    Vec3 placed = base->second;
    for (const Ref<Transform>& rig : mixBones) {
        for (const Ref<Transform>& each : rig->GetComponentsInChildren<Transform>(Inactive::Include)) {
            // Sums the world offsets of the rigs from the normal skeleton: with a base of 1.0 and
            // rigs at 1.2 and 0.9, the bone goes to 1.0 + 0.2 - 0.1 = 1.1. A rig without the bone
            // adds nothing. The rigs must stand where the normal skeleton stands, or their
            // distance from it counts as an offset.
            if (each->GetObject().name == name) placed += each->Position() - base->second;
        }
    }
    bone->second->SetPosition(placed);
}

void TestScale::CopyBones(Transform& targetRoot, const Transform& mixRoot) {
    std::map<std::string, Ref<Transform>> rig;
    for (const Ref<Transform>& bone : mixRoot.GetComponentsInChildren<Transform>(Inactive::Include)) {
        LogError("{}", bone->GetObject().name);
        rig.emplace(bone->GetObject().name, bone);
    }
    for (const Ref<Transform>& bone : targetRoot.GetComponentsInChildren<Transform>(Inactive::Include)) {
        if (const auto found = rig.find(bone->GetObject().name); found != rig.end()) {
            // Only the local position is taken over; rotation and scale stay as the target has
            // them.
            bone->SetLocalPosition(found->second->LocalPosition());
        }
    }
}

void TestScale::FixBones(const std::vector<std::string>& names, const Transform& mixRoot) {
    const std::map<std::string, Ref<Transform>> rig = ByName(mixRoot);
    for (const std::string& name : names) {
        // Relies on `targetDic`, which Update fills outside the mix mode. A name missing there or
        // in the rig is skipped.
        const auto bone = targetDic.find(name);
        const auto source = rig.find(name);
        if (bone != targetDic.end() && source != rig.end()) bone->second->SetPosition(source->second->Position());
    }
}

std::vector<Vec3> TestScale::AddPos(const std::vector<std::string>& names, Transform& mixRoot, const Transform&,
                                    float scale) {
    SampleAt(mixRoot, scale);
    const std::map<std::string, Ref<Transform>> rig = ByName(mixRoot);
    // One offset per name, in the same order, and zero where a bone is missing. The overload below
    // depends on this to add up rigs by index.
    std::vector<Vec3> offsets(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        const auto bone = rig.find(names[i]);
        const auto base = normalDic.find(names[i]);
        if (bone != rig.end() && base != normalDic.end()) offsets[i] = bone->second->LocalPosition() - base->second;
    }
    return offsets;
}

void TestScale::AddPos(const std::vector<std::string>& names, const std::vector<Ref<Transform>>& mixBones,
                       const Transform& targetRoot, float scale) {
    std::vector<Vec3> sum(names.size());
    for (const Ref<Transform>& rig : mixBones) {
        // Poses every rig at the same scale before reading it, so `mixBones` must hold no empty
        // entry.
        const std::vector<Vec3> offsets = AddPos(names, *rig, targetRoot, scale);
        for (size_t i = 0; i < names.size(); ++i) sum[i] += offsets[i];
    }
    for (size_t i = 0; i < names.size(); ++i) {
        const auto bone = targetDic.find(names[i]);
        // A missing bone is logged and left out; the remaining names are still placed.
        if (bone == targetDic.end()) {
            LogError("AddPos Cant Find Bone : {}", names[i]);
            continue;
        }
        const Vec3 placed = normalDic[names[i]] + sum[i];
        Log("Add {} : {} => {}", names[i], bone->second->LocalPosition(), placed);
        bone->second->SetLocalPosition(placed);
    }
}

void TestScale::RebuildBindposes(SkinnedMeshRenderer& r) { TestMergeMask::ResetBindposes(r.bones, r); }

fs::path TestScale::PackFile() { return Kuvo3TestCom::BesideData("/../Output/222.bytes"); }

void TestScale::Binding() {
    if (!dstTex) throw Error("The texture test needs the size of its result");
    // The size of the result comes from `dstTex`, whose pixels are not read here.
    tmp = KuvoUtils::CreatRenderTexture(dstTex->Width(), dstTex->Height());
    for (size_t i = 0; i < srcTex.size(); ++i) {
        // Each source gets a layer of its own, so that its colour tints it alone and not what has
        // already been merged into `tmp`.
        const Shared<RenderTarget> layer = KuvoUtils::CreatRenderTexture(dstTex->Width(), dstTex->Height());
        KuvoUtils::MergeTex(srcTex[i], layer, 1, 0);
        if (i < colors.size()) KuvoUtils::MergeColor(layer, colors[i], blendMode);
        const float opacity = i < scales.size() ? scales[i] : 1;
        // The first layer goes in at 1 whatever `scales[0]` says, as the base for the rest. Later
        // ones use their own scale, or 1 where the list is too short.
        KuvoUtils::MergeTex(layer, tmp, i == 0 ? 1 : opacity, 0);
    }
    if (display) display->texture = tmp;
    for (const Shared<Material>& material : mainMats) {
        if (material) material->SetMainTexture(tmp);
    }

    const Bytes png = EncodePng(Utils::CreateTex2DWithRT(*tmp, true)->Pixels());
    Log("Origin Size : {}", png.size());
    pb::TextureData data;
    data.set_data(std::string(AsText(png)));
    // The same PNG bytes go into the map, the list and the single field of the pack. Only the map
    // entry "111" is looked for when the file is read back.
    pb::TexturePack pack;
    auto& entry = *pack.add_texmap();
    entry.set_key("111");
    *entry.mutable_value() = data;
    *pack.add_texlist() = data;
    *pack.mutable_texdata() = data;
    if (!ProtocalTools::WriteMsgToFile(WithFolderCreated(PackFile()), pack)) return;

    const std::optional<pb::TexturePack> read = ProtocalTools::ReadMsgFromFile<pb::TexturePack>(PackFile());
    if (!read) return;
    for (const auto& each : read->texmap()) {
        if (each.key() != "111") continue;
        Log("texData : {}", each.value().data().size());
        // After a successful round trip the display shows the image decoded from the file, while
        // the materials keep `tmp`.
        const Shared<Texture2D> shown = MakeShared<Texture2D>(DecodeImage(AsBytes(each.value().data())));
        if (display) display->texture = shown;
    }
}

// ---- TestMergeMask

void TestMergeMask::Update() {
    if (!target) return;
    const Ref<SkinnedMeshRenderer> renderer = target->GetComponentInChildren<SkinnedMeshRenderer>(Inactive::Include);
    if (!renderer) return;
    // L moves the bones from the renderer into `bones`, and Z puts that list back with fresh bind
    // poses, so L normally comes first. The chain handles one key per update, with Z before L
    // before B.
    if (KeyActs(Key::Z)) {
        renderer->bones = bones;
        ResetBindposes(bones, *renderer);
    } else if (KeyActs(Key::L)) {
        bones = renderer->bones;
        renderer->bones.clear();
    } else if (KeyActs(Key::B)) {
        Rebind();
    }
}

void TestMergeMask::ResetBindposes(const std::vector<Ref<Transform>>& bones, SkinnedMeshRenderer& r) {
    if (!r.mesh) throw Error("{} has no mesh to rebind", r.GetObject().name);
    // Works on a copy, so other renderers that share the mesh keep their bind poses.
    const Shared<Mesh> copy = MakeShared<Mesh>(*r.mesh);
    copy->bindPoses.clear();
    // A bind pose takes a vertex from the renderer's space into the bone's space at the present
    // pose, so the mesh keeps its shape until a bone moves. With the renderer at x = 1 and an
    // unrotated, unscaled bone at x = 3, it shifts by -2. The poses follow the order of `bones`,
    // because the weights refer to bones by index; no entry may be empty.
    for (const Ref<Transform>& bone : bones)
        copy->bindPoses.push_back(bone->WorldToLocal() * r.GetTransform().LocalToWorld());
    copy->boneWeights = r.mesh->boneWeights;
    copy->MarkChanged();
    r.mesh = copy;
}

void TestMergeMask::Rebind() {
    if (!target || !targetBone) throw Error("The rebinding needs a target and a skeleton");
    const Ref<SkinnedMeshRenderer> renderer = target->GetComponentInChildren<SkinnedMeshRenderer>(Inactive::Include);
    if (!renderer) throw Error("{} has no skinned mesh", target->name);
    const std::map<std::string, Ref<Transform>> skeleton = ByName(targetBone->GetTransform());
    std::vector<Ref<Transform>> rebound;
    // Replaces each bone by its namesake in the other skeleton, in the same order, since the
    // mesh's weights address bones by position. That order holds as long as the skeleton has every
    // bone of the mesh.
    for (const Ref<Transform>& bone : renderer->bones) {
        const std::string name = bone ? bone->GetObject().name : std::string();
        const auto found = skeleton.find(name);
        if (found == skeleton.end()) {
            LogError("Cant Find Bone :{}", name);
            continue;
        }
        rebound.push_back(found->second);
    }
    renderer->bones = rebound;
    // The old bind poses belong to the former bones; new ones are taken from the new skeleton's
    // present pose.
    ResetBindposes(rebound, *renderer);
}

}  // namespace KuvoLab
