#pragma once

#include <any>
#include <string>
#include <string_view>

#include "platform/base/ordered_map.h"
#include "ui/panels/floating_panel.h"
#include "ui/widgets/list_rows/channel_box_tips.h"

namespace platform {
class RectTransform;
}  // namespace platform

namespace Kuvo3 {
class AnimCom;
class ArchiveBase;
}  // namespace Kuvo3

namespace KuvoLab {

class ButtonGroup;
class ControlPanelSlider;

/// Every drive of the selected object as a slider, titled by the drive's name: a slider applies its drive at once, and
/// its key button keys the drive's channel. It lists hand, foot, face and body drives alike, and sends no command.
class DrivePanel final : public FloatingPanel {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/DrivePanel";
    static constexpr std::string_view eventKey = "DrivePanel_EVENT";
    static constexpr std::string_view valueKey = "DrivePanel_VALUE";
    static constexpr std::string_view keyEventKey = "DrivePanel_KEY";

    Ref<RectTransform> center;  ///< The sliders' parent.
    Ref<ButtonGroup> leftBtnGroup;
    Ref<ArchiveBase> curAr;  ///< The object whose drives show; kept when the panel shows without a selection.
    OrderedMap<std::string, Ref<ControlPanelSlider>> sliders;  ///< By drive name.

    /// Makes the panel from its template under `parent`, hidden.
    static Ref<DrivePanel> Create(Ref<Transform> parent);

    /// Lists the drives of `ar`, once its drive package is there, and shows their values.
    void RefreshCenter(ArchiveBase& ar);
    /// Shows each drive's value and key state.
    void UpdateData();

protected:
    void Refresh() override;

private:
    void OnCreate() override;
    void OnDestroy() override;
    void Init();
    void Rebuild(const std::string& id);
    ChannelBoxTips::Tips GetKeyViews(const std::string& keyName, Kuvo3::AnimCom* animCom) const;
    void OnValueChange(float value, const std::any& driveName);
    void OnKey(const std::string& name, float value);
    void UpdateKeyBtnState();
    void OnBtnClick(bool isOn, const std::any& param);
};

}  // namespace KuvoLab
