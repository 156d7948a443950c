#pragma once

#include <any>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "actor/face/face_changing_com.h"
#include "ui/posing/control_panel_base_view.h"

namespace platform {
class RectTransform;
}

namespace Kuvo3 {
class ArchiveActor;
}

namespace KuvoLab {

class ButtonGroup;
class ClothChangingViewButton;

/// Changes the selected actor's face part by part, from its facial package. In texture mode a click on an item puts
/// its texture on, resets the part's face shapes, or both, as the replace button says; in shape mode the view shows
/// one slider per face-shape cell of the part, which sets the cell's value, and whose key button keys it on the
/// timeline.
///
/// It works on the actor that was selected when `Refresh` last ran. Texture mode while `texPanel` is active, shape
/// mode while `blendShapePanel` is.
class FaceChangingView final : public ControlPanelBaseView {
public:
    enum class FaceReplaceType { Texture = 0, Blendshape = 1, Both = 2 };

    static constexpr std::string_view kEventKey = "FaceChangingView_EVENT";
    std::string eventKey2{"FaceChangingView_EVENT2S"};    ///< The item cells: (face id).
    std::string eventKey3{"FaceChangingView_EVENT3S"};    ///< The mode buttons: (on, "替换类型" or "调整参数").
    std::string keyBtnKey{"FaceChangingView_keyBtnKey"};  ///< The sliders' key buttons: (label, value).
    std::string valueKey{"FaceChangingView_VALUE"};       ///< The sliders: (value, cell name).
    /// Each slider row is this high.
    static constexpr float kSliderHeight = 92.37f;

    FaceReplaceType replaceType = FaceReplaceType::Texture;
    // From the template.
    Ref<SceneObject> texPanel, blendShapePanel;
    Ref<RectTransform> texContent, blendShapeContent;
    Ref<ButtonGroup> driveButtons;

    Ref<ArchiveActor> curAr;
    std::optional<std::vector<FaceInfo>> curFaceInfo;
    std::map<std::string, std::vector<std::string>> faceShapeDic;
    std::map<std::string, Ref<ClothChangingViewButton>> btns;
    std::map<std::string, Ref<ControlPanelSlider>> sliders;
    std::map<std::string, std::string> sliderNames;  ///< Display label → cell name.
    std::string curFace;
    std::optional<std::string> curSelectedType;
    bool downLoading = false;

    /// The replace button's label for a replace type.
    static std::string_view ReplaceLabel(FaceReplaceType type);

    void Refresh() override;
    void UpdateSelect(const std::vector<std::string>& /*names*/) override {}
    void OnBtnClick(bool isOn, const std::any& param) override;
    void OnBtnClick2(const std::any& param);
    void OnBtnClick3(bool isOn, const std::any& param);
    void OnKey(const std::string& label, float value);
    void OnValueChange(float value, const std::any& cell);
    void RefreshCenter();

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void LoadTopRow();
    void FillTopRow(const std::vector<std::string>& parts);
};

}  // namespace KuvoLab
