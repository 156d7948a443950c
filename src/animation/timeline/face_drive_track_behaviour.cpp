#include "animation/timeline/face_drive_track_behaviour.h"

#include <cmath>
#include <limits>

#include "animation/keys/anim_com.h"
#include "core/world/ring.h"
#include "messages/unpack.h"
#include "scene/archive/archive_base.h"

namespace Kuvo3 {
namespace {

/// Seconds from the first key of the face to its last, as a fraction of a second; 0 without keys.
float LengthOf(const AnimationNode& face) {
    std::optional<int> first, last;
    for (const auto& [key, curve] : face.curves) {
        if (curve.keyMap.empty()) continue;
        first = first ? std::min(*first, curve.keyMap.begin()->first) : curve.keyMap.begin()->first;
        last = last ? std::max(*last, curve.keyMap.rbegin()->first) : curve.keyMap.rbegin()->first;
    }
    return first ? static_cast<float>(*last - *first) / 24 : 0;
}

}  // namespace

void FaceDriveTrackBehaviour::Init(int objIndex) {
    Ring::Get().Execute<ArchiveBase>([&](ArchiveBase& archive) {
        if (archive.index == objIndex) animCom = AnimCom::CheckAnimation(archive.GetTransform());
    });
}

std::optional<pb::KuvoTimeLineClip> FaceDriveTrackBehaviour::GetData() const {
    pb::KuvoTimeLineClip data;
    data.set_begin(begin);
    data.set_end(end);
    data.set_clipname(clipName);
    pb::FaceDriveExt ext;
    *ext.mutable_faceanim() = anim;
    data.mutable_clipdata()->PackFrom(ext);
    return data;
}

void FaceDriveTrackBehaviour::SetData(const pb::KuvoTimeLineClip& data, const std::string&) {
    begin = data.begin();
    end = data.end();
    clipName = data.clipname();
    const pb::FaceDriveExt ext = data.has_clipdata() ? Unpack<pb::FaceDriveExt>(data.clipdata()) : pb::FaceDriveExt{};
    // A message without a face, such as a move along the timeline, leaves the clip its face and so its length.
    duration = ext.has_faceanim() ? DecodeAnim(ext.faceanim()) : faceFrameDatas ? LengthOf(*faceFrameDatas) : 0;
    if (ext.has_faceanim()) anim = ext.faceanim();
    if (end == 0) end = begin + duration;
}

float FaceDriveTrackBehaviour::DecodeAnim(const pb::KuvoTransform& face) {
    AnimationNode node;
    if (animCom) node.target = animCom->GetTransform();
    std::optional<int> first, last;
    for (const pb::KuvoCurve& stored : face.curve()) {
        AnimationCurveData& curve = node.GetCurveData(ANIM_CHANEL::set_blendshape_value, stored.keypath());
        for (const pb::KuvoKeyframe& key : stored.framelist()) {
            if (!std::isfinite(key.time())) continue;
            const int frame = RoundToInt(key.time() * 24);
            curve.keyMap[frame] = key;
            first = first ? std::min(*first, frame) : frame;
            last = last ? std::max(*last, frame) : frame;
        }
        curve.ResetCurve();
    }
    faceFrameDatas = std::move(node);
    // In seconds as a fraction: 100 frames are 4.17 s, not 4.
    return first ? static_cast<float>(*last - *first) / 24 : 0;
}

std::optional<ClipFrameData> FaceDriveTrackBehaviour::GetFremeData(float time) const {
    if (!faceFrameDatas) return std::nullopt;
    ClipFrameData data;
    for (const auto& [key, curve] : faceFrameDatas->curves) {
        data.datas.insert(
            {key, ClipKeyData{curve.chanel, curve.keyName, time, curve.GetCurve().Evaluate(time - begin)}});
    }
    return data;
}

void FaceDriveTrackMixerBehaviour::ProcessFrame(float time, Ref<ArchiveBase> bound) {
    bindingAr = bound;
    const int frame = RoundToInt(time * 24);
    if (!bindingAr) return;
    if (isFisrtFrame || !animCom) {
        animCom = AnimCom::CheckAnimation(bindingAr->GetTransform());
        isFisrtFrame = false;
    }
    framedata = GetMixFrameData(frame);
}

std::optional<ClipFrameData> FaceDriveTrackMixerBehaviour::GetMixFrameData(int frame) const {
    const float time = static_cast<float>(frame) / 24;
    const FaceDriveTrackBehaviour *ended = nullptr, *first = nullptr;
    for (const auto& input : inputs) {
        const auto* clip = dynamic_cast<const FaceDriveTrackBehaviour*>(input.get());
        if (!clip) continue;
        if (clip->IsInsideClip(time)) return clip->GetFremeData(time);
        if (clip->end < time && (!ended || clip->end > ended->end)) ended = clip;
        if (!first || clip->begin < first->begin) first = clip;
    }
    // Past its clips the face keeps the expression that the last of them ended on, and before them it shows the one
    // that the first begins with, as a figure does with its animation clips and as keys hold their first and last
    // values: left alone, it would show whatever frame the playhead came from.
    if (ended) return ended->GetFremeData(ended->end);
    if (first) return first->GetFremeData(first->begin);
    return std::nullopt;
}

}  // namespace Kuvo3
