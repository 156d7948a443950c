/*
 * Checks a 3D point that plays the animations of the objects bound to it. Bindings are stored
 * twice, as saved records in pointData.datas and as live clips in bindingAnimDatas, and the two
 * must match index by index. A play goes through BeforePlay, then OnPlay for each frame until
 * isPLaying is false, then AfterPlay. The other tests look at what is saved when a point is shown,
 * switched off or hidden by a layer.
 */
#include "scene/points/archive_point.h"

#include "animation/keys/anim_com.h"
#include "animation/points/point3d_com.h"
#include "platform/rendering/renderer.h"
#include "support/scene_objects_test.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace Kuvo3 {
namespace {

class Points : public SceneObjectsTest {
protected:
    Points() {
        Point().RefreshData(Msg<pb::Point3DExt>(
            R"({"pointType": "Round", "color": {"g": 255, "a": 255}, "position": {"x": 1, "y": 2, "z": 3}})"));
    }

    ArchivePoint& Point() const { return Existing<ArchivePoint>(index); }

    // AnimCom has to be on the object before BindObject is called: an object without one adds no
    // record, as the first test below checks.
    int BindAnimatedObject() {
        const int object = AddObject();
        TransformOf(object).GetObject().AddComponent<AnimCom>();
        Point().BindObject(Existing(object));
        return object;
    }

    const int index = Assets().AddPoint3D()->id;
};

TEST_F(Points, ClipsStayInStepWithTheBindings) {
    Point().BindObject(Existing(AddObject()));
    EXPECT_EQ(Point().pointData.datas_size(), 0);

    const int deleted = BindAnimatedObject(), second = BindAnimatedObject(), third = BindAnimatedObject();
    Existing(deleted).RemoveFromScene();
    Point().UpdateData();
    // The second update must find nothing more to do. The deleted object's slot stays, with its
    // clips emptied, so the later clips keep the same indexes as their records.
    Point().UpdateData();
    // With three bindings, -1 and 3 lie just outside the valid range and must be ignored. Index 1
    // then removes the second object and moves the third down into its place.
    for (const int bindIndex : {-1, 3, 1}) Point().UnBindObject(bindIndex);

    EXPECT_NE(Existing(second).tranInfo->originindex(), 0);
    ASSERT_EQ(Point().bindingAnimDatas.size(), 2u);
    EXPECT_EQ(Point().pointData.datas(1).index(), third);
    EXPECT_TRUE(Point().bindingAnimDatas[0].empty());
    EXPECT_EQ(Point().bindingAnimDatas[1].at(0).bindObj.Get(), &Existing(third).GetObject());
}

TEST_F(Points, ARoundPointPlaysWholeFramesThereAndBack) {
    const int object = BindAnimatedObject();
    // One metre for each frame, for a second.
    const auto clip = MakeShared<AnimationClip>();
    // With 24 metres over one second, the object's x is the number of the frame being shown.
    const CurveKey keys[] = {{0, 0}, {1, 24}};
    clip->SetCurve("", "localPosition.x", Curve::Linear(keys));
    Point().bindingAnimDatas.at(0).at(0).clip = clip;

    const auto play = [&] {
        std::vector<float> frames;
        Point().BeforePlay();
        EXPECT_FALSE(Point().GetComponentInChildren<Renderer>()->IsEnabled());
        while (Point().isPLaying) {
            // Each step is 0.3 seconds, or 7.2 frames, and time adds up before it is rounded: 7.2,
            // 14.4 and 21.6 show frames 7, 14 and 22. On the way back 16.8, 9.6 and 2.4 show 17,
            // 10 and 2.
            RunFrames(1, 0.3);
            Point().OnPlay();
            frames.push_back(TransformOf(object).Position().x);
        }
        Point().AfterPlay();
        return frames;
    };
    // The frame that steps past the end shows the last key, so that each play ends where its clip does.
    EXPECT_THAT(play(), testing::Pointwise(testing::FloatNear(1e-3f), {7, 14, 22, 24}));
    EXPECT_THAT(play(), testing::Pointwise(testing::FloatNear(1e-3f), {17, 10, 2, 0}));
    EXPECT_TRUE(Point().GetComponentInChildren<Renderer>()->IsEnabled());
}

TEST_F(Points, OnlyAShownPointIsSavedWithItsRecord) {
    Point().BindContent("next");
    Point().GetTransform().SetPosition({4, 5, 6});
    SaveAndReload();
    EXPECT_EQ(Point().pointData.bindcontentid(), "next");
    EXPECT_THAT(Point().GetTransform().Position(), IsNear(Vec3{4, 5, 6}));
    // Green 255 in the message becomes 1 in the material, and the colour must be applied again
    // after the load.
    EXPECT_EQ(Point().GetComponentInChildren<Renderer>()->materials[0]->GetColor("_InnerColor"), (Color{0, 1, 0, 1}));

    BindAnimatedObject();
    // Switching the point itself off drops its bindings and leaves its record out of the archive,
    // unlike hiding it through a layer.
    Point().SetArchiveActive(false, false);
    EXPECT_EQ(Point().pointData.datas_size(), 0);
    EXPECT_FALSE(Point().Archive().has_ext());
}

TEST_F(Points, TheScenesContentsAndAPointsBindingComeBackWithIt) {
    const int object = BindAnimatedObject();
    Point3DCom& contents = *World::Com<Point3DCom>();
    contents.AddContent("shot");
    contents.SaveContent("shot");
    SaveAndReload();

    ASSERT_TRUE(contents.contents.contains("shot"));
    const pb::KuvoContent& shot = contents.contents.at("shot");
    ASSERT_EQ(shot.points_size(), 1);
    EXPECT_EQ(shot.points(0).datas_size(), 1);
    ASSERT_EQ(Point().bindingAnimDatas.size(), 1u);
    ASSERT_EQ(Point().bindingAnimDatas[0].size(), 1u) << "the binding finds its object in the reopened scene";
    // The entity index outlives the load but the object does not, so the binding is compared with
    // the object now found under that index.
    EXPECT_EQ(Point().bindingAnimDatas[0][0].bindObj.Get(), &Existing(object).GetObject());
}

TEST_F(Points, APointThatItsLayerHidesIsSavedWhole) {
    // The selection must be filled before CreateSelected is sent, since the new layer is made from
    // it. Layer 1 is then switched off to hide the point.
    World::Com<ObjSelectCom>()->selectTranList = {MakeShared<ObjTranInfo>(TransformOf(index), ObjType::Point3D)};
    Send<pb::DisplayLayerOperation>(R"({"operType": "CreateSelected"})");
    Send<pb::DisplayLayerOperation>(R"({"operType": "Show", "layerID": 1, "isOn": false})");
    ASSERT_FALSE(Point().GetObject().IsActive());
    SaveAndReload();

    // The object was inactive when it was saved, yet its type and position must both come back.
    EXPECT_EQ(Point().pointData.pointtype(), pb::Point3DExt::Round);
    EXPECT_THAT(TransformOf(index).Position(), IsNear(Vec3{1, 2, 3}));
}

}  // namespace
}  // namespace Kuvo3
