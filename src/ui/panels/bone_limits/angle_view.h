#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "actor/rig/limits/limit_joint_angle.h"
#include "core/events/event_key.h"
#include "ui/framework/base_view.h"
#include "ui/framework/recycling_list.h"

namespace platform {
class Button;
class Slider;
class Text;
class Toggle;
}  // namespace platform

namespace KuvoLab {

/// Edits the rotation limits that every actor's bones share: a list of the bones that have them, and five sliders for
/// the picked bone. An edit lands in the shared table at once; cancelling puts back the limits as they were when the
/// bone was picked.
class AngleView final : public BaseView {
public:
    /// A row of the list was picked: its limits and its label.
    static constexpr EventKey<BoneLimitInfo, std::string> ON_SELECT_ANGLE_ITEM{"ON_SELECT_ANGLE_ITEM"};
    static constexpr const char* kLimitNames[] = {"upLimit", "leftLimit", "downLimit", "rightLimit", "twistLimit"};

    Ref<Text> title;
    Ref<RecyclingList> list;
    Ref<Transform> sliderPtr;  ///< Five rows, "0" to "4", each a slider with a child text "property".
    Ref<Toggle> isLimitSwitch;
    Ref<Toggle> isAutoChangeCtrlTog;
    std::optional<std::map<BonePath, BoneLimitInfo>> dict;
    std::optional<BonePath> _angle;  ///< The bone being edited, in the shared table.
    std::vector<float> history;      ///< Its five limits as they were when it was picked.

    void Init() override;
    void BindEvent() override;
    void OnShow() override;
    void OnHide() override;
    void Dipose() override;

    void Refresh(const BoneLimitInfo& info, const std::string& label);
    /// Writes the value of the slider of that row into its limit.
    void OnSlider(const Slider& slider);
    void OnConfirm();
    void OnCancel();
    void OnClose() {}
    void OnSwitchAutoChangeContrl() {}

    /// The slider of row `index`.
    Ref<Slider> SliderAt(int index) const;

private:
    void OnDestroy() override;
    void Notify() const;
};

/// A row of the bone-limit list.
class AngleCell final : public ListRow {
public:
    Ref<Text> text;
    Ref<Button> button;
    BoneLimitInfo angle;

    void onUpdateItem(int index) override;
    void OnClick();
    void Describe(Fields& fields) override;
};

/// Registers the bone-limit view's template.
void RegisterAngleViewTemplate();

}  // namespace KuvoLab
