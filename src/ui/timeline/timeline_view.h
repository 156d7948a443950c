#pragma once

#include <functional>
#include <string>

#include "ui/framework/base_view.h"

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

class TrackControl;

/// The simple timeline view: keys the selected object or bone through its animation controller, steps and scrubs a
/// frame ruler, plays a frame range and takes typed settings. Made by the framework's view factory from
/// "ui/timelineview/timelineview".
class TimelineView final : public BaseView {
public:
    static int& frameRate();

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
