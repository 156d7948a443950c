#pragma once

#include "render/layers/layer_com.h"
#include "render/layers/layers_component.h"
#include "scene/assets/assets_com.h"
#include "support/scene_test.h"

namespace Kuvo3 {

/// A new scene for the tests of helper objects, with a view from (0, 3, -4) towards the origin.
class SceneObjectsTest : public SceneTest {
protected:
    explicit SceneObjectsTest(Drawing drawing = Drawing::Off) : SceneTest(drawing) { View(); }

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

    static Camera& View() {
        LayerCom& layers = *World::Com<LayerCom>();
        if (!layers.layers) {
            layers.layers = SceneObject::Create("layers")->AddComponent<LayersComponent>();
            layers.layers->deputyCamera = SceneObject::Create("view")->AddComponent<Camera>();
            layers.mainCamera()->GetTransform().SetWorldPose({{0, 3, -4}, Quat::Look({0, -3, 4})});
        }
        return *layers.mainCamera();
    }

    void Undo() { Send<pb::OperHistory>(R"({"operType": "Last"})"); }
    void Redo() { Send<pb::OperHistory>(R"({"operType": "Next"})"); }
};

}  // namespace Kuvo3
