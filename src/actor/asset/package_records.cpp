/*
 * Names the fields of the package records for whatever walks them through Fields, and pairs a
 * model with its animation clips.
 */
#include "actor/asset/package_records.h"

#include "platform/animation/animation_clip.h"
#include "platform/assets/data_file.h"
#include "platform/rendering/renderer.h"
#include "platform/scene/fields.h"

namespace Kuvo3 {

void ClipInfo::Describe(Fields& fields) {
    fields("name", name);
    fields("firstFrame", firstFrame);
    fields("lastFrame", lastFrame);
    fields("loop", loop);
    fields("type", type);
    fields("icon", icon);
    fields("stateName", stateName);
    fields("proDes", proDes);
    fields("propIds", propIds);
}

void PoseInfos::Describe(Fields& fields) {
    fields("isMutiActor", isMutiActor);
    fields("poseType", poseType);
    fields("actors", actors);
    fields("libs", libs);
    fields("p_default", p_default);
    fields("poses", poses);
}

PoseObjStruct::PoseObjStruct(SceneObject& object, const std::vector<Shared<Resource>>& resources)
    : obj(object), mesh(object.GetComponentInChildren<Renderer>()) {
    for (const Shared<Resource>& resource : resources) {
        // Resources of other kinds are skipped; of two clips with the same name the later replaces
        // the earlier.
        if (const auto clip = resource.As<AnimationClip>()) clipDic[clip->name] = clip;
    }
}

// False for a model without a renderer as well as for one whose renderer is switched off.
bool PoseObjStruct::IsUse() const { return mesh && mesh->IsEnabled(); }

}  // namespace Kuvo3
