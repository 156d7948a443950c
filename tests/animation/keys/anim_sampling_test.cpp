#include <gtest/gtest.h>

#include "actor/asset/kuvo_effect.h"
#include "actor/rig/fk/fk_componet.h"
#include "animation/keys/anim_com.h"
#include "common/models/anim_model.h"
#include "platform/graphics/material.h"
#include "platform/rendering/environment.h"
#include "platform/rendering/light.h"
#include "posing/constraints/constraint_com.h"
#include "posing/drives/actor_driver_com.h"
#include "scene/cameras/archive_camera.h"
#include "scene/lights/archive_ambient.h"
#include "scene/lights/archive_light.h"
#include "scene/paths/archive_path.h"
#include "scene/paths/path_com.h"
#include "support/posing_test.h"

namespace Kuvo3 {
namespace {

using enum ANIM_CHANEL;

/// An actor's own keys and its drive sliders, posed together when the timeline is sought.
class KeyedDrives : public PosingTest {
protected:
    KeyedDrives() {
        World::Com<AssetsCom>()->LoadAsset("drive_default", LibraryPath("drive/drive_default"));
        // As the drive panel does when it opens: the sliders' rest values are known from then on.
        World::Com<ActorDriverCom>()->GetAllDriveById("drive_default", "", false);
    }

    static constexpr const char* kAnkle = "LeftFoot_脚踝";
};

TEST_F(KeyedDrives, ADriveAddsToTheKeyedPoseAtEveryFrame) {
    const Ref<ArchiveActor> actor = AddFigure();
    const Ref<AnimCom> keys = AnimCom::CheckAnimation(actor->GetTransform());
    Transform& ankle = Bone(HumanBone::LeftFoot);
    const Quat keyed = Quat::Euler(0, 30, 0);
    AnimationNode& root = *keys->GetNode(0, actor->GetTransform());
    for (const int frame : {0, 24}) {
        AnimModel::Instance().TimeLine_Frame = frame;
        ankle.SetLocalRotation(keyed);
        keys->KeyObj(0, ankle, frame, ALL);
        // 50 is the slider's rest, and 80 turns the ankle 24 degrees.
        keys->AddKeyEx(actor->GetTransform(), root, set_drive_value, kAnkle, "float", 80, AnimTangentMode::LINEAR);
    }
    for (const float frame : {0.0f, 0.0f, 12.0f, 12.0f, 24.0f}) {
        AnimCom::Seek(frame);
        EXPECT_THAT(ankle.LocalRotation(), IsNear(keyed * Quat::Euler(24, 0, 0), 0.05f)) << frame;
    }
}

/// A channel keyed on one object of a new scene and sampled between its keys, for what it drives there.
class SampledChannels : public PosingTest {
public:
    /// What carries the keys: the scene's directional light, its first camera, its ambient light with the starting sky
    /// or with a sky of one colour, a box, a box in a group, a campfire (a prop with a particle effect), a box that
    /// rides a straight path six metres long along x, or a figure.
    enum class Subject { Light, Camera, Sky, FillSky, Prop, GroupedProp, Campfire, Rider, Figure };

    /// The object that carries the keys, and the path that it rides.
    struct Keyed {
        Ref<ArchiveBase> object;
        Ref<ArchivePath> path;
    };

    /// A new scene with the subject made.
    Keyed Open(Subject subject) {
        NewScene();
        switch (subject) {
            case Subject::Light: return {Find(3)};
            case Subject::Camera: return {Find(1)};
            case Subject::Sky: return {Find(4)};
            case Subject::FillSky: {
                const Ref<ArchiveAmbient> ambient = Find<ArchiveAmbient>(4);
                pb::EditAmbientLight edit;
                edit.set_opertype(pb::EditAmbientLight::SetAmbType);
                *edit.mutable_node() = ambient->ambNode;
                edit.mutable_node()->set_ambtype(pb::AmbientLightNode::FillColor);
                Send(edit);
                return {ambient};
            }
            case Subject::Prop: return {AddProp()};
            case Subject::GroupedProp: {
                const Ref<ArchiveBase> box = AddProp();
                Select({box});
                Send<pb::EditGroup>(R"({"operType": "CreateBySelect"})");
                if (!box->GetTransform().Parent()) throw Error("The box is not grouped");
                return {box};
            }
            case Subject::Campfire: return {AddProp("pro_campfire")};
            case Subject::Rider: {
                const Ref<ArchiveBase> rider = AddProp("pro_box", {0, 0, 5});
                Send<pb::OperPath>(R"({"operType": "Create"})");
                const Ref<ArchivePath> path = Find<ArchivePath>(World::Com<PathCom>()->createIndex);
                path->AddPoint(kZero);
                path->AddPoint({6, 0, 0});
                auto bind = Msg<pb::OperPath>(R"({"operType": "SetAnimTarget",
                    "bindData": {"weightIsOn": true, "weight": 100, "originQua": {"w": 1}}})");
                bind.set_index(path->index);
                bind.mutable_binddata()->set_tindex(rider->index);
                Send(bind);
                return {rider, path};
            }
            case Subject::Figure: return {AddFigure()};
        }
        throw Error("No such subject");
    }

    /// Keys the channel at frames 0 and 24, straight between them, and seeks the frame half way.
    static void KeyAndSample(Transform& target, ANIM_CHANEL chanel, float first, float second) {
        const Ref<AnimCom> keys = AnimCom::CheckAnimation(target);
        AnimationNode& node = *keys->GetNode(0, target);
        for (const auto& [frame, value] : {std::pair{0, first}, {24, second}}) {
            keys->OnAddKeyToCurve(node, chanel, "Transform", value, frame, AnimTangentMode::LINEAR);
        }
        AnimCom::Seek(12);
    }

    /// Has the object follow a new box by a constraint of that kind, at full weight.
    void Follow(const ArchiveBase& object, pb::ConstraintType kind) {
        const Ref<ArchiveBase> source = AddProp("pro_box", {2, 0, 0});
        auto follow = Msg<pb::EditConstraintNode>(R"({"operType": "AddSlider",
            "node": {"isOn": true, "allWeight": 100, "sliders": [{"value": 100}]}})");
        follow.set_targetindex(object.index);
        follow.set_csttype(kind);
        follow.mutable_node()->set_csttype(kind);
        follow.mutable_node()->mutable_sliders(0)->set_cstindex(source->index);
        Send(follow);
    }

    static ArchiveLight& LightOf(const Keyed& keyed) { return *keyed.object->GetComponent<ArchiveLight>(); }
    static ArchiveCamera& CameraOf(const Keyed& keyed) { return *keyed.object->GetComponent<ArchiveCamera>(); }
    static Material& Sky() { return *Environment::Get().sky; }
    static FKComponet& FkOf(const Keyed& keyed) {
        return *keyed.object->GetComponentInChildren<FKComponet>(Inactive::Include);
    }
};

using Subject = SampledChannels::Subject;
using Keyed = SampledChannels::Keyed;

TEST_F(SampledChannels, EachChannelDrivesWhatItNames) {
    struct Row {
        const char* what;
        Subject subject;
        ANIM_CHANEL chanel;
        float first, second;  ///< At frames 0 and 24; frame 12 is sampled.
        float expected;
        float (*read)(const Keyed&);
    };
    // Colours are whole numbers from 0 to 255, and a sampled one is truncated; the sliders of lights and sky run from
    // 0 to 100 over each setting's range.
    const Row rows[] = {
        {"a box's width", Subject::Prop, localScaleX, 1, 3, 2,
         [](const Keyed& s) { return s.object->GetTransform().LocalScale().x; }},
        {"a box's height", Subject::Prop, localScaleY, 2, 4, 3,
         [](const Keyed& s) { return s.object->GetTransform().LocalScale().y; }},
        {"a box's depth", Subject::Prop, localScaleZ, 3, 5, 4,
         [](const Keyed& s) { return s.object->GetTransform().LocalScale().z; }},
        {"a light's kind, truncated to a point light", Subject::Light, light_type, 2, 2.6f, 1,
         [](const Keyed& s) { return LightOf(s).thisLight->type == LightType::Point ? 1.0f : 0.0f; }},
        {"a light's shadows, truncated to hard ones", Subject::Light, light_shadow_enabled, 1, 1.6f, 1,
         [](const Keyed& s) { return static_cast<float>(LightOf(s).thisLight->shadows); }},
        {"a light's inner cone, of 1 to 179 degrees", Subject::Light, light_inner_angle, 20, 60, 72.2f,
         [](const Keyed& s) { return LightOf(s).thisLight->innerSpotAngle; }},
        {"a light's cone, of 1 to 178 degrees", Subject::Light, light_outer_angle, 20, 60, 71.8f,
         [](const Keyed& s) { return LightOf(s).thisLight->spotAngle; }},
        {"a light's alpha", Subject::Light, light_color_a, 20, 63, 41,
         [](const Keyed& s) { return LightOf(s).thisLight->color.a * 255; }},
        {"the sky's red", Subject::FillSky, ambient_clolr_r, 20, 63, 41,
         [](const Keyed&) { return Sky().GetColor("_Tint").r * 255; }},
        {"the sky's green", Subject::FillSky, ambient_clolr_g, 20, 63, 41,
         [](const Keyed&) { return Sky().GetColor("_Tint").g * 255; }},
        {"the sky's blue", Subject::FillSky, ambient_clolr_b, 20, 63, 41,
         [](const Keyed&) { return Sky().GetColor("_Tint").b * 255; }},
        {"the sky's exposure, of 0 to 3.45", Subject::Sky, ambient_scale, 20, 60, 1.38f,
         [](const Keyed&) { return Sky().GetFloat("_Exposure"); }},
        {"the sky's turn, of 0 to 360 degrees", Subject::Sky, ambient_angle, 20, 60, 144,
         [](const Keyed&) { return Sky().GetFloat("_Rotation"); }},
        {"the camera's target x", Subject::Camera, cam_Tpos_x, 1, 3, 2,
         [](const Keyed& s) { return CameraOf(s).tPos.x; }},
        {"the camera's target y", Subject::Camera, cam_Tpos_y, 2, 4, 3,
         [](const Keyed& s) { return CameraOf(s).tPos.y; }},
        {"the camera's target z", Subject::Camera, cam_Tpos_z, -1, -3, -2,
         [](const Keyed& s) { return CameraOf(s).tPos.z; }},
        {"half way along the path", Subject::Rider, path_value, 0, 100, 3,
         [](const Keyed& s) { return s.object->GetTransform().Position().x; }},
        {"the weight of the path", Subject::Rider, path_weight, 20, 60, 40,
         [](const Keyed& s) { return s.path->HasTarget(s.object->index)->weight(); }},
        {"the time of an effect", Subject::Campfire, set_ef_timer_value, 20, 60, 40,
         [](const Keyed& s) { return s.object->GetComponent<KuvoEffect>()->GetCurTimer(); }},
        {"dynamics are on only at 1", Subject::Figure, set_actor_is_rudude_bone, 1, 0, 0,
         [](const Keyed& s) { return FkOf(s).isOpenDynamics ? 1.0f : 0.0f; }},
    };
    for (const Row& row : rows) {
        const Keyed keyed = Open(row.subject);
        KeyAndSample(keyed.object->GetTransform(), row.chanel, row.first, row.second);
        EXPECT_NEAR(row.read(keyed), row.expected, 1e-3f) << row.what;
    }
}

// The scene is lit by the sky as its keys leave it, not as it was before they were sampled.
TEST_F(SampledChannels, AKeyedSkyLightsTheScene) {
    const Keyed keyed = Open(Subject::FillSky);
    Environment& environment = Environment::Get();
    for (const ANIM_CHANEL chanel : {ambient_clolr_g, ambient_scale, ambient_angle}) {
        KeyAndSample(keyed.object->GetTransform(), chanel, 20, 60);
        const uint64_t sampled = environment.LightingFingerprint();
        environment.RefreshLighting();
        EXPECT_EQ(environment.LightingFingerprint(), sampled) << ChanelName(chanel);
    }
}

// Each of these channels weighs the one constraint of its kind on the keyed object, by its first source's weight.
TEST_F(SampledChannels, EachConstraintChannelWeighsItsOwnKind) {
    const std::tuple<Subject, ANIM_CHANEL, pb::ConstraintType> rows[] = {
        {Subject::Light, light_relative_absorb, pb::CstParent},
        {Subject::Light, light_relative_limit_rot, pb::CstRot},
        {Subject::Light, light_relative_limit_scale, pb::CstScale},
        {Subject::Light, light_relative_limit_pos, pb::CstPos},
        {Subject::Light, light_relative_limit_parent, pb::CstParent},
        {Subject::Camera, cam_relative_absorb, pb::CstParent},
        {Subject::Camera, cam_relative_limit_rot, pb::CstRot},
        {Subject::Camera, cam_relative_limit_scale, pb::CstScale},
        {Subject::Camera, cam_relative_limit_pos, pb::CstPos},
        {Subject::Camera, cam_relative_limit_parent, pb::CstParent},
        {Subject::Prop, relative_limit_pos, pb::CstPos},
        {Subject::Prop, relative_limit_parent, pb::CstParent},
        {Subject::Prop, relative_limit_rot, pb::CstRot},
        {Subject::Prop, relative_limit_scale, pb::CstScale},
        // The box's own constraint, not one of the group that holds it.
        {Subject::GroupedProp, relative_limit_pos, pb::CstPos},
    };
    for (const auto& [subject, chanel, kind] : rows) {
        const Keyed keyed = Open(subject);
        Follow(*keyed.object, kind);
        KeyAndSample(keyed.object->GetTransform(), chanel, 20, 60);
        const ConstraintCom& constraints = *World::Com<ConstraintCom>();
        const int index = keyed.object->index;
        EXPECT_NEAR(constraints.GetConstraintWeight(index, kind, 0, "", pb::ArchiveBase), 40, 1e-3f)
            << ChanelName(chanel);
        EXPECT_EQ(constraints.GetConstraintWeight(index, kind, -1, "", pb::ArchiveBase), 100) << ChanelName(chanel);
    }
}

// A weight keyed by name says the kind of its constraint and the source that it weighs, or -1 for the whole.
TEST_F(SampledChannels, AConstraintWeightKeyedByNameWeighsTheSourceThatItNames) {
    const std::tuple<const char*, pb::ConstraintType, int> rows[] = {
        {"relative_constraint_weight&1&0", pb::CstRot, 0},
        {"relative_constraint_weight&2&-1", pb::CstScale, -1},
    };
    for (const auto& [keyName, kind, source] : rows) {
        const Keyed keyed = Open(Subject::Prop);
        Follow(*keyed.object, kind);
        const Ref<AnimCom> keys = AnimCom::CheckAnimation(keyed.object->GetTransform());
        AnimationNode& node = *keys->GetNode(0, keyed.object->GetTransform());
        for (const auto& [frame, value] : {std::pair{0, 20.0f}, {24, 60.0f}}) {
            keys->OnAddKeyToCurveEx(node, relative_constraint_weight, keyName, "Transform", value, frame,
                                    AnimTangentMode::LINEAR);
        }
        AnimCom::Seek(12);
        const ConstraintCom& constraints = *World::Com<ConstraintCom>();
        EXPECT_NEAR(constraints.GetConstraintWeight(keyed.object->index, kind, source, "", pb::ArchiveBase), 40, 1e-3f)
            << keyName;
    }
}

// The gaze is applied as a whole: each eye's angles, then the point that both look at.
TEST_F(SampledChannels, AKeyedGazeTurnsEachEyeAndMovesWhereTheyLook) {
    const Keyed keyed = Open(Subject::Figure);
    FKComponet& fk = FkOf(keyed);
    // Each eye keeps its own angles.
    fk.synchGaze = false;
    const std::tuple<ANIM_CHANEL, float, float (*)(const FKComponet&)> rows[] = {
        {set_actor_eye_angle_lx, 0.2f, [](const FKComponet& f) { return f.GetEyeCtrlAngle(true).x; }},
        {set_actor_eye_angle_ly, 0.3f, [](const FKComponet& f) { return f.GetEyeCtrlAngle(true).y; }},
        {set_actor_eye_angle_rx, 0.6f, [](const FKComponet& f) { return f.GetEyeCtrlAngle(false).x; }},
        {set_actor_eye_angle_ry, 0.7f, [](const FKComponet& f) { return f.GetEyeCtrlAngle(false).y; }},
        {set_actor_eye_pos_x, 0.05f, [](const FKComponet& f) { return f.GetEyeCtrlPos().x; }},
        {set_actor_eye_pos_y, 0.15f, [](const FKComponet& f) { return f.GetEyeCtrlPos().y; }},
        {set_actor_eye_pos_z, 0.45f, [](const FKComponet& f) { return f.GetEyeCtrlPos().z; }},
    };
    for (const auto& [chanel, value, read] : rows) EXPECT_NE(read(fk), value) << ChanelName(chanel) << " at rest";
    const Ref<AnimCom> keys = AnimCom::CheckAnimation(keyed.object->GetTransform());
    for (const int frame : {0, 24}) {
        AnimModel::Instance().TimeLine_Frame = frame;
        // 0.1 below the value at the first key, 0.1 above at the second.
        for (const auto& [chanel, value, read] : rows) {
            const std::any values[] = {value + (frame == 0 ? -0.1f : 0.1f)};
            keys->OnAddExtrakey(0, keyed.object->GetTransform(), nullptr, chanel, values);
        }
    }
    AnimCom::Seek(12);
    for (const auto& [chanel, value, read] : rows) EXPECT_NEAR(read(fk), value, 1e-4f) << ChanelName(chanel);
}

}  // namespace
}  // namespace Kuvo3
