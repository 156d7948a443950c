/*
 * Counts frames on a component that builds its own small canvas, and rewrites the label with the
 * average each time a window has run out. The static calls keep no pointer to the overlay: they
 * search the scene for it each time. Hiding switches its object off rather than destroying it, so
 * a later show finds the same panel again.
 */
#include "platform/canvas/frame_rate_overlay.h"

#include <fmt/format.h>

#include "platform/canvas/canvas.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/device/screen.h"
#include "platform/runtime/clock.h"
#include "platform/scene/scene_object.h"

namespace platform {

namespace {

// Above the editor's own canvases, whatever they are.
constexpr int kOrder = 30000;
// At the reference density; denser screens scale it up so that it reads the same.
constexpr Vec2 kPanelSize{250, 56};
constexpr float kReferenceDpi = 240;

// Inactive objects have to be searched too: a hidden overlay would otherwise be missed, and Show
// would build a second one.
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
    // 480 dpi gives 2 and so a panel of 500 by 112; below 240 dpi the scale stays at 1.
    const float scale = std::max(1.0f, Screen::Get().dpi / kReferenceDpi);
    // The top right corner: the editor's menus start lower there, in either orientation.
    const Ref<RectTransform> panel = RectTransform::Create("Panel", GetTransform());
    panel->SetAnchors({1, 1});
    // With the pivot in the same corner as the anchor, the negative offset is a margin and a
    // larger scale grows the panel inwards.
    panel->SetPivot({1, 1});
    panel->SetAnchoredPosition(Vec2{-12, -12} * scale);
    panel->SetSize(kPanelSize * scale);
    RawImage& back = *panel->GetObject().AddComponent<RawImage>();
    back.color = Color{0.08f, 0.09f, 0.11f, 0.82f};
    back.cornerRadius = 10 * scale;
    back.catchesPointer = false;

    const Ref<RectTransform> label = RectTransform::Create("Text", panel->GetTransform());
    label->SetAnchors({0, 0}, {1, 1});
    // The anchors span the panel, so this is a difference from its size: 226 by 48 at a scale of
    // 1.
    label->SetSizeDelta(Vec2{-24, -8} * scale);
    text_ = label->GetObject().AddComponent<Text>();
    text_->fontSize = static_cast<int>(20 * scale);
    text_->alignment = {0, 0.5f};
    text_->wrap = false;
    text_->color = Color{0.85f, 0.95f, 0.85f, 1};
    text_->catchesPointer = false;
    // Opens the first window now; from 0 it would count the time before the overlay existed.
    since_ = Clock::UnscaledTime();
}

void FrameRateOverlay::Update() {
    ++frames_;
    const double now = Clock::UnscaledTime();
    if (now - since_ < kWindow) return;
    // The window ends on the first frame at or past its length, so the time that really passed is
    // the divisor.
    if (text_) text_->SetText(Describe(frames_, now - since_));
    frames_ = 0;
    since_ = now;
}

std::string FrameRateOverlay::Describe(int frames, double seconds) {
    // Keeps both divisions below from dividing by zero. 30 frames in 0.5 seconds give "60.0 FPS
    // 16.7 ms".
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
