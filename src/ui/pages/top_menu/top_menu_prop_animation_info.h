#pragma once

#include <any>
#include <string_view>

namespace KuvoLab {

/// "道具动画": play, pause, scrub and switch the selected prop's own clips, or turn a clip into keys or a timeline
/// clip.
/// Made once by the coordinator, right after `TopMenuInfo`; it listens to its own keys from its constructor for the
/// life of the front end. Main thread only.
class TopMenuPropAnimationInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_ON_PROP_ANIMAITON_EVENT";
    static constexpr std::string_view evtKey2 = "MAIN_UI_ON_PROP_ANIMAITON_EVENT2";
    static constexpr std::string_view valueKey = "MAIN_UI_ON_PROP_ANIMAITON_VALUE";

    bool isPlaying = false;  ///< The last play state sent.
    int index = 0;           ///< The prop worked on: the selection's, taken when the row is built and on each click.

    TopMenuPropAnimationInfo();

    void OnBtnClick(bool isOn, const std::any& obj);
    void OnBtnClick2(bool isOn, const std::any& obj);
    void OnValueChanged(int value, const std::any& obj);
    /// Takes the prop of the selection, when there is one, as the prop that the row works on.
    void FollowSelection();
};

}  // namespace KuvoLab
