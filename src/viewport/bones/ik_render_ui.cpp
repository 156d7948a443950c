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
// The letter's lower left corner lies on this diagonal. Above the handle it stays off the limb that holds the hand
// level, and to the right it reads like a note written beside a mark.
constexpr Vec3 kBeside{0.70710678f, 0.70710678f, 0};

void BuildMarker(SceneObject& root) {
    IKRenderUI& marker = *root.AddComponent<IKRenderUI>();
    SceneObject& sheet = RectTransform::Create("Canvas", root.GetTransform())->GetObject();
    sheet.SetLayer(Layer::kIkHandles);
    sheet.GetTransform().SetLocal({kBack * kLift, {}, kOne * kMetresPerUnit});
    marker.canvas = sheet.AddComponent<Canvas>();
    marker.canvas->mode = Canvas::Mode::World;

    const Ref<RectTransform> letter = RectTransform::Create("Letter", sheet.GetTransform());
    // Anchored at its lower left corner, which is all of it that has to keep clear of the ring. The line's room below
    // the baseline and the glyph's bearing are taken back, so that the ink starts a few millimetres out.
    letter->SetPivot({0, 0});
    letter->SetSizeDelta({40, 40});
    letter->SetAnchoredPosition({-1, -4});
    marker.text = letter->GetObject().AddComponent<Text>();
    marker.text->fontSize = 32;
    marker.text->alignment = {0, 0};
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
    // Lifted towards the view, the letter is seen larger and its offset with it; the offset shrinks to match, so that
    // the corner stays just outside the ring on the screen.
    const float distance = Distance(eye.Position(), GetTransform().Position());
    const float nearer = distance > kLift ? (distance - kLift) / distance : 0;
    canvas->GetTransform().SetLocalPosition(kBack * kLift + kBeside * (handleRadius * nearer));
}

void RegisterIkMarkerTemplate() { Resources::RegisterTemplate("IKRender3D", BuildMarker); }

}  // namespace Kuvo3
