#include "animation/points/point3d_com.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "animation/keys/anim_com.h"
#include "platform/input/input.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/renderer.h"
#include "render/layers/layer_com.h"
#include "scene/assets/assets_com.h"
#include "scene/points/archive_point.h"
#include "support/scene_test.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class ContentPoints : public SceneTest {
protected:
    Point3DCom& Points() const { return *World::Com<Point3DCom>(); }

    Ref<ArchivePoint> NewPoint() { return World::Com<AssetsCom>()->AddPoint3D()->GetComponent<ArchivePoint>(); }

    static pb::Point3DExt State(float x, pb::Point3DExt::PointType type = pb::Point3DExt::Once) {
        pb::Point3DExt state;
        state.set_pointtype(type);
        state.mutable_position()->set_x(x);
        state.mutable_color()->set_a(255);
        return state;
    }

    static pb::KuvoContent Content(const std::string& id, std::initializer_list<float> xs) {
        pb::KuvoContent content;
        content.set_only_id(id);
        content.set_name(id);
        for (const float x : xs) *content.add_points() = State(x);
        return content;
    }

    /// Where each point of the ring is, or "-" for a hidden one, in ring order.
    static std::vector<std::string> Shown() {
        std::vector<std::string> shown;
        for (const Ref<ArchivePoint>& point : Ring::Get().Collect<ArchivePoint>()) {
            shown.push_back(point->GetObject().IsActive() ? fmt::format("{}", point->GetTransform().Position().x)
                                                          : "-");
        }
        return shown;
    }

    /// A prop whose x goes from 0 at frame 0 to 2 at frame 24, in a straight line.
    Ref<ArchiveBase> AnimatedProp() {
        const Ref<ArchiveBase> prop = AddProp();
        Transform& moved = prop->GetTransform();
        const Ref<AnimCom> animation = AnimCom::CheckAnimation(moved);
        for (const auto& [frame, x] : {std::pair{0, 0.0f}, {24, 2.0f}}) {
            moved.SetLocalPosition({x, 0, 0});
            animation->KeyObj(0, moved, frame, ANIM_CHANEL::localPositionX);
        }
        animation->SetCurveTangent(0, moved, 0, 24, AnimTangentMode::LINEAR, ANIM_CHANEL::localPositionX);
        return prop;
    }

    /// The prop's x at each frame of one play of the point, tapped as the view does.
    std::vector<float> Play(ArchivePoint& point, Transform& watched) {
        std::vector<float> xs;
        Points().PlayPoint(point);
        while (Points().IsPlaying(point)) {
            RunFrames(1, 0.25);
            xs.push_back(watched.LocalPosition().x);
        }
        return xs;
    }
};

TEST_F(ContentPoints, ARoundPointMovesItsPropForwardThenBackward) {
    const Ref<ArchiveBase> prop = AnimatedProp();
    const Ref<ArchivePoint> point = NewPoint();
    point->RefreshData(State(0, pb::Point3DExt::Round));
    Points().BindObj(*point, prop->index);
    ASSERT_EQ(point->pointData.datas_size(), 1);
    const auto& decoded = point->bindingAnimDatas.at(0);
    ASSERT_FALSE(decoded.empty());
    ASSERT_TRUE(decoded[0].clip) << "the recorded animation decodes into a clip";
    Transform& moved = prop->GetTransform();
    moved.SetLocalPosition({5, 0, 0});

    // Frames of a quarter of a second step over the last key: each play still ends on the pose it runs to.
    const std::vector<float> forward = Play(*point, moved);
    ASSERT_GE(forward.size(), 2u);
    EXPECT_TRUE(std::ranges::is_sorted(forward)) << testing::PrintToString(forward);
    EXPECT_LT(forward.front(), 1.0f);
    EXPECT_FLOAT_EQ(forward.back(), 2);

    const std::vector<float> backward = Play(*point, moved);
    ASSERT_GE(backward.size(), 2u);
    EXPECT_TRUE(std::ranges::is_sorted(backward, std::greater<>())) << testing::PrintToString(backward);
    EXPECT_GE(backward.front(), 1.0f);
    EXPECT_FLOAT_EQ(backward.back(), 0);
}

TEST_F(ContentPoints, ATapOnAPointInTheViewPlaysItAndThenShowsItsContent) {
    const Ref<ArchiveBase> prop = AnimatedProp();
    Transform& moved = prop->GetTransform();
    const Camera& view = *World::Com<LayerCom>()->mainCamera();
    const Vec3 ahead = view.GetTransform().Position() + 3.0f * view.GetTransform().Forward();
    const Ref<ArchivePoint> point = NewPoint();
    pb::Point3DExt state = State(0);
    *state.mutable_position() = ProtocalTools::Vector3ToStruct(ahead);
    point->RefreshData(state);
    Points().BindObj(*point, prop->index);
    Points().LoadContents({Content("next", {7})});
    Points().BindContent(*point, "next");
    moved.SetLocalPosition({5, 0, 0});
    RunFrames(2);

    const Vec2 at = view.WorldToScreenPoint(ahead).XY();
    Input::FeedTouch(0, TouchPhase::Began, at);
    RunFrames();
    Input::FeedTouch(0, TouchPhase::Ended, at);
    RunSeconds(0.25);  // The tap waits a moment in case a second one makes it a double tap.
    ASSERT_TRUE(Points().IsPlaying(*point));
    EXPECT_LT(moved.LocalPosition().x, 2.0f) << "the bound prop plays from its recorded start";
    RunUntil([&] { return !Points().IsPlaying(*point); });
    EXPECT_NEAR(moved.LocalPosition().x, 2.0f, 0.1f);
    EXPECT_THAT(Shown(), ElementsAre("7"));
}

TEST_F(ContentPoints, TappingAPointAgainRestartsItAtTheSameSpeed) {
    const Ref<ArchiveBase> prop = AddProp();
    const Ref<ArchivePoint> point = NewPoint();
    point->RefreshData(State(0));
    // Two metres in a second.
    const auto clip = MakeShared<AnimationClip>();
    const CurveKey keys[] = {{0, 0}, {1, 2}};
    clip->SetCurve("", "localPosition.x", Curve::Linear(keys));
    point->bindingAnimDatas = {{{clip, prop->GetObject()}}};

    Points().PlayPoint(*point);
    RunFrames(1, 0.25);
    Points().PlayPoint(*point);
    RunFrames(1, 0.25);
    // One routine adds a quarter of a second each frame: half a second since the second tap, not three quarters.
    EXPECT_FLOAT_EQ(point->playTime, 0.5f);
}

TEST_F(ContentPoints, AContentIsLoadedOntoThePointsInRingOrderAndNewOnesAfterThem) {
    for (int i = 0; i < 3; ++i) NewPoint()->RefreshData(State(9));
    Points().LoadContents({Content("two", {1, 2}), Content("four", {3, 4, 5, 6})});

    Points().LoadContent("two");
    EXPECT_THAT(Shown(), ElementsAre("1", "2", "-"));
    Points().LoadContent("four");
    EXPECT_THAT(Shown(), ElementsAre("3", "4", "5", "6"));
    Points().LoadContent("none");
    EXPECT_THAT(Shown(), ElementsAre("3", "4", "5", "6"));
}

TEST_F(ContentPoints, AddingAPointShowsOnlyThePointItTakes) {
    const Ref<ArchivePoint> first = NewPoint(), second = NewPoint();
    first->SetArchiveActive(false, false);
    second->SetArchiveActive(false, false);
    EXPECT_EQ(Points().AddPoint(State(7)).Get(), second.Get());
    EXPECT_THAT(Shown(), ElementsAre("-", "7"));
    Points().AddPoint(State(8));
    Points().AddPoint(State(9));
    EXPECT_THAT(Shown(), ElementsAre("8", "7", "9"));
}

TEST_F(ContentPoints, ContentsKeepTheirFirstIdAndSaveOnlyShownPoints) {
    Points().LoadContents({Content("a", {1}), Content("a", {2}), Content("b", {})});
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("已存在两个相同id的分镜")));
    Points().AddContent("a");
    Points().AddContent("c");
    std::vector<std::string> ids;
    for (const pb::KuvoContent& content : Points().GetContentDatas()) ids.push_back(content.only_id());
    EXPECT_THAT(ids, ElementsAre("a", "b", "c"));
    EXPECT_EQ(Points().contents.at("a").points(0).position().x(), 1);
    EXPECT_EQ(Points().contents.at("c").name(), "c");

    NewPoint()->RefreshData(State(4));
    NewPoint()->RefreshData(State(5));
    Ring::Get().Collect<ArchivePoint>().front()->SetArchiveActive(false, false);
    Points().SaveContent("b");
    ASSERT_EQ(Points().contents.at("b").points_size(), 1);
    EXPECT_EQ(Points().contents.at("b").points(0).position().x(), 5);

    Points().DeleteContent("a");
    EXPECT_FALSE(Points().contents.contains("a"));
}

// A point dragged to another place is saved where it stands, and the content puts it back there.
TEST_F(ContentPoints, AContentKeepsItsPointsWhereTheyWereMovedTo) {
    const Ref<ArchivePoint> point = NewPoint();
    point->RefreshData(State(1));
    point->GetTransform().SetPosition({6, 0, 2});
    Points().AddContent("moved");
    Points().SaveContent("moved");
    ASSERT_EQ(Points().contents.at("moved").points_size(), 1);
    EXPECT_EQ(Points().contents.at("moved").points(0).position().x(), 6);

    point->GetTransform().SetPosition({0, 0, 0});
    Points().LoadContent("moved");
    EXPECT_THAT(point->GetTransform().Position(), IsNear(Vec3{6, 0, 2}));
}

// Points that the user put in a display layer and hid stay out of sight when a content gives them other states, and a
// new point is never made of one of them, which would not show; showing the layer shows the content.
TEST_F(ContentPoints, PointsOfAHiddenDisplayLayerTakeAContentOutOfSight) {
    const Ref<ArchivePoint> other = NewPoint(), hidden = NewPoint();
    other->RefreshData(State(2));
    hidden->RefreshData(State(1));
    pb::SelectObject select;
    select.set_object(hidden->index);
    Send(pb::Command::SelectObject, select);
    Send<pb::DisplayLayerOperation>(R"({"operType": "CreateSelected"})");
    Send<pb::DisplayLayerOperation>(R"({"operType": "Show", "layerID": 1, "isOn": false})");
    ASSERT_THAT(Shown(), ElementsAre("2", "-"));

    Points().LoadContents({Content("two", {3, 4}), Content("one", {6})});
    Points().LoadContent("two");
    EXPECT_THAT(Shown(), ElementsAre("3", "-"));
    EXPECT_FLOAT_EQ(hidden->GetTransform().Position().x, 4);
    Points().AddContent("saved");
    Points().SaveContent("saved");
    EXPECT_EQ(Points().contents.at("saved").points_size(), 2) << "the hidden point is still one of the scene's";
    const Ref<ArchivePoint> added = Points().AddPoint(State(5));
    EXPECT_FALSE(added == hidden);
    Points().DeletePoint(*added);

    // A content of one state switches the hidden point off by itself as well; a new point still has to show.
    Points().LoadContent("one");
    EXPECT_FALSE(Points().AddPoint(State(7)) == hidden);
    EXPECT_THAT(Shown(), ElementsAre("6", "-", "7"));

    Points().LoadContent("two");
    Send<pb::DisplayLayerOperation>(R"({"operType": "Show", "layerID": 1, "isOn": true})");
    EXPECT_TRUE(hidden->GetObject().IsActive());
    EXPECT_FLOAT_EQ(hidden->GetTransform().Position().x, 4);
}

TEST_F(ContentPoints, APointWithoutBindingsLoadsItsContentOnceItHasPlayed) {
    Points().LoadContents({Content("next", {3, 4})});
    const Ref<ArchivePoint> point = NewPoint();
    point->RefreshData(State(1));
    Points().BindContent(*point, "next");
    Points().PlayPoint(*point);
    RunUntil([&] { return !Points().IsPlaying(*point); });
    EXPECT_THAT(Shown(), ElementsAre("3", "4"));
}

// A shot staged while a point plays, or a content loaded by another point, gives the point another state: its play
// ends there, the marker shows again, and the new state waits for its own tap before it loads its content.
TEST_F(ContentPoints, APlayCutShortByANewStateShowsTheMarkerAndLoadsNothing) {
    const std::pair<const char*, std::function<void(ArchivePoint&)>> interruptions[] = {
        {"a shot staged", [this](ArchivePoint&) { Points().DisableAllPoint(); }},
        {"a content loaded", [this](ArchivePoint&) { Points().LoadContent("other"); }},
    };
    for (const auto& [what, interrupt] : interruptions) {
        const Ref<ArchiveBase> prop = AnimatedProp();
        const Ref<ArchivePoint> point = NewPoint();
        point->RefreshData(State(0));
        Points().BindObj(*point, prop->index);
        Points().LoadContents({Content("next", {7}), Content("other", {9})});
        Points().BindContent(*point, "next");
        Points().PlayPoint(*point);
        RunFrames(1, 0.25);
        ASSERT_TRUE(Points().IsPlaying(*point)) << what;

        interrupt(*point);
        pb::Point3DExt state = State(4);
        state.set_bindcontentid("next");
        point->RefreshData(state);
        RunFrames(3, 0.25);
        EXPECT_FALSE(Points().IsPlaying(*point)) << what;
        EXPECT_FALSE(point->isPLaying) << what;
        EXPECT_TRUE(point->GetComponentInChildren<MeshRenderer>(Inactive::Include)->IsEnabled()) << what;
        EXPECT_FLOAT_EQ(point->GetTransform().Position().x, 4) << what << ": the new state's content waits for a tap";
        for (const Ref<ArchivePoint>& each : Ring::Get().Collect<ArchivePoint>()) Points().DeletePoint(*each);
        Ring::Get().RemoveGoEntity(prop->index, true);
        RunFrames(1);
    }
}

}  // namespace
}  // namespace Kuvo3
