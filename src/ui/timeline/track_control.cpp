/*
 * Builds a row of frame ticks by copying the first one, and turns the sideways position of the row
 * into a frame number and back. Init measures the tick step and sets the length from the shared
 * count, so it has to run before ticks are placed or dragged. A drag then moves the content freely
 * and reads the frame from its offset, and the end of the drag snaps it through SetFrameIndex.
 * Update shifts the ticks when the visible strip changes width.
 */
#include "ui/timeline/track_control.h"

#include <algorithm>
#include <cmath>

#include "core/events/event_manager.h"
#include "platform/base/engine_local.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"

namespace KuvoLab {

namespace {

constexpr float kSpacing = 9;

}  // namespace

int TrackControl::Shown(int value) { return std::clamp(value, 1, 999999); }

void TrackControl::Init() {
    const Ref<RectTransform> first = Tick(0);
    // The step is the gap plus the width of a tick: a first tick 1 wide gives 10 units per frame.
    thresold = kSpacing + (first ? first->SizeDelta().x : 1);
    SetTimelineLength(rulerCount());
}

// Finds a tick by child order, not by name. The null past the last child is what ends the loops
// that have no count.
Ref<RectTransform> TrackControl::Tick(int i) const {
    if (!content || i < 0 || i >= static_cast<int>(content->GetTransform().Children().size())) return nullptr;
    return content->GetTransform().Children()[static_cast<size_t>(i)]->GetObject().GetComponent<RectTransform>();
}

// Ticks are reused and surplus ones only hidden, so a shorter length followed by a longer one
// makes no new copies. The content needs a first child to copy from, and a negative length counts
// as 0.
void TrackControl::SetTimelineLength(int totalFrame) {
    totalFrame = std::max(totalFrame, 0);
    for (int i = 0; i < totalFrame; ++i) {
        Ref<RectTransform> tick = Tick(i);
        if (!tick) {
            const Ref<SceneObject> copy = Tick(0)->GetObject().Clone(Ref<Transform>(content->GetTransform()));
            tick = copy->GetComponent<RectTransform>();
        }
        tick->GetObject().name = std::to_string(i);
        tick->GetObject().SetActive(true);
        tick->SetAnchoredPosition({lineGrouplayoutLeft + static_cast<float>(i) * thresold, 0});
        tick->SetSizeDelta({1, i % 10 == 0 ? 20.0f : 14.0f});
    }
    for (int i = totalFrame; Tick(i); ++i) Tick(i)->GetObject().SetActive(false);
    rulerCount() = totalFrame;
    endTime = totalFrame;
    UpdateData();
}

// Frames count from 0 but are shown from 1: frame 24 puts the content at x = -240 and shows "25f".
void TrackControl::SetFrameIndex(int frame) {
    currentFrame = frame;
    if (content) {
        content->SetAnchoredPosition({-static_cast<float>(frame) * (kSpacing + 1), content->AnchoredPosition().y});
    }
    if (curFrameText) curFrameText->SetText(fmt::format("{}f", frame + 1));
}

// Shown affects the text only: after a length of 0, endTime stays 0 while the label reads 1.
void TrackControl::UpdateData() {
    if (during) during->SetText(fmt::format("{}/{}", Shown(startTime), Shown(startPoint)));
    if (frames) frames->SetText(fmt::format("{}/{}", Shown(endPoint), Shown(endTime)));
    if (curFrameText) curFrameText->SetText(fmt::format("{}f", currentFrame + 1));
}

void TrackControl::PlainLook(int i, bool keepWidth) {
    const Ref<RectTransform> tick = Tick(i);
    if (!tick) return;
    const float width = keepWidth ? tick->SizeDelta().x : 1;
    tick->SetSizeDelta({width, i % 10 == 0 ? 20.0f : 14.0f});
    if (const Ref<RawImage> image = tick->GetComponent<RawImage>())
        image->color = i % 10 == 0 ? tenthTickColor : tickColor;
}

// Every tenth tick is already 20 high, so there only the colour marks a key.
void TrackControl::AddKeyUI(int i) {
    const Ref<RectTransform> tick = Tick(i);
    if (!tick) return;
    tick->SetSizeDelta({tick->SizeDelta().x, 20});
    if (const Ref<RawImage> image = tick->GetComponent<RawImage>()) image->color = keyTickColor;
}

void TrackControl::RemoveKeyUI(int i) { PlainLook(i, true); }

// Unlike ResetRuler, this also sets the width back to 1.
void TrackControl::ResetLine() {
    for (int i = 0; Tick(i); ++i) PlainLook(i, false);
}

void TrackControl::ResetRuler() {
    for (int i = 0; Tick(i); ++i) RemoveKeyUI(i);
}

void TrackControl::SetTips(const std::string& message) { EventManager::Tips(message); }

void TrackControl::Update() {
    if (!timeline || !content) return;
    // Tick 0 starts under the fixed mark in the middle of the strip.
    const float left = static_cast<float>(static_cast<int>(timeline->Size().x / 2));
    if (left == lineGrouplayoutLeft) return;
    lineGrouplayoutLeft = left;
    for (int i = 0; const Ref<RectTransform> tick = Tick(i); ++i) {
        tick->SetAnchoredPosition({lineGrouplayoutLeft + static_cast<float>(i) * thresold, 0});
    }
}

void TrackControl::OnBeginDrag(const PointerEvent& event) {
    Log("开始拖动");
    if (onStartDrag) onStartDrag(event);
}

void TrackControl::OnDrag(const PointerEvent& event) {
    if (!content) return;
    const Ref<Canvas> canvas = Canvas::Of(*this);
    const float scale = canvas ? canvas->ScaleFactor() : 1;
    Vec2 at = content->AnchoredPosition() + Vec2{event.delta.x / scale, 0};
    const Ref<RectTransform> last = Tick(rulerCount() - 1);
    timelineWidth = last ? last->AnchoredPosition().x : 0;
    // The furthest scroll puts the last tick under the mark: 200 ticks at 10 units stop at x =
    // -1990.
    if (std::abs(at.x) > timelineWidth - lineGrouplayoutLeft) at = {lineGrouplayoutLeft - timelineWidth, 0};
    if (at.x > 0) at = {0, 0};
    content->SetAnchoredPosition(at);
    currentTime = std::clamp(std::abs(at.x) / thresold, 0.0f, static_cast<float>(rulerCount()));
    // Rounds down, so x = -237 gives time 23.7 and frame 23; releasing there settles the content
    // at -230.
    currentFrame = static_cast<int>(std::floor(currentTime));
    if (curFrameText) curFrameText->SetText(fmt::format("{}f", currentFrame + 1));
    if (onDrag) onDrag(event);
}

void TrackControl::OnEndDrag(const PointerEvent& event) {
    SetFrameIndex(currentFrame);
    if (onEndDrag) onEndDrag(event);
}

namespace {

/// What `TrackControl` keeps for the whole editor, one per engine: the next engine in the process starts from these
/// values.
struct TrackControlState {
    int rulerCount = 200;
};

}  // namespace

int& TrackControl::rulerCount() { return EngineLocal<TrackControlState>().rulerCount; }

}  // namespace KuvoLab
