#include "scene_differences.h"

#include <cmath>
#include <optional>

#include <gtest/gtest.h>

#include "messages/Common.pb.h"

namespace Kuvo3 {
namespace {

pb::ArchiveNode Marker(pb::NodeType type, float x, float turn, float size) {
    pb::ArchiveNode node;
    node.set_type(type);
    node.set_index(7);
    pb::NodeTransform& root = *node.mutable_root();
    root.mutable_position()->set_x(x);
    root.mutable_rotation()->set_x(turn);
    root.mutable_rotation()->set_w(1);
    root.mutable_scale()->set_x(size);
    root.mutable_scale()->set_y(size);
    root.mutable_scale()->set_z(size);
    return node;
}

pb::KuvoScene SceneOf(pb::ArchiveNode node) {
    pb::KuvoScene scene;
    *scene.add_nodes() = std::move(node);
    return scene;
}

// Notes and interaction points face the view's camera at a size that grows with its distance; what they are saved
// with is the view's, while where they stand is their own. Other objects keep their turn and size.
TEST(SceneDifferences, LeavesOutOnlyThePlacementThatMarkersTakeFromTheView) {
    for (const pb::NodeType type : {pb::Note3D, pb::Point3D}) {
        SCOPED_TRACE(pb::NodeType_Name(type));
        EXPECT_EQ(SceneDifferences(SceneOf(Marker(type, 1, 0.5f, 0.0085f)), SceneOf(Marker(type, 1, 0.2f, 0.2f))), "");
        EXPECT_NE(SceneDifferences(SceneOf(Marker(type, 1, 0.5f, 0.2f)), SceneOf(Marker(type, 2, 0.5f, 0.2f))), "");
        // Also where a group holds it.
        pb::ArchiveNode group = Marker(pb::Group, 0, 0, 1), again = group;
        *group.add_nodes() = Marker(type, 1, 0.5f, 0.0085f);
        *again.add_nodes() = Marker(type, 1, 0.2f, 0.2f);
        EXPECT_EQ(SceneDifferences(SceneOf(group), SceneOf(again)), "");
    }
    EXPECT_NE(SceneDifferences(SceneOf(Marker(pb::Prop, 1, 0.5f, 0.0085f)), SceneOf(Marker(pb::Prop, 1, 0.5f, 0.2f))),
              "");
    EXPECT_NE(SceneDifferences(SceneOf(Marker(pb::Prop, 1, 0.5f, 0.2f)), SceneOf(Marker(pb::Prop, 1, 0.2f, 0.2f))), "");
}

// A child container's scale that is not written reads back as 1, and one that is not 1 is the object's own.
TEST(SceneDifferences, AContainerScaleOfOneEqualsNoneWritten) {
    const auto holder = [](std::optional<float> scale) {
        pb::ArchiveNode node = Marker(pb::Camera, 1, 0, 1);
        *node.add_nodes() = Marker(pb::Light, 2, 0, 1);
        if (scale) {
            node.mutable_childcontaineroffset()->set_x(*scale);
            node.mutable_childcontaineroffset()->set_y(1);
            node.mutable_childcontaineroffset()->set_z(1);
        }
        return SceneOf(node);
    };
    EXPECT_EQ(SceneDifferences(holder(std::nullopt), holder(1)), "");
    EXPECT_EQ(SceneDifferences(holder(1), holder(std::nullopt)), "");
    EXPECT_NE(SceneDifferences(holder(std::nullopt), holder(2)), "");
    EXPECT_NE(SceneDifferences(holder(0.5f), holder(1)), "");
}

pb::KuvoTransform Track(std::string path, bool isIk, std::string key, std::vector<float> times, float value = 0) {
    pb::KuvoTransform track;
    track.set_relatepath(std::move(path));
    track.set_isik(isIk);
    pb::KuvoCurve& curve = *track.add_curve();
    curve.set_keypath(key);
    for (const float time : times) {
        pb::KuvoKeyframe& frame = *curve.add_framelist();
        frame.set_time(time);
        frame.set_value(value);
    }
    return track;
}

pb::ArchiveNode Keyed(std::vector<pb::KuvoTransform> tracks, float begin, float end) {
    pb::ArchiveNode node;
    node.set_type(pb::Actor);
    node.set_index(3);
    pb::KuvoAnim& anim = *node.mutable_anim();
    for (pb::KuvoTransform& track : tracks) *anim.add_node_data() = std::move(track);
    anim.set_begin(begin);
    anim.set_end(end);
    anim.set_totaltime(end - begin);
    return node;
}

// A load gives an IK handle keyed without a weight a single weight key of 1 at the timeline's frame, before the keys
// that were saved: left out again, the keys span what they spanned when saved.
TEST(SceneDifferences, TheWeightThatALoadAddsIsLeftOutWithTheTimeItAdded) {
    const float first = 30 / 24.0f, last = 31 / 24.0f, now = 29 / 24.0f;
    const pb::KuvoScene saved = SceneOf(Keyed({Track("hand", true, "localPosition.x", {first, last})}, first, last));
    pb::KuvoScene again = SceneOf(Keyed({Track("hand", true, "localPosition.x", {first, last})}, now, last));
    *again.mutable_nodes(0)->mutable_anim()->mutable_node_data(0)->add_curve() =
        Track("hand", true, "ik_weight", {now}, 1).curve(0);
    DropLoadedIkWeights(saved, again);
    EXPECT_EQ(SceneDifferences(saved, again), "");

    // A weight that was saved, or one that is not the added key, stays, and so does its time.
    const pb::KuvoScene weighted = SceneOf(Keyed({Track("hand", true, "ik_weight", {now, last}, 1)}, now, last));
    pb::KuvoScene kept = weighted;
    DropLoadedIkWeights(weighted, kept);
    EXPECT_EQ(SceneDifferences(weighted, kept), "");
    pb::KuvoScene halfWeight = SceneOf(
        Keyed({Track("hand", true, "localPosition.x", {first, last}), Track("foot", true, "ik_weight", {now}, 0.5f)},
              now, last));
    DropLoadedIkWeights(saved, halfWeight);
    EXPECT_NE(SceneDifferences(saved, halfWeight), "");
}

/// A group saved shown or hidden, turned about X by `turn` and placed at `x`, with keys on the root's `channels`.
pb::ArchiveNode Posed(bool shown, float x, float turn, std::vector<std::string> channels) {
    pb::ArchiveNode node = Marker(pb::Group, x, turn, 1);
    node.mutable_traninfo()->set_active(shown);
    for (const std::string& channel : channels)
        *node.mutable_anim()->add_node_data() = Track("root", false, channel, {0});
    return node;
}

// A load plays the keys of an object saved hidden at the timeline's frame: the channels that it has keys for come back
// as the keys give them. What has no keys, and every channel of an object saved shown, is compared.
TEST(SceneDifferences, AHiddenObjectTakesTheChannelsItHasKeysForFromThemAfterALoad) {
    const std::vector<std::string> turnAndShow = {"localEulerAngles.x", "m_Enabled"};
    EXPECT_EQ(SceneDifferences(SceneOf(Posed(false, 1, 0.3f, turnAndShow)), SceneOf(Posed(true, 1, 0.6f, turnAndShow))),
              "");
    // Also inside a group.
    pb::ArchiveNode group = Posed(true, 0, 0, {}), again = group;
    *group.add_nodes() = Posed(false, 1, 0.3f, turnAndShow);
    group.mutable_nodes(0)->set_index(8);
    *again.add_nodes() = Posed(true, 1, 0.6f, turnAndShow);
    again.mutable_nodes(0)->set_index(8);
    EXPECT_EQ(SceneDifferences(SceneOf(group), SceneOf(again)), "");

    EXPECT_NE(
        SceneDifferences(SceneOf(Posed(false, 1, 0.3f, turnAndShow)), SceneOf(Posed(false, 2, 0.3f, turnAndShow))), "")
        << "the place has no keys";
    EXPECT_NE(SceneDifferences(SceneOf(Posed(false, 1, 0.3f, {"localEulerAngles.x"})),
                               SceneOf(Posed(true, 1, 0.3f, {"localEulerAngles.x"}))),
              "")
        << "whether it shows has no keys";
    EXPECT_NE(SceneDifferences(SceneOf(Posed(true, 1, 0.3f, turnAndShow)), SceneOf(Posed(true, 1, 0.6f, turnAndShow))),
              "")
        << "saved shown";
    EXPECT_NE(SceneDifferences(SceneOf(Posed(false, 1, 0.3f, {})), SceneOf(Posed(false, 1, 0.6f, {}))), "")
        << "hidden without keys";
}

/// A target camera whose model, at the origin of its root, looks along +Z rolled about it by `roll` radians.
pb::ArchiveNode RolledTargetCamera(bool shown, float roll) {
    pb::ArchiveNode node;
    node.set_type(pb::NodeType::Camera);
    node.set_index(4);
    node.mutable_traninfo()->set_active(shown);
    pb::Position& rotation = *node.mutable_root()->mutable_rotation();
    rotation.set_z(std::sin(roll / 2));
    rotation.set_w(std::cos(roll / 2));
    node.mutable_axisoffset()->mutable_rotation()->set_w(1);
    pb::VirtualCameraExt camera;
    camera.mutable_node()->set_istargetcamera(true);
    node.mutable_ext()->PackFrom(camera);
    return node;
}

// A shown target camera comes back from a load aimed upright; a hidden one, or one in a hidden group, is not aimed
// and keeps its roll.
TEST(SceneDifferences, OnlyAShownTargetCameraIsExpectedBackUpright) {
    const pb::KuvoScene upright = SceneOf(RolledTargetCamera(true, 0));
    EXPECT_EQ(SceneDifferences(SceneOf(RolledTargetCamera(true, 2)), upright), "");
    EXPECT_NE(SceneDifferences(SceneOf(RolledTargetCamera(true, 2)), SceneOf(RolledTargetCamera(true, 2))), "");

    EXPECT_EQ(SceneDifferences(SceneOf(RolledTargetCamera(false, 2)), SceneOf(RolledTargetCamera(false, 2))), "");
    EXPECT_NE(SceneDifferences(SceneOf(RolledTargetCamera(false, 2)), SceneOf(RolledTargetCamera(false, 0))), "");
    pb::ArchiveNode hiddenGroup = Posed(false, 0, 0, {});
    *hiddenGroup.add_nodes() = RolledTargetCamera(true, 2);
    EXPECT_EQ(SceneDifferences(SceneOf(hiddenGroup), SceneOf(hiddenGroup)), "");
}

}  // namespace
}  // namespace Kuvo3
