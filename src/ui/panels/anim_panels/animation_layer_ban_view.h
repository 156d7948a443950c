#pragma once

#include <any>
#include <string>
#include <string_view>
#include <vector>

#include "core/events/event_key.h"
#include "core/prelude.h"
#include "messages/Resources.pb.h"
#include "platform/base/ordered_map.h"

namespace KuvoLab {

class ButtonGroup;
class IKComponent;
class ControlPanelBaseButton;

/// The body-part switch board of one animation clip: one button per body part, on while the clip moves that part and
/// off while it is banned. Each switch sends the clip's whole ban list to the timeline service and tells the track
/// view the new list on `UIEvent::TIME_LINE_TRACK_UPDATE_BAN_LIST`.
///
/// The track view makes it with `Create` when its "动作设置" toggle goes on, re-targets it with `UpdataData` when
/// another clip is selected, and closes it by posting `eventKey` with (true, "关闭") when the toggle goes off; the
/// view's own "关闭" button does the same. Closing destroys the view's object. Main thread only.
class AnimationLayerBanView final : public Component {
public:
    using BanBodyPart = pb::AnimationClipExt::BanBodyPart;

    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/AnimationLayerBanView";
    /// Posted by every button of the view with (its selection after the click, its object name as a string).
    static constexpr EventKey<bool, std::any> eventKey{"AnimationLayerBanView_Event"};
    /// The parameter of the close button.
    static constexpr std::string_view kClose = "关闭";

    // From the template.
    Ref<Transform> center;   ///< Holds the body-part buttons, each named after its part.
    Ref<ButtonGroup> group;  ///< The row of the close button, made in the template's place "group".

    int objIndex = -1;    ///< Archive index of the object that owns the clip.
    int clipIndex = -1;   ///< The clip's index on that object's animation track.
    Ref<IKComponent> ik;  ///< The posing service's rig as `Refresh` last read it.
    OrderedMap<std::string, Ref<ControlPanelBaseButton>> buttonDic;
    /// Every part the view knows: true while the clip moves it, false while it is banned; in the order first met.
    OrderedMap<BanBodyPart, bool> curDic;

    /// The body part that a button of that name stands for; throws for a name that is none of the eleven.
    static BanBodyPart PartOf(std::string_view buttonName);

    /// Makes the view from its template under `parent` (the UI layer) for the clip `clipIndex` of the object
    /// `objIndex`, whose banned parts are `banList`.
    static Ref<AnimationLayerBanView> Create(Ref<Transform> parent, int objIndex, int clipIndex,
                                             const std::vector<BanBodyPart>& banList);

    void Init(int objIndex, int clipIndex, const std::vector<BanBodyPart>& banList);
    /// Shows another clip: its parts start as `banList` says, and the earlier clicks are forgotten.
    void UpdataData(int objIndex, int clipIndex, const std::vector<BanBodyPart>& banList);
    /// Every post on `eventKey`.
    void OnBtnClick(bool isOn, const std::any& parameter);
    /// The banned parts, in the order of `curDic`.
    std::vector<BanBodyPart> BanList() const;

    void Refresh();
    void UpdateSelect(const std::vector<std::string>& /*names*/) {}

protected:
    void OnDestroy() override;

private:
    void ShowParts();
    void StopListening();

    bool listening_ = false;
};

/// Registers the templates of the animation clip's switch board and of the saved-animation panels.
void RegisterAnimPanelTemplates();

}  // namespace KuvoLab
