#pragma once

#include <any>
#include <string_view>

#include "core/events/event_key.h"
#include "core/prelude.h"
#include "messages/Operation.pb.h"

namespace platform {
class Text;
}

namespace KuvoLab {

class CommonButton;
class CommonSlider;

/// A small bar for the built-in animation of the first selected object: its name, a play toggle, a progress slider
/// and the current and total time in seconds. It sends its actions as `TimeLineOperation` commands.
///
/// Its keys are its own: the timeline panel's keys of the same texts carry other payloads, so the two can live in one
/// process. Whoever makes it shows and hides it; while shown it reads the animation again every 0.2 s.
class TimeLineViewNew final : public Component {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/TimelineView";
    static constexpr EventKey<bool, std::any> evtKey{"TIME_LINE_VIEW_NEW_EVENT"};
    static constexpr EventKey<float, std::any> valueKey{"TIME_LINE_VIEW_NEW_VALUE"};

    // Set by the template.
    Ref<Text> assetName, curTime, endTime;
    Ref<CommonSlider> slider;
    Ref<CommonButton> playBtn;

    pb::TimeLineOperation curData;  ///< The animation state read last.
    RoutineHandle aniCor;

    /// Makes the bar from its template under `parent`, initialised and hidden.
    static Ref<TimeLineViewNew> Create(Ref<Transform> parent);

    void Init();
    void Show();
    void Hide();
    /// Reads the first selected object's animation and shows it.
    void Refresh();
    void OnBtnClick(bool isOn, const std::any& label);
    void OnValueChanged(float value, const std::any& label);

private:
    void OnDestroy() override;
    void SetEmpty();
    void SetHasAnimate();
};

/// Registers the bar's template.
void RegisterTimeLineViewNewTemplate();

}  // namespace KuvoLab
