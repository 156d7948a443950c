#pragma once

#include <functional>
#include <string>

#include "common/views/base_view.h"
#include "platform/canvas/ui_events.h"

namespace platform {
class Button;
class RectTransform;
class Text;
class TextInput;
class Toggle;
}  // namespace platform

namespace Kuvo3 {
class AnimationCtrl;
}

namespace KuvoLab {

/// The frame ruler of the simple timeline view: one tick per frame in a strip that a drag slides under a fixed mark
/// in the middle, and the texts of the time settings.
class TrackControl final : public Component, public BeginDragHandler, public DragHandler, public EndDragHandler {
public:
    static inline int rulerCount = 200;  ///< Ticks in use, shared by every ruler.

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

    void OnBeginDrag(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void OnEndDrag(const PointerEvent& event) override;

private:
    void Update() override;
    Ref<RectTransform> Tick(int i) const;
    void PlainLook(int i, bool keepWidth);
};

/// The simple timeline view: keys the selected object or bone through its animation controller, steps and scrubs a
/// frame ruler, plays a frame range and takes typed settings. Made by the framework's view factory from
/// "ui/timelineview/timelineview".
class TimelineView final : public BaseView {
public:
    static inline int frameRate = 24;

    Ref<TrackControl> timeControl;
    Ref<Toggle> playToggle;
    Ref<Button> Key, KeyAll;
    Ref<TextInput> startTimeInput, endTimeInput, startPointInput, endPointInput, curFrameInput;
    float thresold = 1.0f / 24;
    Ref<Kuvo3::AnimationCtrl> ctrl;
    bool isActor = false, isIkMode = false, isAuto = false, isPlaying = false;
    RoutineHandle playCoro;
    float playTime = 0;

    void BindEvent() override;
    void Init() override;
    void OnShow() override;
    void OnHide() override;

    void BtnClose(bool isOn);
    void BtnPlay(bool isPlay);
    void BtnLast();
    void BtnNext();
    void BtnKey();
    void BtnAllKey();
    void BtnDelKey();
    void ToggleAuto(bool on) { isAuto = on; }
    void OnTimeSetting(const TextInput& input);

    void ClearData(bool isStop);
    void OnTargetSelcect(Ref<Transform> target);
    void OnSelectBoneOrIK(bool isSelect);
    bool ValidateControl();
    void OnGizmoChange();
    void DeleteKey();
    void SyncTimeSetting();

private:
    Routine PlayClip();
    void UnbindEvents();
    void StepTo(int frame);
    void ShowClipLength();
    bool bound_ = false;
};

/// The simple timeline view's template.
void RegisterTimelineViewTemplate();

}  // namespace KuvoLab
