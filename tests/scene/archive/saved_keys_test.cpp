/*
 * Unpacks archive nodes into scene objects of many kinds and looks at the animation keys that come
 * back. One test adds a bare animation record to a node, the other gives the object a layer with
 * real keys and compares it before and after a round trip. Both read the component through the
 * object again after Unpack.
 */
#include "animation/keys/anim_com.h"
#include "support/scene_objects_test.h"

namespace Kuvo3 {
namespace {

using SavedKeys = SceneObjectsTest;

TEST_F(SavedKeys, AreReadBackByHelperObjectsToo) {
    for (const Ref<GoEntity>& entity : {Assets().AddGroup(), Assets().AddLocator(), Assets().AddPath(),
                                        Assets().AddWind(), Assets().AddAmbient(), Assets().AddPlane()}) {
        ArchiveBase& object = *entity->GetComponent<ArchiveBase>();
        pb::ArchiveNode node = object.Archive();
        // A single empty record is enough: the node then carries an animation, and Unpack must
        // give the object an AnimCom for it.
        node.mutable_anim()->add_node_data();
        object.Unpack(node);
        EXPECT_TRUE(object.GetComponent<AnimCom>()) << pb::NodeType_Name(object.nodeType);
    }
}

// An undo and a copy unpack the object's own node: the layers that it holds come back with it, keys and all.
TEST_F(SavedKeys, AnObjectsOwnNodeBringsItsLayersBack) {
    for (const Ref<GoEntity>& entity : {Assets().AddGroup(), Assets().AddLocator(), Assets().AddLight(pb::Spot),
                                        Assets().AddCamera(2), AddProp()->GetComponent<GoEntity>()}) {
        ArchiveBase& object = *entity->GetComponent<ArchiveBase>();
        const std::string kind = pb::NodeType_Name(object.nodeType);
        AnimCom& keys = *AnimCom::CheckAnimation(object.GetTransform());
        AnimationLayer& layer = keys.AddLayer();
        layer.layerName = "晃动";
        layer.weights = {{0, 100}, {30, 20}};
        for (const int frame : {6, 18}) {
            keys.GetNode(layer.layerIndex, object.GetTransform())
                ->Key(ANIM_CHANEL::localPositionY, "Transform", static_cast<float>(frame), frame,
                      AnimTangentMode::LINEAR);
        }
        // These are copies taken before Unpack, since the component is fetched anew afterwards.
        const std::vector<pb::AnimationLayerData> before = keys.GetLayerDatas();

        object.Unpack(object.Archive());
        const Ref<AnimCom> after = object.GetComponent<AnimCom>();
        ASSERT_TRUE(after) << kind;
        const std::vector<pb::AnimationLayerData> listed = after->GetLayerDatas();
        ASSERT_EQ(listed.size(), before.size()) << kind;
        for (size_t i = 0; i < listed.size(); ++i) EXPECT_EQ(ToJson(listed[i]), ToJson(before[i])) << kind;
        // The added layer is number 1, because the component already has a layer 0.
        const NodeMap& nodes = after->animationLayers.at(1).node_dict;
        ASSERT_EQ(nodes.size(), 1u) << kind;
        // The node must be bound to the object's own transform, not merely exist.
        EXPECT_EQ(nodes.begin()->first.Get(), &object.GetTransform()) << kind;
        EXPECT_EQ(nodes.begin()->second.curves.at("localPosition.y").keyMap.size(), 2u) << kind;
    }
}

}  // namespace
}  // namespace Kuvo3
