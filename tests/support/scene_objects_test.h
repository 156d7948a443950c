#pragma once

#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "scene/assets/assets_com.h"
#include "support/scene_test.h"

namespace Kuvo3 {

/// A new scene for the tests of helper objects, with a view from (0, 3, -4) towards the origin.
class SceneObjectsTest : public SceneTest {
protected:
    explicit SceneObjectsTest(Drawing drawing = Drawing::Off) : SceneTest(drawing) {
        View().GetTransform().SetWorldPose({{0, 3, -4}, Quat::Look({0, -3, 4})});
        View().fieldOfView = 60;
    }

    static AssetsCom& Assets() { return *World::Com<AssetsCom>(); }

    /// Throws when there is none.
    template <class T = ArchiveBase>
    static T& Existing(int index) {
        return *Find<T>(index);
    }
    static Transform& TransformOf(int index) { return Find(index)->GetTransform(); }

    /// The plainest object that can be saved. Returns its index.
    static int AddObject(Vec3 position = {}, Vec3 angles = {}, Vec3 scale = kOne) {
        const Ref<GoEntity> entity = Assets().AddLocator();
        entity->GetTransform().SetLocal({position, Quat::Euler(angles), scale});
        return entity->id;
    }

    static Camera& View() { return *World::Com<LayerCom>()->mainCamera(); }

    void Undo() { Send<pb::OperHistory>(R"({"operType": "Last"})"); }
    void Redo() { Send<pb::OperHistory>(R"({"operType": "Next"})"); }
};

}  // namespace Kuvo3
