#pragma once

#include "actor/editing/edit_mode_com.h"
#include "platform/rendering/camera.h"
#include "scene/actors/archive_actor.h"
#include "scene/assets/assets_com.h"
#include "support/scene_test.h"

namespace Kuvo3 {

/// An open scene, with the packages of the base body loaded.
class EditModeTest : public SceneTest {
protected:
    using Request = pb::DiyActorOperation;

    explicit EditModeTest(Drawing drawing = Drawing::Off) : SceneTest(drawing) {
        for (const std::string package : {"ch/ch_vriod_002", "facialTex/facial_ch_vriod_002",
                                          "drive/drive_ch_vriod_002", "cloth/cloth_ch_vriod_002"}) {
            World::Com<AssetsCom>()->LoadAsset(package.substr(package.find('/') + 1), LibraryPath(package));
        }
    }

    static EditModeCom& Editor() { return *World::Com<EditModeCom>(); }
    static ArchiveActor& Body() { return *Editor().curActor; }

    void Do(Request::OperType type, const std::string& text = {}) {
        Request request;
        request.set_opertype(type);
        request.set_operstr(text);
        Send(request);
    }

    void Begin(Request::OperType type = Request::BeginEdit, const std::string& text = "ch_vriod_002") {
        Do(type, text);
        RunUntil([] { return Editor().isEditActor; }, "the edit mode");
    }

    /// Runs until the user's scene is back, with whatever is added to it.
    void End(Request::OperType type, const std::string& name = {}) {
        Do(type, name);
        RunUntil([] { return !Editor().isEditActor; }, "the end of the edit mode");
        RunSeconds(0.3);
    }

    /// A close look at the face of a base body that stands at the origin, 30 cm across.
    static Image Portrait(int size = 128) {
        const Ref<SceneObject> holder = SceneObject::Create("Portrait");
        Camera& camera = *holder->AddComponent<Camera>();
        camera.fieldOfView = 14;
        camera.target = RenderTarget::Take({.size = {size, size}});
        camera.GetTransform().SetWorldPose({{0, 1.5f, 1.3f}, Quat::Euler(0, 180, 0)});
        camera.Render();
        const Image picture = camera.target->Read();
        holder->DestroyNow();
        return picture;
    }
};

}  // namespace Kuvo3
