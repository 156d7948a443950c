#include "content/figures/figure_resources.h"

#include "content/figures/actor_package.h"
#include "content/figures/base_body/body_shapes.h"
#include "content/figures/base_body/face_shapes.h"
#include "content/stand_ins.h"
#include "platform/animation/clip_player.h"
#include "platform/io/json.h"

namespace content {
namespace {

using namespace base_body;

Shared<ObjectTemplate> StandardSkeleton() {
    const Skeleton skeleton = HumanSkeleton();
    const Armature armature("STD_SKL", skeleton);
    MakeHumanoid(armature, skeleton);
    AddEngineComponent(*armature.model, "StandardSkeleton");
    return ObjectTemplate::Capture(*armature.model);
}

std::string PathOf(const Skeleton& skeleton, int joint) {
    return joint < 0 ? "root_grp" : PathOf(skeleton, skeleton.joints[joint].parent) + "/" + skeleton.joints[joint].name;
}

Vec3 LocalPosition(const Skeleton& skeleton, int joint) {
    const int parent = skeleton.joints[joint].parent;
    return skeleton.joints[joint].position - (parent < 0 ? kZero : skeleton.joints[parent].position);
}

/// The skeleton with a clip that leads from the slider's negative extreme to its positive one in a second.
Shared<ObjectTemplate> ReferenceSkeleton(const BodySlider& slider) {
    const Skeleton least = ReshapedSkeleton(slider, -1), most = ReshapedSkeleton(slider, 1);
    const auto clip = MakeShared<AnimationClip>();
    clip->name = slider.key;
    for (int joint = 0; joint < std::ssize(least.joints); ++joint) {
        const Vec3 from = LocalPosition(least, joint), to = LocalPosition(most, joint);
        for (int axis = 0; axis < 3; ++axis) {
            if (Near(from[axis], to[axis])) continue;
            const CurveKey keys[] = {{0, from[axis]}, {1, to[axis]}};
            clip->SetCurve(PathOf(least, joint), fmt::format("localPosition.{}", "xyz"[axis]), Curve::Linear(keys));
        }
    }
    const Armature armature(clip->name, HumanSkeleton());
    const auto player = armature.model->AddComponent<ClipPlayer>();
    player->playOnStart = false;
    player->AddClip(clip);
    return ObjectTemplate::Capture(*armature.model);
}

/// Group to slider to shapes. A slider whose shapes an actor lacks is not shown, so one table suits every kind.
Json SliderTable() {
    Json table;
    for (const BodySlider& slider : BodySliders()) {
        table["身体"][std::string(slider.label)] =
            Json::array({fmt::format("{}_Pos", slider.key), fmt::format("{}_Neg", slider.key)});
    }
    for (const std::span shapes = FaceShapes();
         const auto& part : {shapes.subspan(kStandardFaceShapeCount), shapes.first(kStandardFaceShapeCount)}) {
        for (const FaceShape& shape : part) table[std::string(shape.group)][shape.label] = Json::array({shape.name});
    }
    return table;
}

}  // namespace

void AddFigureResources(PackageWriter& package) {
    package.Add("ik/STD_SKL.prefab", StandardSkeleton());
    package.Add("ch_vriod_002_N_Skeleton.prefab",
                ObjectTemplate::Capture(*Armature("ch_vriod_002_N_Skeleton", HumanSkeleton()).model));
    for (const BodySlider& slider : BodySliders()) {
        if (slider.key != "Head_Size") package.Add(fmt::format("{}.prefab", slider.key), ReferenceSkeleton(slider));
    }
    const auto sliders = MakeShared<DataFile>(ToText(SliderTable(), 1));
    for (const std::string_view kind : {"Default", "MMD", "Iclone", "Vriod", "Kuvo"}) {
        package.Add(fmt::format("diycf/BlendshapeClassifyCf_{}.json", kind), sliders);
    }
    package.Add("AI/AIFaceProfile.asset", EngineRecord("AIFaceProfile", {{"aiFaceList", Stored(AiFaceNames())}}));
}

}  // namespace content
