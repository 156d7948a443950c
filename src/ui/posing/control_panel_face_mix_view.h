#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/posing/control_panel_base_view.h"

namespace Kuvo3 {
class AnimCom;
}  // namespace Kuvo3

namespace KuvoLab {

class ButtonGroup;
class MorphComponent;

/// Mixes the figure's expressions with sliders and keys them. One tab per expression group of the figure's slider
/// table, and "其它" for every other morph cell but the body's sizes; a row of "全部key" and "全部重置" below. A slider
/// moves the rig at once; its key button keys the blend-shape channel of its cell, and its toggle adds that cell to
/// what the timeline marks.
class ControlPanelFaceMixView final : public ControlPanelBaseView {
public:
    static constexpr std::string_view valueKey = "CONTROL_PANEL_FACE_MIX_VIEW_VALUE";
    static constexpr std::string_view keyBtnKey = "ControlPanelFaceMixView_keyBtnKey";
    static constexpr std::string_view keyAllKey = "ControlPanelFaceMixView_keyALL";
    static constexpr std::string_view resetAllKey = "ControlPanelFaceMixView_resetAllKey";
    static constexpr std::string_view selectBtnKey = "ControlPanelFaceMixView_selectBtnKey";
    /// Cells whose labels never show under "其它".
    static constexpr std::string_view hideCenters[] = {"身体变大", "身体变小", "头变大",   "头变小",
                                                       "腿变短",   "腿变长",   "女性身高", "男性身高"};

    Ref<RectTransform> dirveContent;
    Ref<ButtonGroup> driveButtons;   ///< The group tabs.
    Ref<ButtonGroup> driveButtons1;  ///< "全部key" and "全部重置".
    OrderedMap<std::string, Ref<ControlPanelSlider>> sliders;
    /// Slider title to the cells that its key button keys and its toggle selects: one, or both of a two-sided slider.
    OrderedMap<std::string, std::vector<std::string>> sliderNames;
    std::string subType;  ///< The group on show; kept while the panel lives.
    /// The cells whose keys the timeline marks; the timeline's ruler shares this very list.
    std::shared_ptr<std::vector<std::string>> selectList = std::make_shared<std::vector<std::string>>();

    ControlPanelFaceMixView();
    /// Fills the view's part of the control panel's template on `view` and adds the view to it.
    static void BuildTemplate(SceneObject& view);

    void UpdateSelect(const std::vector<std::string>&) override {}
    void UpdateData() override;
    void Show() override;
    void Hide() override;
    void OnBtnClick(bool isOn, const std::any& group) override;

    void RefershTop();
    void RefreshCenter(const std::string& group);

private:
    void OnCreate() override;
    void OnDestroy() override;
    /// Starts or stops hearing the events that it answers.
    void Listen(bool on);

    void ClearKeysMask();
    void UpdateShowKeys();
    void ClearCenter();
    bool CanShowCenter(const std::string& slider, const std::vector<std::string>& names) const;
    bool CanShowType(const std::string& group) const;
    Ref<ControlPanelSlider> AddSlider(const std::string& title, const std::string& parameter, float value, int min,
                                      int max, const std::vector<std::string>& cells, Kuvo3::AnimCom* animCom);
    ChannelBoxTips::Tips GetKeyViews(const std::vector<std::string>& cells, Kuvo3::AnimCom* animCom) const;

    void OnValueChange(float value, const std::any& name);
    void OnKey(const std::string& title, float value);
    void OnKeyAll(bool, const std::any&);
    void OnResetAll(bool, const std::any&);
    void OnSliderSelectChange(bool isOn, const std::string& title);
    Ref<MorphComponent> Morphs() const;
};

}  // namespace KuvoLab
