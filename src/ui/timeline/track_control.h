#pragma once

#include <functional>
#include <string>

#include "core/prelude.h"
#include "platform/canvas/ui_events.h"
#include "platform/math/color.h"

namespace platform {
class RectTransform;
class Text;
}  // namespace platform

namespace KuvoLab {

/// The frame ruler of the simple timeline view: one tick per frame in a strip that a drag slides under a fixed mark
/// in the middle, and the texts of the time settings.
class TrackControl final : public Component, public BeginDragHandler, public DragHandler, public EndDragHandler {
public:
    static int& rulerCount();  ///< Ticks in use, shared by every ruler.
    static constexpr Color tickColor{1, 1, 1, 0.5f}, tenthTickColor{1, 1, 1, 0.8f}, keyTickColor{1, 0, 0, 0.5f};

    Ref<RectTransform> timeline;  ///< The visible strip.
    Ref<RectTransform> content;   ///< What slides; tick i is its child named i.
    int currentFrame = 0;
    float currentTime = 0;    ///< The scroll position in frames, while dragging.
    float thresold = 10;      ///< Units per frame.
    float timelineWidth = 0;  ///< The x of the last tick in use.
    float lineGrouplayoutLeft = 223;
    int startTime = 1, endTime = 200, startPoint = 1, endPoint = 200;
    std::function<void(const PointerEvent&)> onStartDrag, onDrag, onEndDrag;
    Ref<Text> curFrameText, during, frames, timeLength;

    void Init();
    void SetTimelineLength(int totalFrame);
    void SetFrameIndex(int frame);
    void UpdateData();
    void AddKeyUI(int i);
    void RemoveKeyUI(int i);
    void ResetLine();
    void ResetRuler();
    void SetTips(const std::string& message);
    /// A time setting as the ruler and the settings show it: at least 1, at most 999999.
    static int Shown(int value);

    void OnBeginDrag(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void OnEndDrag(const PointerEvent& event) override;

private:
    void Update() override;
    Ref<RectTransform> Tick(int i) const;
    void PlainLook(int i, bool keepWidth);
};

}  // namespace KuvoLab
