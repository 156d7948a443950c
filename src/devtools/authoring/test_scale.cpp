/*
 * Poses `target` from other rigs on each update and, separately, tests the merging of texture
 * layers. In mix mode the target takes the average of all `targets`. Otherwise it starts from the
 * positions of `normalSkeleton`, takes some joints from the rig of each body part that is switched
 * on, and finally gets the offsets of all these rigs added up. `normalDic` and `targetDic` are
 * filled by `Update`, and `HipsPos`, `FixBones` and the `AddPos` pair depend on them. `Binding`
 * uses none of this: it merges, shows, writes and reads back a texture.
 */
#include "devtools/authoring/test_scale.h"

#include <algorithm>

#include "common/tools/utils.h"
#include "common/utils/textures.h"
#include "core/bus/protocal_tools.h"
#include "devtools/authoring/rig_bones.h"
#include "devtools/authoring/test_merge_mask.h"
#include "devtools/host/kuvo3_test_com.h"
#include "messages/Resources.pb.h"
#include "platform/base/text.h"
#include "platform/canvas/picture.h"
#include "platform/graphics/material.h"
#include "platform/graphics/render_target.h"
#include "platform/graphics/texture.h"
#include "platform/image/codecs.h"
#include "platform/io/files.h"
#include "platform/rendering/renderer.h"

namespace KuvoLab {

namespace fs = std::filesystem;

namespace {

using RigBones::ByName;
using RigBones::SampleAt;

}  // namespace

void TestScale::Do(SceneObject& rig, float s) { SampleAt(rig.GetTransform(), s); }

void TestScale::Update() {
    if (!run || !target) return;
    if (isMix) {
        // Rigs and scales pair up by index, and the shorter list ends the loop. A rig without a
        // scale is not sampled, but `Mix` still counts it in the pose that it has.
        for (size_t i = 0; i < targets.size() && i < scales.size(); ++i) {
            if (targets[i]) Do(*targets[i], scales[i]);
        }
        return Mix();
    }
    if (!normalSkeleton) return;
    // Both maps are rebuilt on each update, so moved or exchanged skeletons take effect at once.
    // `normalDic` holds copies of positions, `targetDic` the live bones.
    normalDic.clear();
    for (const auto& [name, bone] : ByName(normalSkeleton->GetTransform())) normalDic.emplace(name, bone->Position());
    targetDic = ByName(target->GetTransform());
    for (const auto& [name, bone] : targetDic) {
        // Starting from the baseline keeps bones that no part touches below from holding on to an
        // earlier pose.
        if (const auto found = normalDic.find(name); found != normalDic.end()) bone->SetPosition(found->second);
    }
    // The indices into `scales` are 0 foot, 1 leg, 2 neck, 3 hand and 4 body; a part beyond the
    // end uses `scale`. With two entries, foot and leg have their own value and the other three
    // share `scale`.
    const auto value = [this](size_t part) { return part < scales.size() ? scales[part] : scale; };
    const Transform& root = target->GetTransform();
    // These calls also leave each part's rig sampled at its scale. The `HipsPos` pass at the end
    // reads the rigs in that pose, so it has to come after them.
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
        // Ten fingers with three joints each give 30 names, from "J_Bip_L_Index1" to
        // "J_Bip_R_Thumb3".
        for (int joint = 1; joint <= 3; ++joint) {
            for (const char* finger : kFingers) fingers.push_back(fmt::format("{}{}", finger, joint));
        }
        OverridePos(fingers, hand->GetTransform(), root, value(3), true);
    }
    // Neck and body both set the head. The body comes later, so its local position replaces the
    // neck's if both are on.
    if (runBody && body) OverridePos({"J_Bip_C_Head"}, body->GetTransform(), root, value(4), true);
    std::vector<Ref<Transform>> rigs;
    for (const auto& [isOn, rig] : {std::pair{runFoot, foot}, std::pair{runLeg, leg}, std::pair{runHand, hand},
                                    std::pair{runNeck, neck}, std::pair{runBody, body}}) {
        // The conditions match those of the calls above, so a rig that was not sampled in this
        // update adds no offset.
        if (isOn && rig) rigs.push_back(rig->GetTransform());
    }
    // The body rig supplies the list of names for the last pass even if `runBody` is off; without
    // it that pass is left out.
    if (!body) return;
    for (const auto& [name, bone] : ByName(body->GetTransform())) {
        if (Contains(name, "J_")) HipsPos(name, rigs, root, 0);
    }
}

void TestScale::Mix() {
    std::map<std::string, std::vector<Ref<Transform>>> collected;
    for (const Ref<SceneObject>& rig : targets) {
        if (!rig) continue;
        for (const Ref<Transform>& bone : rig->GetTransform().GetComponentsInChildren<Transform>(Inactive::Include)) {
            // Grouping by name first lets rigs with different sets of bones be averaged together.
            collected[bone->GetObject().name].push_back(bone);
        }
    }
    for (const Ref<Transform>& bone : target->GetTransform().GetComponentsInChildren<Transform>(Inactive::Include)) {
        const auto found = collected.find(bone->GetObject().name);
        if (found == collected.end()) continue;
        Vec3 sum;
        for (const Ref<Transform>& each : found->second) sum += each->LocalPosition();
        // The divisor is the number of bones found under the name, not the number of rigs: 1 and 3
        // from two rigs give 2, even if a third rig lacks the bone. It cannot be zero, because an
        // entry exists only once a bone has been pushed into it.
        bone->SetLocalPosition(sum / static_cast<float>(found->second.size()));
    }
}

// Samples the part's rig, then copies the listed bones to their namesakes in `target`. `isLocal`
// chooses between the place relative to the parent, which `Update` uses throughout, and the place
// in the world.
void TestScale::OverridePos(const std::vector<std::string>& names, Transform& mixRoot, const Transform&, float scale,
                            bool isLocal) {
    SampleAt(mixRoot, scale);
    const std::map<std::string, Ref<Transform>> rig = ByName(mixRoot);
    for (const Ref<Transform>& bone : target->GetTransform().GetComponentsInChildren<Transform>(Inactive::Include)) {
        const std::string& name = bone->GetObject().name;
        if (std::ranges::count(names, name) == 0) continue;
        const auto found = rig.find(name);
        // Only a listed bone that `target` has and the rig lacks is reported; a name that `target`
        // itself lacks passes silently.
        if (found == rig.end()) {
            LogError("Cant Find {}", name);
            continue;
        }
        if (isLocal) {
            bone->SetLocalPosition(found->second->LocalPosition());
        } else {
            bone->SetPosition(found->second->Position());
        }
        Log("{} : [{}] => {}", name, bone->LocalPosition(), found->second->LocalPosition());
    }
}

// Places one bone at its baseline plus the offset of every rig from that baseline. With a baseline
// height of 1.0 and rigs at 1.2 and 0.9, the result is 1.0 + 0.2 - 0.1 = 1.1. The positions are in
// world space, so the rigs must stand where `normalSkeleton` stands, or the distance between them
// counts as an offset.
void TestScale::HipsPos(const std::string& name, const std::vector<Ref<Transform>>& mixBones, const Transform&, float) {
    const auto base = normalDic.find(name);
    const auto bone = targetDic.find(name);
    if (base == normalDic.end() || bone == targetDic.end()) return;
    Vec3 placed = base->second;
    for (const Ref<Transform>& rig : mixBones) {
        for (const Ref<Transform>& each : rig->GetComponentsInChildren<Transform>(Inactive::Include)) {
            // A rig without the bone adds nothing, and with no rigs at all the bone goes back to
            // its baseline.
            if (each->GetObject().name == name) placed += each->Position() - base->second;
        }
    }
    bone->second->SetPosition(placed);
}

// Copies local positions for every shared name, without sampling the source first. If the source
// has namesakes, the first one met is used.
void TestScale::CopyBones(Transform& targetRoot, const Transform& mixRoot) {
    std::map<std::string, Ref<Transform>> rig;
    for (const Ref<Transform>& bone : mixRoot.GetComponentsInChildren<Transform>(Inactive::Include)) {
        LogError("{}", bone->GetObject().name);
        rig.emplace(bone->GetObject().name, bone);
    }
    for (const Ref<Transform>& bone : targetRoot.GetComponentsInChildren<Transform>(Inactive::Include)) {
        if (const auto found = rig.find(bone->GetObject().name); found != rig.end()) {
            bone->SetLocalPosition(found->second->LocalPosition());
        }
    }
}

// Works on the bones that the last `Update` put into `targetDic`, so before that it changes
// nothing. Names missing on either side are skipped.
void TestScale::FixBones(const std::vector<std::string>& names, const Transform& mixRoot) {
    const std::map<std::string, Ref<Transform>> rig = ByName(mixRoot);
    for (const std::string& name : names) {
        const auto bone = targetDic.find(name);
        const auto source = rig.find(name);
        if (bone != targetDic.end() && source != rig.end()) bone->second->SetPosition(source->second->Position());
    }
}

std::vector<Vec3> TestScale::AddPos(const std::vector<std::string>& names, Transform& mixRoot, const Transform&,
                                    float scale) {
    SampleAt(mixRoot, scale);
    const std::map<std::string, Ref<Transform>> rig = ByName(mixRoot);
    // Slot i belongs to `names[i]`, and a name that the rig or the baseline lacks keeps the
    // default vector. The overload below relies on this to add up the lists of several rigs by
    // index.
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
        // Each rig is sampled at the same `scale` here, whereas `Update` gives each part its own.
        const std::vector<Vec3> offsets = AddPos(names, *rig, targetRoot, scale);
        for (size_t i = 0; i < names.size(); ++i) sum[i] += offsets[i];
    }
    for (size_t i = 0; i < names.size(); ++i) {
        const auto bone = targetDic.find(names[i]);
        if (bone == targetDic.end()) {
            LogError("AddPos Cant Find Bone : {}", names[i]);
            continue;
        }
        // `operator[]` adds a default entry for a name that the baseline lacks, and the entry
        // stays until `Update` clears the map.
        const Vec3 placed = normalDic[names[i]] + sum[i];
        Log("Add {} : {} => {}", names[i], bone->second->LocalPosition(), placed);
        bone->second->SetLocalPosition(placed);
    }
}

// The bone list may be passed by reference from the renderer itself, since `ResetBindposes`
// replaces only the mesh.
void TestScale::RebuildBindposes(SkinnedMeshRenderer& r) { TestMergeMask::ResetBindposes(r.bones, r); }

fs::path TestScale::PackFile() { return Kuvo3TestCom::BesideData("/../Output/222.bytes"); }

void TestScale::Binding() {
    // `dstTex` lends only its width and height; the result goes to `tmp`.
    if (!dstTex) throw Error("The texture test needs the size of its result");
    tmp = KuvoUtils::CreatRenderTexture(dstTex->Width(), dstTex->Height());
    for (size_t i = 0; i < srcTex.size(); ++i) {
        // Each source gets a target of its own, so that its colour is applied to this layer alone
        // and not to what has already gathered in `tmp`.
        const Shared<RenderTarget> layer = KuvoUtils::CreatRenderTexture(dstTex->Width(), dstTex->Height());
        KuvoUtils::MergeTex(srcTex[i], layer, 1, 0);
        if (i < colors.size()) KuvoUtils::MergeColor(layer, colors[i], blendMode);
        const float opacity = i < scales.size() ? scales[i] : 1;
        // The first layer always goes in at 1, whatever `scales[0]` says, and layers beyond the
        // list also use 1. Three sources with scales {0.3, 0.5} go in at 1, 0.5 and 1.
        KuvoUtils::MergeTex(layer, tmp, i == 0 ? 1 : opacity, 0);
    }
    // The result is shown before any file work, so it stays visible if writing or reading fails.
    if (display) display->texture = tmp;
    for (const Shared<Material>& material : mainMats) {
        if (material) material->SetMainTexture(tmp);
    }

    const Bytes png = EncodePng(Utils::CreateTex2DWithRT(*tmp, true)->Pixels());
    Log("Origin Size : {}", png.size());
    pb::TextureData data;
    data.set_data(std::string(AsText(png)));
    pb::TexturePack pack;
    // The same image goes into the map, the list and the single field, so the file holds it three
    // times.
    auto& entry = *pack.add_texmap();
    entry.set_key("111");
    *entry.mutable_value() = data;
    *pack.add_texlist() = data;
    *pack.mutable_texdata() = data;
    // Going on after a failed write could read a file left by an earlier run and show it as the
    // new result.
    if (!ProtocalTools::WriteMsgToFile(WithFolderCreated(PackFile()), pack)) return;

    const std::optional<pb::TexturePack> read = ProtocalTools::ReadMsgFromFile<pb::TexturePack>(PackFile());
    if (!read) return;
    for (const auto& each : read->texmap()) {
        if (each.key() != "111") continue;
        Log("texData : {}", each.value().data().size());
        // The display changes from the merged target to the image decoded from the file, which
        // makes the round trip visible. The materials keep `tmp`.
        const Shared<Texture2D> shown = MakeShared<Texture2D>(DecodeImage(AsBytes(each.value().data())));
        if (display) display->texture = shown;
    }
}

}  // namespace KuvoLab
