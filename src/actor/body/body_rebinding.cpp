/*
 * Turns the body sliders of an actor into bone positions and binds its skins to the moved bones.
 * Slider values become scales, reference skeletons are sampled at those scales, and their offsets
 * from a neutral skeleton are summed in the model's space. The bones are then moved inside a
 * temporary rest pose. The scales are remembered by template, so that hair can be placed later by
 * the same figures. The last three functions set bone positions directly and rebind no skin.
 */
#include "actor/body/body_rebinding.h"

#include <algorithm>

#include "actor/body/rest_pose.h"
#include "actor/rig/fk/fk_componet.h"
#include "actor/rig/morph/morph_component.h"
#include "common/timers/global_time_com.h"
#include "common/utils/hierarchy.h"
#include "core/bus/protocal_tools.h"
#include "core/world/ring.h"
#include "platform/animation/clip_player.h"
#include "platform/assets/resources.h"
#include "platform/base/engine_local.h"
#include "platform/base/text.h"
#include "platform/cloth/bone_cloth.h"
#include "platform/device/folders.h"
#include "platform/rendering/renderer.h"
#include "scene/actors/archive_actor.h"

namespace Kuvo3::BonesTools {
namespace {

struct BodySlider {
    const char* label;
    const char* key;  ///< Begins the names of its two blend shapes, and is the name of its reference skeleton.
    // When false, the slider is left out of the skeleton sums, but its scale is still read and
    // remembered with the others.
    bool movesBones = true;
};

constexpr BodySlider kSliders[] = {
    {"脚大小", "Foot_Size"},        {"腿部长度", "Leg_Length"},   {"手掌尺寸", "Hand_Size"},
    {"脖子长度", "Neck_Length"},    {"躯干长度", "Torso_Length"}, {"手臂长度", "Arm_Length"},
    {"肩部宽度", "Shoulder_Width"}, {"身体尺寸", "Body_Size"},    {"头部尺寸", "Head_Size", false},
};

struct RememberedScales {
    std::map<std::string, BodyScales> byTemplate;
};

BodyScales ReadSliders(const MorphComponent& morph) {
    BodyScales scales;
    for (const BodySlider& slider : kSliders) {
        const std::string key = slider.key;
        // The two shapes read as one signed value, and -100, 0 and 100 become 0, 0.5 and 1. A
        // value of 50 gives (0.5 + 1) * 0.5 = 0.75. Zero lands on exactly 0.5, which the bone
        // mapper tests for equality.
        scales[key] = (morph.GetShapeValue(slider.label, {key + "_Pos", key + "_Neg"}) / 100 + 1) * 0.5f;
    }
    return scales;
}

/// The first of each name.
BonesByName ByName(const Transform& root) {
    BonesByName bones;
    for (const Ref<Transform>& bone : root.GetComponentsInChildren<Transform>()) bones.emplace(bone->GetName(), bone);
    return bones;
}

void SampleClip(const Transform& root, float time) {
    const Ref<ClipPlayer> player = root.GetComponent<ClipPlayer>();
    player->Sample(*At(player->States(), 0).clip, time);
}

/// The "J_" bones of the template, with its clip sampled where there is a `time`.
BonePositions ReadSkeleton(std::string_view path, std::optional<float> time = {}) {
    const Ref<SceneObject> skeleton = Resources::Instantiate(path);
    // Registered before the sampling, so that the temporary skeleton is removed even when a later
    // step throws.
    const ScopeExit remove([&] { skeleton->DestroyNow(); });
    if (time) SampleClip(skeleton->GetTransform(), *time);
    BonePositions positions;
    for (const auto& [name, bone] : ByName(skeleton->GetTransform())) {
        if (Contains(name, "J_")) positions[name] = bone->Position();
    }
    return positions;
}

// Sums how far each slider's skeleton stands from the neutral one. A bone at 1.0 in the neutral
// skeleton and at 1.1 and 0.95 in two others ends at 1.0 + 0.1 - 0.05 = 1.05. Offsets count from
// the neutral skeleton, not from the running sum, so the order of the sliders does not matter.
BonePositions ReshapedSkeleton(const BodyScales& scales) {
    const BonePositions neutral = ReadSkeleton("ch_vriod_002_N_Skeleton");
    BonePositions reshaped = neutral;
    for (const BodySlider& slider : kSliders) {
        if (!slider.movesBones) continue;
        // The scale doubles as the time in the clip: 0.75 samples it at 0.75.
        for (const auto& [name, position] : ReadSkeleton(slider.key, scales.at(slider.key))) {
            if (neutral.contains(name)) reshaped[name] += position - neutral.at(name);
        }
    }
    return reshaped;
}

/// A bone that is in mid-swing would be moved along the wrong axes.
void CalmCloth(const Transform& root) {
    for (const auto& cloth : root.GetComponentsInChildren<SwingingBones>(Inactive::Include)) cloth->Rebuild();
}

void PlaceBone(Transform& bone, Vec3 position) {
    bone.SetPosition(position);
    // Resetting a bone must not take it back to the neutral body.
    if (const Ref<FKBone> handle = bone.GetComponent<FKBone>()) handle->originPos = bone.LocalPosition();
}

void PlaceBoundBones(const FKComponet& fk, const BonePositions& positions) {
    const Transform& model = fk.GetTransform();
    // Moving a bone carries its children along, so this relies on the walk reaching parents before
    // children. A namesake that the FKComponet does not count as a bone stays put.
    for (const Ref<Transform>& bone : model.GetComponentsInChildren<Transform>(Inactive::Include)) {
        const auto position = positions.find(bone->GetName());
        if (position != positions.end() && fk.IsBone(bone)) PlaceBone(*bone, model.TransformPoint(position->second));
    }
}

/// The skin that knows the rest pose of the most bones.
Ref<SkinnedMeshRenderer> MainSkin(const Transform& model) {
    const auto skins = model.GetComponentsInChildren<SkinnedMeshRenderer>(Inactive::Include);
    return skins.empty() ? nullptr : std::ranges::max(skins, {}, [](const auto& skin) { return skin->bones.size(); });
}

}  // namespace

// RebindBonesVRoid writes here and ClothCom::ResetHairBone reads, so hair finds no scales until a
// body of its template has been rebound.
std::map<std::string, BodyScales>& ScaleDic() { return EngineLocal<RememberedScales>().byTemplate; }

// Needs an FKComponet and a MorphComponent below the actor. The target positions are worked out
// before any bone is touched, so an exception from a reference skeleton leaves the actor's bones
// as they were.
void RebindBonesVRoid(ArchiveBase& ar, std::function<void()> finished) {
    const Ref<FKComponet> fk = ar.GetComponentInChildren<FKComponet>(Inactive::Include);
    const BodyScales scales = ReadSliders(*ar.GetComponentInChildren<MorphComponent>(Inactive::Include));
    Log("$$$$ Set ScaleDic : {}", ar.prefab);
    if (!ar.prefab.empty()) ScaleDic()[ar.prefab] = scales;

    const BonePositions reshaped = ReshapedSkeleton(scales);
    CalmCloth(ar.GetTransform());
    {
        const ScopedRestPose rest(MainSkin(fk->GetTransform()), ScopedRestPose::Restore::AllButPositions);
        MoveBonesUnderSkins(ar.GetTransform(), [&] { PlaceBoundBones(*fk, reshaped); });
        for (const Ref<FKBone>& handle : fk->allBoneDic[FkShowType::MainBone]) {
            if (handle) handle->UpdateBone();
        }
        // As if it stood at the origin, like a new actor: poses are scaled by this height.
        const Vec3 hips = fk->GetBone(HumanBone::Hips)->Position();
        // Measured while the rest pose still holds. After this scope the bones have their own
        // rotations back, and the hips could be at another height.
        fk->tposeHipsWorldPosition = fk->GetTransform().InverseTransformPoint(hips);
    }
    // Every actor uses this one key, so rebinding a second actor within the 10 s displaces the
    // callback of the first.
    GlobalTimeCom::RunOnce("Test_Skeleton", 10'000, [finished = std::move(finished)] {
        if (finished) finished();
    });
}

void PlaceHairBones(const SkinnedMeshRenderer& hair, const Transform& model, const BoneMapperTool& mapper,
                    const BodyScales& scales) {
    CalmCloth(hair.GetTransform().Root());
    const ScopedRestPose rest(MainSkin(model));
    MoveBonesUnderSkins(hair.GetTransform(), [&] {
        for (const Ref<Transform>& bone : hair.bones) {
            // For a name that the mapper lacks, CalculatePosition returns zero, which would put
            // the bone at the model's origin.
            if (!bone || !Contains(bone->GetName(), "Hair") || !mapper.normalNodes.contains(bone->GetName())) continue;
            Log("skm bones : {}", bone->GetName());
            PlaceBone(*bone, model.TransformPoint(mapper.CalculatePosition(bone->GetName(), scales)));
        }
    });
}

void HipsPos(const std::string& name, const BonesByName& normalDic, const BonesByName& targetDic,
             const BodyScales& scales) {
    if (!targetDic.contains(name)) return;
    const auto record = ProtocalTools::ReadMsgFromFile<pb::ArchiveNode>(DataFolder() / "../Output/bones.bytes");
    if (!record) return;
    const Vec3 start = normalDic.at(name)->Position();
    targetDic.at(name)->SetPosition(BoneMapperTool(*record).CalculatePosition(name, start, scales));
}

void OverridePos(const std::vector<std::string>& names, Transform& mixRoot, const Transform& targetRoot, float scale,
                 bool isLocal) {
    // The scale is again the time in the clip, and sampling has to come before the source
    // positions are read.
    SampleClip(mixRoot, scale);
    const BonesByName sources = ByName(mixRoot);
    for (const Ref<Transform>& bone : targetRoot.GetComponentsInChildren<Transform>()) {
        const std::string& name = bone->GetName();
        if (std::ranges::count(names, name) == 0 || !sources.contains(name)) continue;
        const Transform& source = *sources.at(name);
        if (isLocal) {
            bone->SetLocalPosition(source.LocalPosition());
        } else {
            Log("{} : [{}] => {}", name, bone->Position(), source.Position());
            bone->SetPosition(source.Position());
        }
    }
}

void FixBones(const std::vector<std::string>& names, const Transform& mixRoot, const BonesByName& targetDic) {
    const BonesByName sources = ByName(mixRoot);
    // Throws at the first name that either side lacks, with the earlier bones already moved.
    // Parents belong before their children in the list, because moving a parent shifts a child
    // that is already placed.
    for (const std::string& name : names) targetDic.at(name)->SetPosition(sources.at(name)->Position());
}

}  // namespace Kuvo3::BonesTools
