/*
 * Builds the skeleton templates, reference clips and editor tables for figures and puts them into
 * a package. AddFigureResources drives it all: the body sliders feed both the clips and the slider
 * table, while the face shapes feed the table alone. The clips address joints by path, and the
 * tables address shapes and material properties by name, so renaming any of these has to be done
 * on both sides.
 */
#include "content/figures/figure_resources.h"

#include "content/figures/actor_package.h"
#include "content/figures/base_body/body_shapes.h"
#include "content/figures/base_body/face_shapes.h"
#include "content/figures/clothes/clothes.h"
#include "content/stand_ins.h"
#include "platform/animation/clip_player.h"
#include "platform/io/json.h"

namespace content {
namespace {

using namespace base_body;

// The model is captured last, so the template includes the humanoid setup and the added component.
Shared<ObjectTemplate> StandardSkeleton() {
    const Skeleton skeleton = HumanSkeleton();
    const Armature armature("STD_SKL", skeleton);
    MakeHumanoid(armature, skeleton);
    AddEngineComponent(*armature.model, "StandardSkeleton");
    return ObjectTemplate::Capture(*armature.model);
}

// Climbs from the joint to its topmost ancestor and joins the names on the way back. A negative
// number stands for the parent of a top joint, so a top joint "A" gives "root_grp/A".
std::string PathOf(const Skeleton& skeleton, int joint) {
    return joint < 0 ? "root_grp" : PathOf(skeleton, skeleton.joints[joint].parent) + "/" + skeleton.joints[joint].name;
}

// Joint positions are all in one common space. The plain difference is the local position only as
// long as the parent has no rotation or scale at rest.
Vec3 LocalPosition(const Skeleton& skeleton, int joint) {
    const int parent = skeleton.joints[joint].parent;
    return skeleton.joints[joint].position - (parent < 0 ? kZero : skeleton.joints[parent].position);
}

/// The skeleton with a clip that leads in a second from the slider at `from` to its positive extreme.
Shared<ObjectTemplate> ReferenceSkeleton(const BodySlider& slider, std::string_view name, float from) {
    const Skeleton least = ReshapedSkeleton(slider, from), most = ReshapedSkeleton(slider, 1);
    const auto clip = MakeShared<AnimationClip>();
    clip->name = name;
    // The joints of the two extremes are paired by number, so both skeletons must list them in the
    // same order.
    for (int joint = 0; joint < std::ssize(least.joints); ++joint) {
        const Vec3 from = LocalPosition(least, joint), to = LocalPosition(most, joint);
        for (int axis = 0; axis < 3; ++axis) {
            // An axis that does not move gets no curve and keeps the value the model has at rest.
            if (Near(from[axis], to[axis])) continue;
            // Time 0 is the slider at `from` and time 1 its positive extreme. With `from` at -1,
            // half a second gives the midpoint between the two.
            const CurveKey keys[] = {{0, from[axis]}, {1, to[axis]}};
            clip->SetCurve(PathOf(least, joint), fmt::format("localPosition.{}", "xyz"[axis]), Curve::Linear(keys));
        }
    }
    // The model stands in the neutral shape, not in the clip's first pose, and does not play by
    // itself. The curves find its joints by path, so its names must match those of the reshaped
    // skeletons.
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
    // The standard shapes lie first in the list but are entered second. If a group has the same
    // label twice, the later entry replaces the earlier one, so the standard shape stays.
    for (const std::span shapes = FaceShapes();
         const auto& part : {shapes.subspan(kStandardFaceShapeCount), shapes.first(kStandardFaceShapeCount)}) {
        // A face slider has a single shape, where a body slider has one for each direction.
        for (const FaceShape& shape : part) table[std::string(shape.group)][shape.label] = Json::array({shape.name});
    }
    return table;
}

/// The colours that the editor offers for each part. The first of a part tints its layer of the texture.
Json ColorTable() {
    using Texts = std::vector<std::string_view>;
    using Slots = std::vector<std::pair<std::string_view, std::string_view>>;
    Json table = Json::array();
    // Appends one entry: a set of parts that share a material and the colours offered for them.
    const auto add = [&](const Texts& parts, std::string_view material, const Slots& slots) {
        Json cfs = Json::array();
        for (const auto& [name, property] : slots) {
            cfs.push_back({{"name", name}, {"matName", material}, {"colorName", property}});
        }
        table.push_back({{"parts", parts}, {"cfs", cfs}});
    };
    // The order within these lists counts, and `_BaseColor` has to stay first in each. Skin and
    // worn parts name different properties for the shadow.
    const Slots skin = {{"肤色", "_BaseColor"}, {"阴影", "_SkinShadowTintColor"}, {"轮廓", "_OutlineColor"}};
    const Slots worn = {{"颜色", "_BaseColor"}, {"阴影", "_ShadowTintColor"}};
    const Slots painted = {{"颜色", "_BaseColor"}};
    add({"身体"}, "body", skin);
    add({"脸部皮肤"}, "face", skin);
    add({"瞳孔", "眼球高光"}, "eyelris",
        {{"Both\nEye", "_BaseColor"}, {"L\nEye", "_BaseColor"}, {"R\nEye", "_BaseColor"}});
    add({"巩膜"}, "eyewhite", painted);
    add({"眉毛"}, "eyebrow", painted);
    add({"眼线", "睫毛"}, "eyeline", painted);
    add({"嘴巴内部"}, "mouth", painted);
    // The face and body materials appear a second time here. Parts painted onto the skin offer
    // only their own colour, while shadow and outline stay with the skin entries above.
    add({"眼皮", "鼻子", "嘴巴", "嘴唇", "脸颊", "脸妆"}, "face", painted);
    add({"皮肤", "服装内衣", "服装内裤", "服装袜子"}, "body", painted);
    add({"发型前面", "发型后面", "发型整体", "发型辫子", "发型侧面", "发型呆毛", "发型其它", "发型基础"}, "hair", worn);
    add({"服装上装", "服装下装", "服装外套", "服装一体", "服装鞋子"}, "cloth", worn);
    add({"服装发饰", "服装眼饰", "服装耳饰", "服装手饰", "服装吊饰", "服装其它饰品"}, "cloth", worn);
    return table;
}

}  // namespace

void AddFigureResources(PackageWriter& package) {
    package.Add("ik/STD_SKL.prefab", StandardSkeleton());
    package.Add("ch_vriod_002_N_Skeleton.prefab",
                ObjectTemplate::Capture(*Armature("ch_vriod_002_N_Skeleton", HumanSkeleton()).model));
    for (const BodySlider& slider : BodySliders()) {
        // This slider gets no reference skeleton, though SliderTable still lists it.
        if (slider.key != "Head_Size")
            package.Add(fmt::format("{}.prefab", slider.key), ReferenceSkeleton(slider, slider.key, -1));
    }
    // The developers' reference for the build of a body: from neutral to the extreme of the body's first shape, so
    // that the shape's weight over 100 is the time to sample.
    package.Add("Gebulin_Gujia_ani_p.prefab", ReferenceSkeleton(BodySliders().front(), "Gebulin_Gujia_ani_p", 0));
    package.AddText("hairs.bytes", HairReference());
    // Each table is built and written to text once, and the five kinds below share the same two
    // objects under different paths.
    const auto sliders = MakeShared<DataFile>(ToText(SliderTable(), 1));
    const auto colors = MakeShared<DataFile>(ToText(ColorTable(), 1));
    for (const std::string_view kind : {"Default", "MMD", "Iclone", "Vriod", "Kuvo"}) {
        package.Add(fmt::format("diycf/BlendshapeClassifyCf_{}.json", kind), sliders);
        package.Add(fmt::format("diycf/DiyColorCf_{}.json", kind), colors);
    }
    package.Add("AI/AIFaceProfile.asset", EngineRecord("AIFaceProfile", {{"aiFaceList", Stored(AiFaceNames())}}));
}

}  // namespace content
