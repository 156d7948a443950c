#pragma once

#include <any>
#include <string>
#include <string_view>
#include <vector>

#include "core/prelude.h"
#include "platform/base/ordered_map.h"

namespace platform {
class RectTransform;
}  // namespace platform

namespace Kuvo3 {
class DiyBodyHeightPlane;
}  // namespace Kuvo3

namespace KuvoLab {

class ControlPanelSlider;
class MorphComponent;

/// The morph sliders of the figure in edit mode, one group of its slider table at a time: body proportions, face
/// areas, expressions. The two expression groups show a strip of tabs, one per expression group. Each slider goes
/// straight to the rig; its key button is a reset. It sends no command and writes no keys.
class DiyMixView final : public Component {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/ControlPanel/DiyMixView";
    static constexpr std::string_view valueKey = "DiyMixView_VALUE";
    static constexpr std::string_view dragEndKey = "DiyMixView_slider_dragEndKey";
    static constexpr std::string_view resetKey = "DiyMixView_resetKey";
    /// Rebuilds the panel from the figure's present values, as after the edit mode has reset it.
    static constexpr std::string_view refreshCenterKey = "DiyMixView_refreshCenterKey";

    Ref<RectTransform> topItemPre;    ///< The hidden pattern of a tab; its grandparent is the strip.
    Ref<RectTransform> dirveContent;  ///< The list's content; its parent is the list's viewport.
    OrderedMap<std::string, Ref<ControlPanelSlider>> sliders;
    Ref<MorphComponent> mc;
    std::string category;  ///< The group of the last `Show`.
    std::string subType;   ///< The group of the tab that is on.
    std::vector<Ref<SceneObject>> topItems;

    static Ref<DiyMixView> Create(Ref<Transform> parent);
    /// Shows the sliders of that group of the edited figure ("表情" and "脸部表情" show the expression tabs).
    void Show(const std::string& group);
    void Hide();

    void SetTopIsShow(bool show);
    void RefershTop();
    void RefreshCenter(const std::string& group);

private:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnClose();
    /// Hands the re-bind to the test harness, when there is one.
    void OnRebind();
    void OnValueChange(float value, const std::any& slider);
    void OnDragEnd(float position, const std::any& slider);
    void OnReset(const std::any& slider);
    void OnRefreshCenter() { Show(category); }
    /// The group that the shown sliders belong to.
    std::string CurrentGroup() const;

    Ref<Kuvo3::DiyBodyHeightPlane> _hp;
};

}  // namespace KuvoLab
