/*
 * Checks which transforms CameraFraming picks for a framing request, and where the cameras come to
 * rest once such a request has run. The fixture builds one small scene; the first tests ask
 * GetBoxSelectList and WhatIsDrawn for their lists and compare identity and order, while switches,
 * layers and the selection change between calls. The later tests send UpdateBoxShow or call the
 * framing itself, then measure the view, a camera's tPos or its keys. Where a view has to travel,
 * a second of running time passes before it is measured.
 */
#include "viewport/cameras/camera_framing.h"

#include "animation/keys/anim_com.h"
#include "common/models/anim_model.h"
#include "core/preferences/preference_setting_com.h"
#include "core/world/ring.h"
#include "platform/base/scoped.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/renderer.h"
#include "render/layers/layer_com.h"
#include "scene/assets/placement.h"
#include "scene/cameras/archive_camera.h"
#include "scene/lights/archive_light.h"
#include "scene/lights/light_com.h"
#include "support/assets_test.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Show = pb::UpdateBoxShow;

/// A new scene, with its light "dir_0", two boxes, a locator and a figure.
class CameraFramingLists : public AssetsTest {
protected:
    // The locator is added before the figure, yet the lists expected below name the figure first.
    // The order therefore shows grouping by kind and not by time of creation.
    CameraFramingLists() {
        OpenScene();
        Send<pb::SetViewMode>(R"({"mode": "Default"})");
        boxes = {AddBox({0, 0, 0}), AddBox({2, 0, 0})};
        locator = Assets().AddLocator()->GetComponent<ArchiveBase>();
        figure = Assets().AddActorWithGameObject(*Figure("figure"), "figure")->GetComponent<ArchiveBase>();
        sun = World::Com<LightCom>()->GetLightIds().front();
    }

    static Ref<ArchiveBase> AddBox(Vec3 position) {
        const Ref<GoEntity> prop = Assets().AddPropWithGameobj(*Cube("box"), "box");
        prop->GetTransform().SetPosition(position);
        return prop->GetComponent<ArchiveBase>();
    }

    // Unwraps the references to bare pointers, so that ElementsAre compares the very transforms,
    // in order, with those from Of(). An index of -1 names no particular object.
    static std::vector<const Transform*> Framed(Show::ShowType type, int index = -1) {
        std::vector<const Transform*> framed;
        for (const Ref<Transform>& transform : CameraFraming::GetBoxSelectList(type, index)) {
            framed.push_back(transform.Get());
        }
        return framed;
    }

    // Writes straight into the selection list instead of sending a message. Every entry is marked
    // as a Prop, also when a locator or the figure is selected, so the tests rely on the transform
    // and not on the type.
    static void Select(const ArchiveBase& object) {
        World::Com<ObjSelectCom>()->selectTranList.push_back(
            MakeShared<ObjTranInfo>(object.GetTransform(), ObjType::Prop));
    }

    static const Transform* Of(const Ref<ArchiveBase>& object) { return &object->GetTransform(); }

    // In order of creation, at x = 0 and x = 2. Tests that frame boxes[1] therefore expect a
    // camera's tPos at {2, 0, 0}.
    std::vector<Ref<ArchiveBase>> boxes;
    Ref<ArchiveBase> locator, figure;
    Ref<ArchiveLight> sun;
};

TEST_F(CameraFramingLists, EverythingGoesByKindAndLeavesOutWhatIsHiddenOrInactive) {
    const auto everything = ElementsAre(Of(boxes[0]), Of(boxes[1]), Of(figure), Of(locator), &sun->GetTransform());
    EXPECT_THAT(Framed(Show::All), everything);
    EXPECT_THAT(Framed(Show::Auto), everything) << "Nothing is selected";

    boxes[1]->SetArchiveActive(false);
    sun->isAlignView = true;  // The view looks along it.
    EXPECT_THAT(Framed(Show::All), ElementsAre(Of(boxes[0]), Of(figure), Of(locator)));

    // What the view does not draw pulls the framing nowhere, markers included.
    Send<pb::SwitchDisplay>(R"({"operType": "SetData", "cameraIndex": -1, "disType": 256})");  // Actors only.
    EXPECT_THAT(Framed(Show::All), ElementsAre(Of(figure)));
    // disType is a set of bits: 33024 is 256 + 32768, so the bit for actors stays on and the one
    // for locators joins it.
    Send<pb::SwitchDisplay>(R"({"operType": "SetData", "cameraIndex": -1, "disType": 33024})");  // And locators.
    EXPECT_THAT(Framed(Show::All), ElementsAre(Of(figure), Of(locator)));
}

// A display layer that is switched off hides its objects from the view, and a framing that went for them would show
// empty space: the face of a hidden figure, or a box that nothing draws.
TEST_F(CameraFramingLists, WhatADisplayLayerHidesIsNotFramed) {
    Select(*boxes[1]);
    Select(*figure);
    // The new layer takes its members from the selection, box 1 and the figure, so both have to be
    // selected first. It is addressed as layerID 1 from here on.
    Send<pb::DisplayLayerOperation>(R"({"operType": "CreateSelected"})");
    // With the selection emptied, the lists below depend on the layer alone.
    World::Com<ObjSelectCom>()->selectTranList.clear();
    Send<pb::DisplayLayerOperation>(R"({"operType": "Show", "layerID": 1, "isOn": false})");
    ASSERT_FALSE(figure->GetObject().IsActiveInHierarchy());

    EXPECT_THAT(Framed(Show::All), ElementsAre(Of(boxes[0]), Of(locator), &sun->GetTransform()));
    EXPECT_THAT(Framed(Show::Face, -1), IsEmpty());
    EXPECT_THAT(Framed(Show::SceneObject, boxes[1]->index), IsEmpty());

    Send<pb::DisplayLayerOperation>(R"({"operType": "Show", "layerID": 1, "isOn": true})");
    EXPECT_THAT(Framed(Show::Face, -1), ElementsAre(Of(figure)));

    // Figures switched off in the view: props only.
    Send<pb::SwitchDisplay>(R"({"operType": "SetData", "cameraIndex": -1, "disType": 512})");
    // Neither -1 nor the figure's own index gets round the switch: naming a figure outright still
    // yields nothing while figures are not shown.
    for (const Show::ShowType part : {Show::Face, Show::LeftHand, Show::RightHand}) {
        EXPECT_THAT(Framed(part, -1), IsEmpty()) << part;
        EXPECT_THAT(Framed(part, figure->index), IsEmpty()) << part;
    }
}

TEST_F(CameraFramingLists, TheSelectionOneObjectOrTheFiguresAreFramedOnRequest) {
    Select(*boxes[1]);
    Select(*locator);
    EXPECT_THAT(Framed(Show::Select), ElementsAre(Of(boxes[1]), Of(locator)));
    EXPECT_THAT(Framed(Show::Auto), ElementsAre(Of(boxes[1]), Of(locator)));
    // The locator stays in the selection list, so its absence below comes from its being inactive.
    locator->SetArchiveActive(false);
    EXPECT_THAT(Framed(Show::Select), ElementsAre(Of(boxes[1])));

    EXPECT_THAT(Framed(Show::SceneObject, boxes[0]->index), ElementsAre(Of(boxes[0])));
    // No object has this index. The answer is an empty list, without falling back to the selection
    // or to everything.
    EXPECT_THAT(Framed(Show::SceneObject, 999), IsEmpty());
    // All three parts answer with the transform of the figure itself, for -1 as for its own index.
    // A box's index finds nothing, since a box is no figure.
    for (const Show::ShowType part : {Show::Face, Show::LeftHand, Show::RightHand}) {
        EXPECT_THAT(Framed(part, -1), ElementsAre(Of(figure)));
        EXPECT_THAT(Framed(part, figure->index), ElementsAre(Of(figure)));
        EXPECT_THAT(Framed(part, boxes[0]->index), IsEmpty());
    }
}

TEST_F(CameraFramingLists, WhatIsDrawnIsTheSelectionOrTheFiguresAndPropsShownOrElseEverything) {
    static const auto drawn = [] {
        std::vector<const Transform*> framed;
        for (const Ref<Transform>& transform : CameraFraming::WhatIsDrawn()) framed.push_back(transform.Get());
        return framed;
    };
    EXPECT_THAT(drawn(), ElementsAre(Of(boxes[0]), Of(boxes[1]), Of(figure))) << "neither the locator nor the sun";
    Select(*locator);
    EXPECT_THAT(drawn(), ElementsAre(Of(locator)));
    World::Com<ObjSelectCom>()->selectTranList.clear();

    Send<pb::SwitchDisplay>(R"({"operType": "SetData", "cameraIndex": -1, "disType": 33024})");  // Actors, locators.
    EXPECT_THAT(drawn(), ElementsAre(Of(figure)));
    // Props are already switched off, so this takes away the last thing that counts as drawn. The
    // fallback still obeys the switches: it gives the locator, but neither the boxes nor the sun.
    figure->SetArchiveActive(false);
    EXPECT_THAT(drawn(), ElementsAre(Of(locator))) << "with nothing drawn, everything shown";
}

TEST_F(CameraFramingLists, WhatIsDrawnFillsTheView) {
    sun->GetTransform().SetPosition({0, 30, -40});  // A sun far off, which framing everything would take in.
    CameraFraming::FrameWhatIsDrawn();
    RunSeconds(1);
    const Camera& view = *World::Com<LayerCom>()->mainCamera();
    // Starting from inverted infinities, the first corner replaces both values, and the rest can
    // only widen the range.
    Vec2 low{kInfinity, kInfinity}, high{-kInfinity, -kInfinity};
    for (const Ref<ArchiveBase>& object : {boxes[0], boxes[1], figure}) {
        for (const Ref<Renderer>& renderer : object->GetTransform().GetComponentsInChildren<Renderer>()) {
            const Bounds box = renderer->WorldBounds();
            // The three bits of corner choose between min and max on x, y and z. Corner 5, binary
            // 101, is {max.x, min.y, max.z}.
            for (int corner = 0; corner < 8; ++corner) {
                const Vec3 at{corner & 1 ? box.max.x : box.min.x, corner & 2 ? box.max.y : box.min.y,
                              corner & 4 ? box.max.z : box.min.z};
                const Vec3 shown = view.WorldToViewportPoint(at);
                low = Min(low, shown.XY());
                high = Max(high, shown.XY());
            }
        }
    }
    // Viewport coordinates run from 0 to 1 across the view. Only the larger extent has to pass
    // 0.6, because the shape of the group may leave room on the other axis. The limits below allow
    // 0.05 beyond each edge.
    EXPECT_GT(std::max(high.x - low.x, high.y - low.y), 0.6f) << "the figure and the boxes fill the view";
    EXPECT_GT(std::min(low.x, low.y), -0.05f) << "and all of them show";
    EXPECT_LT(std::max(high.x, high.y), 1.05f);
}

TEST_F(CameraFramingLists, TheNamedFreeCameraFramesAndATargetCameraDoesNot) {
    const Ref<ArchiveCamera> first = CameraCom::FindCamera(1);
    pb::UpdateBoxShow request;
    request.set_stype(Show::SceneObject);
    request.set_index(boxes[1]->index);
    request.set_cname("c_1");
    Send(request);
    // No frames have run since the request, so tPos takes its new value at once.
    EXPECT_THAT(first->tPos, IsNear(Vec3{2, 0, 0}));

    Send<pb::EditCameraNode>(R"({"cameraIndex": 1, "operType": "SetIsTarget", "optBool": true})");
    // Lets the switch to a target camera settle before aim is read, so that the comparison at the
    // end covers the second request alone.
    RunSeconds(1);
    const Vec3 aim = first->tPos;
    request.set_index(boxes[0]->index);
    Send(request);
    RunSeconds(1);
    EXPECT_THAT(first->tPos, IsNear(aim));
}

// A framing moves the view as a gesture does: the animated camera that is looked through is keyed where it lands.
TEST_F(CameraFramingLists, AFramedViewIsKeyedWhereItLandsWhileKeysAreAutomatic) {
    // Keeps automatic keys on for the length of this test only.
    const ScopedValue autoKeys(AnimModel::Instance().isAuto, true);
    ArchiveCamera& view = *CameraCom::FindCamera(0);
    Send<pb::SelectObject>(fmt::format(R"({{"object": {}}})", view.index).c_str());
    // Gives the camera a first key, which makes it an animated one. The doubled braces in the
    // format string come out as single ones.
    Send<pb::AnimationKeyOperation>(fmt::format(R"({{"index": {}, "type": "Add"}})", view.index).c_str());
    RunFrames();
    const Vec3 before = view.GetTransform().LocalPosition();
    pb::UpdateBoxShow request;
    request.set_stype(Show::SceneObject);
    request.set_index(boxes[1]->index);
    Send(request);
    RunSeconds(1);
    const Vec3 landed = view.GetTransform().LocalPosition();
    // If the view had not moved, the key just added would already hold the expected values and the
    // checks below would prove nothing.
    ASSERT_GT(Distance(landed, before), 0.1f) << "the view was framed";
    AnimationNode* node = view.GetComponent<AnimCom>()->GetNode(0, view.GetTransform());
    ASSERT_NE(node, nullptr);
    // Pairs each curve name with the component of landed it must match. A key at 0 may stem from
    // the Add above, so the value is what shows that framing wrote it.
    for (const auto& [key, axis] : {std::pair{"localPosition.x", 0}, {"localPosition.y", 1}, {"localPosition.z", 2}}) {
        const AnimationCurveData* curve = node->GetCurveData(key);
        ASSERT_TRUE(curve && curve->keyMap.contains(0)) << key;
        EXPECT_NEAR(curve->keyMap.at(0).value(), landed[axis], 1e-3) << key;
    }
}

TEST_F(CameraFramingLists, ANewObjectIsFramedInTheFirstCameraWhenThatIsWished) {
    const Ref<ArchiveCamera> view = CameraCom::FindCamera(0);
    // Both halves watch this camera's tPos, which tells something only if it is the current one.
    ASSERT_EQ(World::Com<CameraCom>()->curArchive, view);
    const Vec3 before = view->tPos;
    PresentNewObject(Ring::GetGoEntity(boxes[1]->GetObject()));
    RunSeconds(1);
    EXPECT_THAT(view->tPos, IsNear(before));

    PreferenceSettingCom::Values().isAutoBox = true;
    PresentNewObject(Ring::GetGoEntity(boxes[1]->GetObject()));
    RunSeconds(1);
    EXPECT_THAT(view->tPos, IsNear(Vec3{2, 0, 0}));
    // Put back by hand for whatever runs next. The checks above are EXPECTs, which do not end the
    // test, so this line is reached even when one fails.
    PreferenceSettingCom::Values().isAutoBox = false;
}

}  // namespace
}  // namespace Kuvo3
