#include "scene_differences.h"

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

}  // namespace
}  // namespace Kuvo3
