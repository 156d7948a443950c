#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/posing/control_panel_base_view.h"

namespace kuvo3 {
class KuvoAnim;
}  // namespace kuvo3

namespace Kuvo3 {
class AnimCom;
struct DriveInfo;
}  // namespace Kuvo3

namespace KuvoLab {

/// What tells the hand view from the foot view: their names, keys, labels and bone tables.
struct LimbTraits {
    std::string_view rightWord, leftWord;  ///< The side word of the drive channels: "RightHand", "LeftFoot".
    std::string_view boneRight, boneLeft;  ///< The side word of the bone names: "RightHand", "Right".
    std::string_view eventKey, valueKey, beginKey, endKey, keyBtnKey, selectBtnKey, saveDriveEvent;
    std::string_view sideParameter;  ///< What the side button posts, whichever side shows.
    std::string_view toLeftLabel, toRightLabel;
    std::string_view clipFolder;  ///< Beside the actor's presets in its drive folder.
    bool isHand;
};

/// The hand or foot of the panel's figure, on one side at a time. In control mode the template's buttons select the
/// finger or toe controls; in drive mode a column of sliders poses them through the figure's drives, and each slider
/// keys its drive channel. `isRight` and the mode survive showing, hiding and selection changes.
class ControlPanelLimbView : public ControlPanelBaseView {
public:
    bool isRight = true;
    bool isControlMode = true;
    bool isMultiSelect = false;
    std::vector<std::string> multiSelectedList;
    std::string curSelectedIKName;

    Ref<SceneObject> drivePanel;  ///< Shown in drive mode only.
    Ref<Transform> drivePanelCenter;
    OrderedMap<std::string, Ref<ControlPanelSlider>> driveButtons;  ///< By display name.
    std::vector<DriveInfo> curInfo;                                 ///< The drives of the shown side.
    /// The drive channels whose select toggle is on; the timeline's ruler shares this very list while the view shows.
    std::shared_ptr<std::vector<std::string>> selectList = std::make_shared<std::vector<std::string>>();

    const LimbTraits& traits;

    /// "RightHand", "LeftFoot" and so on, by the side shown.
    std::string SideWord() const;
    /// The control base of a template key: the side word and the key, or a name of its own.
    std::string ControlBase(const std::string& key) const;
    /// Whether the key names a control of the rig rather than a label.
    bool IsControlKey(const std::string& key) const;
    /// The name that a click on the key selects: the IK control where there is one, else the bone.
    std::string SentName(const std::string& key) const;

    void UpdateSelect(const std::vector<std::string>& ikfkNames) override;
    void UpdateData() override;
    void UpdateButton(bool isOn, float angle) override;
    void Refresh() override;
    void Show() override;
    void Hide() override;
    void OnBtnClick(bool isOn, const std::any& param) override;

    // Drive mode.
    void Reset();
    void ClearKeysMask();
    void UpdateShowKeys();
    void UpdateKeyBtnState();
    ChannelBoxTips::Tips GetKeyViews(const std::string& key, Kuvo3::AnimCom* animCom) const;
    /// Writes the keyed motion of the selected figure's bones of that drive as the drive's clip, beside its presets.
    /// It answers the view's save-drive event, which an authoring tool posts with the drive's display name: the panel
    /// offers no button for it, since the drives play clips from packages made of these files, not the files.
    void OnSaveDrive(const std::any& key);

protected:
    explicit ControlPanelLimbView(const LimbTraits& limbTraits);
    ~ControlPanelLimbView() override;

    void OnCreate() override;
    void OnDestroy() override;
    /// Starts or stops hearing the events that it answers.
    void Listen(bool on);
    /// Stores the side and mirrors the drawing for it; rebuilds nothing.
    void SetIsRight(bool right);

private:
    void OnSelected(const std::string& key);
    void OnUnSelected(const std::string& key);
    void UnSelecteAllBtn();
    void UpdateBtnActive();
    void FillRightUpGrid();
    void RebuildSliders();
    void SendSelect(const std::string& name, bool isOn) const;

    void OnValueChanged(float value, const std::any& key);
    void OnDragBegin(float value, const std::any& key);
    void OnDragEnd(float value, const std::any& key);
    void OnKey(const std::string& key, float value);
    void OnSliderSelectChange(bool isOn, const std::string& key);

    /// The actor whose drives were found missing and fetched once, so that a figure without any is not fetched for
    /// again at each rebuild.
    std::string fetchedFor;
};

/// Shrinks a list of slider rows, evenly, until its rows fit the width that it is given; never enlarges them.
void FitRowsToWidth(Transform& content);

/// The humanoid bones whose rotation curves make up a drive clip, by "左" or "右" and the drive's display name.
const std::map<std::string, std::vector<std::string>>& FingerBones();
const std::map<std::string, std::vector<std::string>>& ToeBones();

/// The figure's own drive folder, where its clips and presets go: "drive_" and its id, inside the data folder's
/// drives. Throws for an id that would name a path rather than one folder.
std::filesystem::path DriveFolderOf(const std::string& id);

/// Reduces a captured animation to the rotation curves of `bones` and names it `channel`. IK tracks and the transforms
/// of other bones go; the times of the whole animation stay.
pb::KuvoAnim ReduceToDriveClip(const pb::KuvoAnim& anim, const std::vector<std::string>& bones,
                               const std::string& channel);

}  // namespace KuvoLab
