#include "viewport/bones/ik_render_ui.h"

#include "core/layers.h"
#include "platform/assets/resources.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/text.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"

namespace Kuvo3 {
namespace {

constexpr float kMetresPerUnit = 0.001f;
constexpr float kLift = 0.08f;  // Towards the viewer, out of the limb.

void BuildMarker(SceneObject& root) {
    IKRenderUI& marker = *root.AddComponent<IKRenderUI>();
    SceneObject& sheet = RectTransform::Create("Canvas", root.GetTransform())->GetObject();
    sheet.SetLayer(Layer::kIkHandles);
    sheet.GetTransform().SetLocal({kBack * kLift, {}, kOne * kMetresPerUnit});
    marker.canvas = sheet.AddComponent<Canvas>();
    marker.canvas->mode = Canvas::Mode::World;

    marker.text = RectTransform::Create("Letter", sheet.GetTransform())->GetObject().AddComponent<Text>();
    marker.text->fontSize = 32;
    marker.text->alignment = {0.5f, 0.5f};
    marker.text->catchesPointer = false;
}

}  // namespace

void IKRenderUI::UpdateLR(bool isLeft) { text->SetText(isLeft ? "L" : "R"); }

void IKRenderUI::LateUpdate() { FaceCamera(); }

void IKRenderUI::FaceCamera() {
    canvas->camera = World::Com<LayerCom>()->mainCamera();
    if (!canvas->camera) return;
    const Transform& eye = canvas->camera->GetTransform();
    GetTransform().LookAt(GetTransform().Position() * 2 - eye.Position(), eye.Up());
}

void RegisterIkMarkerTemplate() { Resources::RegisterTemplate("IKRender3D", BuildMarker); }

}  // namespace Kuvo3
