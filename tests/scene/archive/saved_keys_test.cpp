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
        node.mutable_anim()->add_node_data();
        object.Unpack(node);
        EXPECT_TRUE(object.GetComponent<AnimCom>()) << pb::NodeType_Name(object.nodeType);
    }
}

}  // namespace
}  // namespace Kuvo3
