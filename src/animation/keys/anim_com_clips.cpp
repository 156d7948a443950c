/*
 * Moves keys between layer 0 and timeline clips. For editing, a clip's nodes take the place of
 * layer 0's own, which wait in setAsideBase_: EditAnimationClip opens the session,
 * SaveAnmationClip and RevertAnmationClip copy or replace the nodes during it, and
 * EndEditAnmationClip hands back the result and restores the base. For conversion, the saved
 * animation or face drive is shifted to start at 0 and packed into a clip that keeps the original
 * start. The remaining methods add a single key and turn bone names or saved paths into
 * transforms.
 */
#include "actor/rig/fk/fk_bone.h"
#include "actor/rig/fk/fk_componet.h"
#include "actor/rig/ik/ik_component.h"
#include "animation/keys/anim_com.h"
#include "common/models/anim_model.h"
#include "common/tools/utils.h"
#include "common/vocabulary/bone_path.h"
#include "common/vocabulary/enum_names.h"
#include "messages/Resources.pb.h"

namespace Kuvo3 {
namespace {

NodeMap Cloned(const NodeMap& nodes) {
    NodeMap copy;
    for (const auto& [transform, node] : nodes) copy.insert({transform, node.Clone()});
    return copy;
}

// Converted keys start at the clip's own 0, since the clip itself sits at their first key on the timeline.
void MoveEarlier(pb::KuvoTransform& record, float by) {
    for (pb::KuvoCurve& curve : *record.mutable_curve()) {
        for (pb::KuvoKeyframe& key : *curve.mutable_framelist()) key.set_time(key.time() - by);
    }
}

/// The end of a clip made of keys from `begin` to `end`. Keys of a single frame make a clip of that frame: one of no
/// length would have no width on the timeline, to be seen, picked or moved.
float ClipEnd(float begin, float end) { return std::max(end, begin + 1.0f / 24); }

bool HasKeys(const pb::KuvoTransform& record) {
    for (const pb::KuvoCurve& curve : record.curve()) {
        if (curve.framelist_size() > 0) return true;
    }
    return false;
}

}  // namespace

void AnimCom::EditAnimationClip(NodeMap clip_node_dic) {
    // A second entry would overwrite setAsideBase_ with the first clip's nodes and lose the
    // object's own base keys.
    if (isEditingAnimationClip) {
        LogError("正在编辑另一段片段，无法进入编辑状态");
        return;
    }
    const Shared<AnimationClip> clip = KeysClip();
    AnimationLayer* base = FindLayer(0);
    if (!base) return;
    // The nodes are moved, not copied; the clear() that follows makes sure the moved-from map is
    // empty before the clip's nodes go in.
    setAsideBase_ = std::move(base->node_dict);
    base->node_dict.clear();
    for (auto entry = clip_node_dic.begin(); entry != clip_node_dic.end(); ++entry) {
        entry.value().clip = clip;
        base->node_dict.insert({entry->first, std::move(entry.value())});
    }
    // CreateNode gives nodes the clip from KeysClip whatever their layer, so after it is cleared
    // every layer resets its curves, not only the base.
    clip->ClearCurves();
    for (auto& [index, layer] : animationLayers) {
        for (auto entry = layer.node_dict.begin(); entry != layer.node_dict.end(); ++entry) entry.value().ResetCurves();
    }
    isEditingAnimationClip = true;
    ++clipEdits_;
}

NodeMap AnimCom::EndEditAnmationClip() {
    // The copy is taken before the base nodes are swapped back. Outside an edit the call only
    // returns this copy and changes nothing.
    NodeMap edited = SaveAnmationClip();
    if (!isEditingAnimationClip) return edited;
    isEditingAnimationClip = false;
    const Shared<AnimationClip> clip = KeysClip();
    if (AnimationLayer* base = FindLayer(0)) {
        base->node_dict = std::move(setAsideBase_);
        for (auto entry = base->node_dict.begin(); entry != base->node_dict.end(); ++entry) {
            entry.value().clip = clip;
        }
    }
    setAsideBase_.clear();
    clip->ClearCurves();
    for (auto& [index, layer] : animationLayers) {
        for (auto entry = layer.node_dict.begin(); entry != layer.node_dict.end(); ++entry) entry.value().ResetCurves();
    }
    return edited;
}

void AnimCom::RevertAnmationClip(NodeMap clip_node_dic) {
    // Outside an edit, layer 0 holds the object's own nodes, which the clear below would wipe.
    // During one they stay untouched in setAsideBase_.
    if (!isEditingAnimationClip) return;
    AnimationLayer* base = FindLayer(0);
    if (!base) return;
    base->node_dict.clear();
    const Shared<AnimationClip> clip = KeysClip();
    for (auto entry = clip_node_dic.begin(); entry != clip_node_dic.end(); ++entry) {
        entry.value().clip = clip;
        base->node_dict.insert({entry->first, std::move(entry.value())});
    }
}

NodeMap AnimCom::SaveAnmationClip() {
    const AnimationLayer* base = FindLayer(0);
    return base ? Cloned(base->node_dict) : NodeMap{};
}

std::optional<pb::KuvoTimeLineClip> AnimCom::CovertToClip() {
    std::optional<pb::KuvoAnim> anim = SaveAnim();
    if (!anim) return std::nullopt;
    for (pb::KuvoTransform& record : *anim->mutable_node_data()) {
        if (record.relatepath() != "root") continue;
        auto* curves = record.mutable_curve();
        // Goes from last to first, since a deletion shifts the later curves down: after curve 2
        // goes, the former curve 3 sits at 2 and has already been checked.
        for (int c = curves->size(); c-- > 0;) {
            if ((*curves)[c].channelname() == "set_blendshape_value") curves->DeleteSubrange(c, 1);
        }
        break;
    }
    // Checked after the removal above, so an object whose only keys were in the removed curves
    // gives no clip.
    bool any = false;
    for (const pb::KuvoTransform& record : anim->node_data()) any = any || HasKeys(record);
    if (!any) return std::nullopt;

    // Both are read before the setters below overwrite them. Keys from 2 to 5 become 0 to 3 inside
    // the animation, while the clip lies at 2 to 5.
    const float begin = anim->begin(), end = anim->end();
    for (pb::KuvoTransform& record : *anim->mutable_node_data()) MoveEarlier(record, begin);
    anim->set_animname("frame_to_clip");
    anim->set_begin(0);
    anim->set_end(end - begin);
    anim->set_totaltime(end - begin);

    pb::AnimationClipExt ext;
    *ext.mutable_clipanim() = std::move(*anim);
    ext.set_isself(true);
    ext.set_cliptype(pb::AnimationClipExt::Kuvo);
    pb::KuvoTimeLineClip clip;
    clip.set_clipname("frame_to_clip");
    clip.set_begin(begin);
    // A single key at 2 gives a clip from 2 to about 2.042, though the animation inside keeps a
    // total time of 0.
    clip.set_end(ClipEnd(begin, end));
    clip.mutable_clipdata()->PackFrom(ext);
    return clip;
}

std::optional<pb::KuvoTimeLineClip> AnimCom::CoverDriveToClip() {
    auto [face, begin, end] = SaveFaceDrive();
    if (!face || !HasKeys(*face)) return std::nullopt;
    MoveEarlier(*face, begin);
    pb::FaceDriveExt ext;
    *ext.mutable_faceanim() = std::move(*face);
    pb::KuvoTimeLineClip clip;
    clip.set_clipname("drive_to_clip");
    clip.set_begin(begin);
    clip.set_end(ClipEnd(begin, end));
    clip.mutable_clipdata()->PackFrom(ext);
    return clip;
}

void AnimCom::AddKeyEx(Ref<Transform> target, AnimationNode& node, ANIM_CHANEL chanel, const std::string& key,
                       const std::string& type, float value, AnimTangentMode mode) {
    if (!target) return;
    // The event is bound on the animation that the target belongs to, which need not be this one;
    // the key itself is written and counted through this one.
    if (const Ref<AnimCom> owner = CheckAnimation(*target)) owner->BindGlobalEvent();
    Utils::EasyLogV1(fmt::format("添加关键帧 [{0}] : {1} {2}", target->GetName(), ChanelName(chanel), value));
    OnAddKeyToCurveEx(node, chanel, key, type, value, AnimModel::Instance().TimeLine_Frame, mode);
}

AnimCom::HumanBoneFound AnimCom::CheckHumanBone(const std::string& humanPath) const {
    HumanBoneFound result;
    const std::optional<BonePath> path = TryParseEnum<BonePath>(humanPath);
    if (ikCom && ikCom->fk && path && *path != BonePath::None) {
        if (const Ref<FKBone> bone = ikCom->fk->GetBone(*path)) {
            std::vector<std::string> names;
            for (Ref<Transform> at = bone->GetTransform(); at && at != Ref<const Transform>(GetTransform());
                 at = at->Parent()) {
                // Parents go in front, so a bone b under a, itself directly under this object,
                // gives the path a/b and depth 2.
                names.insert(names.begin(), at->GetName());
            }
            result = {static_cast<int>(names.size()), fmt::format("{}", fmt::join(names, "/")), bone->GetTransform(),
                      true};
        }
    }
    // A bone that is this object's own transform yields no names, and its empty path counts as not
    // found.
    if (result.depth == -1 || !result.bone || result.path.empty()) {
        LogError("CheckHumanBone Error : [{0}] : [{1}] : [path]", humanPath, result.depth);
        result.found = false;
    }
    return result;
}

std::pair<std::string, Ref<Transform>> AnimCom::GetTargetTransByPath(const std::string& path) const {
    Transform& own = const_cast<Transform&>(GetTransform());
    // CreateNode writes this word as the path of the object's own transform, which has no names to
    // join.
    if (path == "root") return {path, own};
    std::string resolved = path;
    if (ikCom && path.starts_with("ikcom_root")) {
        const std::string rig = ikCom->GetName();
        // The search resumes behind the inserted name; otherwise a rig whose own name contains
        // ikcom_root would be replaced again without end.
        for (size_t at = resolved.find("ikcom_root"); at != std::string::npos;
             at = resolved.find("ikcom_root", at + rig.size())) {
            resolved.replace(at, std::string_view("ikcom_root").size(), rig);
        }
    }
    const Ref<Transform> found = own.Find(resolved);
    // On a miss the caller still gets the resolved path, paired with a null transform.
    if (!found) LogError("找不到对应Transform [{}] => [{}]", path, resolved);
    return {resolved, found};
}

}  // namespace Kuvo3
