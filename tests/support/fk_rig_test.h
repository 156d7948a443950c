#pragma once

#include "actor/rig/fk/fk_componet.h"
#include "core/preferences/preference_setting_com.h"
#include "platform/assets/resources.h"
#include "platform/rendering/renderer.h"
#include "render/layers/layer_com.h"
#include "render/layers/layers_component.h"
#include "scene/assets/assets_com.h"
#include "support/engine_test.h"
#include "support/test_skeleton.h"

namespace Kuvo3 {

/// The bone handles of one actor, and a camera of the test's own that the rig takes for the view's.
class FkRigTest : public EngineTest {
protected:
    static constexpr const char* kMannequin = "ch_mannequin";
    static constexpr const char* kBaseBody = "ch_vriod_002";

    explicit FkRigTest(Drawing drawing = Drawing::Off) : EngineTest(drawing) {
        camera->target = RenderTarget::Take({.size = {400, 400}});
        camera->nearPlane = 0.05f;
        const Ref<LayersComponent> views = camera->GetObject().AddComponent<LayersComponent>();
        World::Com<LayerCom>()->layers = views;
        views->deputyCamera = camera;
    }

    /// A figure of the starter library, added as a host would.
    void AddFigure(const std::string& id) {
        pb::AddActor request;
        request.set_id(id);
        request.set_path(Resources::InstallFolder() / "library/ch" / (id + ".kvb"));
        Send(request);
        RunFrames();
        rig = SceneObject::FindAll<FKComponet>().back();
    }

    /// A model of the test's own, added as an import would.
    void AddModel(Animator& model) {
        World::Com<AssetsCom>()->AddActorWithGameObject(model.GetObject(), "figure");
        rig = model.GetComponent<FKComponet>();
    }

    void ShowHandles() {
        rig->Show(true);
        rig->SetAllFKActive(true);
    }

    FKBone& Handle(BonePath path) const { return *rig->GetBone(path); }
    Transform& Bone(BonePath path) const { return Handle(path).GetTransform(); }
    bool IsDrawn(BonePath path) const { return Handle(path).render->IsRunning(); }

    void LookAt(Vec3 target, Vec3 fromOffset) {
        camera->GetTransform().SetPosition(target + fromOffset);
        camera->GetTransform().LookAt(target);
    }

    /// Runs a frame and gives what the camera sees.
    Image Picture() {
        RunFrames();
        return camera->target->Read();
    }

    static Transform& AddNode(std::string name, Ref<Transform> parent, Vec3 offset = {0, -0.1f, 0}) {
        Transform& node = SceneObject::Create(std::move(name), parent)->GetTransform();
        node.SetLocalPosition(offset);
        return node;
    }

    CreationPreferences& preferences = PreferenceSettingCom::Values();
    Ref<Camera> camera = SceneObject::Create("camera")->AddComponent<Camera>();
    Ref<FKComponet> rig;
};

class DrawnFkRigTest : public FkRigTest {
protected:
    DrawnFkRigTest() : FkRigTest(Drawing::On) {}
};

}  // namespace Kuvo3
