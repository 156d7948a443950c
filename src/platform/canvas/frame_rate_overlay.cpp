#include "platform/canvas/frame_rate_overlay.h"

#include <fmt/format.h>

#include "platform/canvas/canvas.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/runtime/clock.h"
#include "platform/scene/scene_object.h"

namespace platform {

namespace {

// Above the editor's own canvases, whatever they are.
constexpr int kOrder = 30000;
constexpr Vec2 kPanelSize{260, 64};

Ref<FrameRateOverlay> Find() {
    for (const Ref<FrameRateOverlay>& overlay : SceneObject::FindAll<FrameRateOverlay>(Inactive::Include)) {
        if (overlay) return overlay;
    }
    return nullptr;
}

}  // namespace

void FrameRateOverlay::OnCreate() {
    Canvas& canvas = *GetObject().AddComponent<Canvas>();
    canvas.order = kOrder;
    const Ref<RectTransform> panel = RectTransform::Create("Panel", GetTransform());
    panel->SetAnchors({0, 1});
    panel->SetPivot({0, 1});
    panel->SetAnchoredPosition({16, -16});
    panel->SetSize(kPanelSize);
    RawImage& back = *panel->GetObject().AddComponent<RawImage>();
    back.color = Color{0.08f, 0.09f, 0.11f, 0.82f};
    back.cornerRadius = 10;
    back.catchesPointer = false;

    const Ref<RectTransform> label = RectTransform::Create("Text", panel->GetTransform());
    label->SetAnchors({0, 0}, {1, 1});
    label->SetSizeDelta({-24, -12});
    text_ = label->GetObject().AddComponent<Text>();
    text_->fontSize = 22;
    text_->alignment = {0, 0.5f};
    text_->wrap = false;
    text_->color = Color{0.85f, 0.95f, 0.85f, 1};
    text_->catchesPointer = false;
    since_ = Clock::UnscaledTime();
}

void FrameRateOverlay::Update() {
    ++frames_;
    const double now = Clock::UnscaledTime();
    if (now - since_ < kWindow) return;
    if (text_) text_->SetText(Describe(frames_, now - since_));
    frames_ = 0;
    since_ = now;
}

std::string FrameRateOverlay::Describe(int frames, double seconds) {
    if (frames <= 0 || seconds <= 0) return "-- FPS";
    return fmt::format("{:.1f} FPS  {:.1f} ms", frames / seconds, 1000 * seconds / frames);
}

void FrameRateOverlay::Show(bool shown) {
    Ref<FrameRateOverlay> overlay = Find();
    if (!overlay) {
        if (!shown) return;
        const Ref<SceneObject> root = SceneObject::Create("FrameRateOverlay");
        root->KeepAcrossSceneLoads();
        overlay = root->AddComponent<FrameRateOverlay>();
    }
    overlay->GetObject().SetActive(shown);
}

bool FrameRateOverlay::IsShown() {
    const Ref<FrameRateOverlay> overlay = Find();
    return overlay && overlay->GetObject().IsActiveInHierarchy();
}

std::string FrameRateOverlay::ShownText() {
    const Ref<FrameRateOverlay> overlay = Find();
    return overlay && overlay->text_ ? overlay->text_->GetText() : std::string();
}

}  // namespace platform
