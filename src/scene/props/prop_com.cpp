/*
 * Reports, plays, pauses, seeks and switches the clips of a prop's model, and samples them into
 * keys for the scene. Requests from the host are sorted by type in one handler. The clip methods
 * look the prop up afresh by its index and do nothing when it has no player with a current clip,
 * so the class has no fields of its own to keep in step. Both ways of baking share `BakeClip` and
 * differ in where its result goes: the object's own curves or a new timeline clip. A speed of
 * exactly 1 stands for playing throughout.
 */
#include "scene/props/prop_com.h"

#include "actor/rig/fk/fk_bone.h"
#include "actor/rig/fk/fk_componet.h"
#include "animation/keys/anim_com.h"
#include "animation/timeline/time_line_com.h"
#include "common/models/anim_model.h"
#include "common/utils/hierarchy.h"
#include "core/bus/protocal_tools.h"
#include "core/world/ring.h"
#include "platform/animation/clip_player.h"
#include "scene/props/archive_prop.h"

namespace Kuvo3 {
namespace {

using Operation = pb::PropAnimationOperation;

// `read` is a pointer to the getter, which lets one loop handle position, angles and scale.
// `isAngle` marks values that wrap around and need unwinding when keys are made.
struct BakedProperty {
    std::string_view name;
    Vec3 (Transform::*read)() const;
    bool isAngle = false;
};

// The order of this table is the order of the curves in a track, with x, y and z inside each
// entry. Curves 0 to 2 are the position, 3 to 5 the angles and 6 to 8 the scale, so curve 4 is
// `localEulerAngles.y`. `EmptyTrack` and `AppendKeys` both walk it and must go on doing so in the
// same way.
constexpr BakedProperty kBakedProperties[] = {
    {"localPosition", &Transform::LocalPosition},
    {"localEulerAngles", &Transform::LocalEulerAngles, true},
    {"localScale", &Transform::LocalScale},
};

/// Empty unless it has a current clip.
Ref<ClipPlayer> PlayerOf(int index) {
    // Objects that are switched off are searched as well. Callers use `CurrentState()` of the
    // result without testing it again.
    const Ref<ArchiveProp> prop = Ring::Get().Find<ArchiveProp>(index);
    const Ref<ClipPlayer> player = prop ? prop->GetComponentInChildren<ClipPlayer>(Inactive::Include) : nullptr;
    return player && player->CurrentState() ? player : nullptr;
}

/// Of several states that play a clip of that name, the last.
const ClipState* FindClip(const ClipPlayer& player, std::string_view clipName) {
    const ClipState* found = nullptr;
    for (const ClipState& state : player.States()) {
        if (state.clip && state.clip->name == clipName) found = &state;
    }
    return found;
}

// The first call for a prop builds its bone handles. A rigid model, or a rig without main bones,
// gives an empty list, which ends the baking.
std::vector<Ref<FKBone>> MainBones(ArchiveProp& prop) {
    const Ref<FKComponet> rig = prop.fkCom();
    if (!rig || !rig->allBoneDic.contains(FkShowType::MainBone)) return {};
    return rig->allBoneDic.at(FkShowType::MainBone);
}

// All nine curves are made up front, since `AppendKeys` reaches them by number and adds none. The
// path is relative to the prop.
pb::KuvoTransform EmptyTrack(const Transform& bone, const Transform& prop) {
    pb::KuvoTransform track;
    track.set_relatepath(KuvoUtils::GetPathNameInParent(bone, prop));
    for (const BakedProperty& property : kBakedProperties) {
        for (const char axis : {'x', 'y', 'z'})
            track.add_curve()->set_keypath(fmt::format("{}.{}", property.name, axis));
    }
    return track;
}

void AppendKeys(pb::KuvoTransform& track, const Transform& bone, float time) {
    int curve = 0;
    for (const BakedProperty& property : kBakedProperties) {
        const Vec3 values = (bone.*property.read)();
        for (float value : {values.x, values.y, values.z}) {
            auto& keys = *track.mutable_curve(curve++)->mutable_framelist();
            // Angles are read in [0, 360): one that turns through 0 would leap a whole turn between two keys, which
            // the curve then plays. Each is taken as near to the key before as whole turns allow.
            if (property.isAngle && !keys.empty()) {
                // After a key of 350, a reading of 10 gives round(340 / 360) = 1 and is stored as
                // 370; a reading of 30 after that becomes 390. Comparing with the stored key
                // rather than the last reading is what lets several turns add up. The first key
                // stays as read.
                value += 360 * std::round((keys.rbegin()->value() - value) / 360);
            }
            pb::KuvoKeyframe& key = *keys.Add();
            key.set_time(time);
            key.set_value(value);
        }
    }
}

}  // namespace

void PropCom::OnCreate() { Listen(pb::Command::PropAnimationOperation, &PropCom::OnPropAnimationOperation); }

void PropCom::OnPropAnimationOperation(const Operation& request) {
    const int index = request.index();
    switch (request.opertpye()) {
        case Operation::GetData:
            // Hosts expect the answer under this method, and know it by its type.
            return ProtocalTools::SendProtocal(pb::Command::GetCurSelectArchiveNodes, GetAnimationData(index));
        case Operation::SetPlaying: return PlayOrStopPropAnimation(index, request.isplaying());
        case Operation::SetProgress: return SetAnimationProgress(index, request.progress());
        case Operation::SetClip: return SetAnimationClip(index, request.curclip());
        case Operation::ToCurve: return BakeToCurves(index, request.curclip());
        case Operation::ToTimeline: return BakeToTimeline(index, request.curclip());
        default: return;
    }
}

// ---- Playing

Operation PropCom::GetAnimationData(int index) const {
    Operation data;
    const Ref<ClipPlayer> player = PlayerOf(index);
    if (!player) return data;

    const ClipState& current = *player->CurrentState();
    data.set_hasanimation(true);
    data.set_isplaying(current.speed == 1);
    // The normalized time counts whole loops too: 2.25 is a quarter into the third loop and is
    // reported as 25.
    data.set_progress(std::fmod(current.NormalizedTime(), 1.0f) * 100);
    data.set_curclip(current.clip->name);
    for (const ClipState& state : player->States()) data.add_clips(state.clip->name);
    return data;
}

void PropCom::PlayOrStopPropAnimation(int index, bool isPlay) {
    const Ref<ClipPlayer> player = PlayerOf(index);
    if (!player) return;
    ClipState& current = *player->CurrentState();
    current.speed = isPlay ? 1 : 0;
    player->SetEnabled(isPlay);
    // Pausing ends here, without `Play`, so the clip stays at the time it had reached.
    if (!isPlay) return;

    // The player starts from the beginning, but the user may have moved the slider since it last ran.
    const ScopedValue keepTime(current.time, current.time);
    // `keepTime` puts the old time back when it goes out of scope, which is after this call has
    // rewound the state.
    player->Play(current.name);
}

void PropCom::SetAnimationProgress(int index, float progress) {
    const Ref<ClipPlayer> player = PlayerOf(index);
    if (!player) return;
    // The value is a fraction, unlike the percentage in `GetAnimationData`: halfway is 0.5 here
    // and 50 there.
    player->CurrentState()->SetNormalizedTime(progress);
    player->Sample();
}

void PropCom::SetAnimationClip(int index, const std::string& clipName) {
    const Ref<ClipPlayer> player = PlayerOf(index);
    const ClipState* const next = player ? FindClip(*player, clipName) : nullptr;
    if (!next) return;
    // Has to be read before `Play`, which makes another state the current one. The speed belongs
    // to the state, so it is then set on the new one.
    const bool wasPlaying = player->CurrentState()->speed == 1;
    player->Play(next->name);
    player->CurrentState()->speed = wasPlaying ? 1 : 0;
    player->Sample();
}

// ---- Baking

std::optional<pb::KuvoAnim> PropCom::BakeClip(int index, const std::string& clipName) {
    const Ref<ClipPlayer> player = PlayerOf(index);
    const ClipState* const state = player ? FindClip(*player, clipName) : nullptr;
    if (!state) return std::nullopt;
    // `PlayerOf` has already found this prop, so the lookup cannot come back empty.
    ArchiveProp& prop = *Ring::Get().Find<ArchiveProp>(index);
    const std::vector<Ref<FKBone>> bones = MainBones(prop);
    if (bones.empty()) return std::nullopt;

    pb::KuvoAnim anim;
    for (const Ref<FKBone>& bone : bones) *anim.add_node_data() = EmptyTrack(bone->GetTransform(), prop.GetTransform());

    const float frameRate = static_cast<float>(AnimCom::frameRate());
    // A clip of 1.01 s at 30 frames a second gives 31 frames, the last at 1.0 s; one of exactly 1
    // s gives 30, the last at 29/30 s. A clip of no length gives tracks without keys.
    const int frameCount = CeilToInt(state->clip->Length() * frameRate);
    for (int frame = 0; frame < frameCount; ++frame) {
        const float time = frame / frameRate;
        // One sample poses the whole model, so it comes before the loop that reads the bones.
        // Track `i` belongs to `bones[i]`.
        player->Sample(*state->clip, time);
        for (int i = 0; i < anim.node_data_size(); ++i) {
            AppendKeys(*anim.mutable_node_data(i), bones[i]->GetTransform(), time);
        }
    }
    return anim;
}

void PropCom::BakeToCurves(int index, const std::string& clipName) {
    const std::optional<pb::KuvoAnim> anim = BakeClip(index, clipName);
    if (!anim) return;
    // A baked result proves that the index names a prop, so the entity is used without a test.
    const Ref<AnimCom> keys = AnimCom::CheckAnimation(Ring::Get().GetGoEntity(index)->GetTransform());
    keys->ReadAnim(*anim, /*isClearOld=*/true, /*isSelf=*/true, AnimModel::Instance().TimeLine_Frame,
                   AnimType::FullAnim, /*playNow=*/true);
}

void PropCom::BakeToTimeline(int index, const std::string& clipName) {
    std::optional<pb::KuvoAnim> anim = BakeClip(index, clipName);
    if (!anim) return;
    pb::AnimationClipExt content;
    content.set_cliptype(pb::AnimationClipExt::Kuvo);
    *content.mutable_clipanim() = std::move(*anim);

    pb::TimelineClipOperation add;
    add.set_opertype(pb::TimelineClipOperation::Add);
    add.set_objindex(index);
    add.set_tracktype(pb::AnimationTrack);
    add.set_clipindex(-1);
    pb::KuvoTimeLineClip& clip = *add.mutable_clipdata();
    clip.set_clipname(clipName);
    // The timeline wants seconds: frame 45 at 30 frames a second begins at 1.5. The cast keeps the
    // fraction.
    clip.set_begin(static_cast<float>(AnimModel::Instance().TimeLine_Frame) / AnimCom::frameRate());
    // Packing serializes the content as it is now, so the content must be complete by this point.
    clip.mutable_clipdata()->PackFrom(content);
    World::Com<TimeLineCom>()->OnTimelineClipOperation(add);
}

// ---- Props of poses

void PropCom::DeletePoseProp(int actIndex) {
    if (actIndex == 0) return;  // The value of every prop that no pose has placed.
    for (const Ref<ArchiveProp>& prop : Ring::Get().Collect<ArchiveProp>()) {
        // The mark is set by `SetActorAndIndexByPose` and is the only thing compared, so props
        // placed for other actors stay.
        if (prop->bingActorIndexByPose == actIndex) prop->RemoveFromScene();
    }
}

}  // namespace Kuvo3
