/*
 * Fixtures for tests that load a scene, look at it through one camera and read back the rendered
 * picture. Load is the path everything goes through: the constructor runs it with an empty path,
 * and SaveAndLoad runs it on the file it has just written. Each load assigns camera and view
 * again, so a test should read these members after the last load and not keep earlier copies.
 */
#pragma once

#include "platform/geometry/primitives.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/renderer.h"
#include "render/layers/layer_com.h"
#include "scene/assets/assets_com.h"
#include "scene/cameras/archive_camera.h"
#include "support/engine_test.h"
#include "support/graphics_test.h"
#include "viewport/cameras/camera_com.h"

namespace Kuvo3 {

/// An empty scene, seen through camera 1 in a view of 240 by 240 pixels.
class ViewTest : public EngineTest {
protected:
    explicit ViewTest(Drawing drawing = Drawing::Off) : EngineTest(drawing) { Load(""); }

    static Ref<ArchiveCamera> CameraNumber(int number) {
        return World::Com<AssetsCom>()->AddCamera(number)->GetComponent<ArchiveCamera>();
    }

    static void LookThrough(Ref<ArchiveCamera> next) { World::Com<CameraCom>()->SetVirtualCamera(next->GetName()); }

    void Load(const std::string& path) {
        pb::LoadKuvoScene request;
        request.set_path(path);
        Send(request);
        Await(pb::Command::LoadKuvoSceneFinished);

        Send<pb::SetViewMode>(R"({"mode": "Camera", "mixedViewSize": {"width": 240, "height": 240}})");
        // Fetched after the load has finished and the view mode is set, since both members must
        // belong to the scene now in use.
        view = World::Com<LayerCom>()->cameraMain();
        LookThrough(camera = CameraNumber(1));
    }

    void SaveAndLoad() {
        pb::SaveKuvoScene request;
        request.set_path(dataFolder / "test.scene");
        // A failed save returns from here, so nothing is loaded and camera and view keep their old
        // values.
        ASSERT_EQ(Ask<pb::SaveKuvoSceneDone>(request).errcode(), 0);
        Load(request.path());
    }

    void LookFrom(Vec3 position, Vec3 target) {
        // The target must differ from the position, or there is no direction to look in.
        camera->GetBindTran().SetWorldPose({position, Quat::Look(target - position)});
        camera->UpdateVirtualPosToCamera(false);
    }

    Image Picture() {
        // Frames are run first so that the target holds the changes just made.
        RunFrames();
        return view->target->Read();
    }

    /// Something to look at, which is no part of the saved scene.
    static Ref<MeshRenderer> AddShape(Shared<Mesh> mesh, Vec3 position, Color color = kWhite) {
        const auto renderer = SceneObject::Create("shape")->AddComponent<MeshRenderer>();
        renderer->mesh = std::move(mesh);
        // Each shape gets its own material, so its color does not spread to other shapes.
        renderer->materials = {MakeShared<Material>("Kuvo/Lit")};
        renderer->materials[0]->SetMainColor(color);
        renderer->GetTransform().SetPosition(position);
        return renderer;
    }

    Ref<ArchiveCamera> camera;
    Ref<Camera> view;
};

class DrawingViewTest : public ViewTest {
protected:
    DrawingViewTest() : ViewTest(Drawing::On) {}
};

/// `EXPECT_THAT(message, SameMessage(expected))`.
inline auto SameMessage(const google::protobuf::Message& expected) {
    return testing::ResultOf([](const google::protobuf::Message& message) { return message.DebugString(); },
                             expected.DebugString());
}

}  // namespace Kuvo3
