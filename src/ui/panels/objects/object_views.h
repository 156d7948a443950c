#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/views/base_view.h"
#include "core/events/render_events.h"

namespace platform {
class Button;
class Slider;
class TextInput;
class Toggle;
}  // namespace platform

namespace KuvoLab {

/// The scene's render settings: the sky's exposure and turn, one switch per post effect of the scene's volume, and
/// four buttons that open a pop-up list of looks whose items only name themselves on the feedback line.
class VolumePanel final : public BaseSimpleView {
public:
    // From the template.
    Ref<Button> styleBtn, matBtn, filterBtn, renderBtn;
    Ref<Toggle> effectTog;
    Ref<Slider> slider1, slider2;  ///< The sky's exposure and its turn in degrees.
    /// One switch per effect, each named by the number of its type.
    std::map<RENDER_TYPE, Ref<Toggle>> toggleDict;

    /// Reads the sky's exposure and turn into the sliders, without reporting.
    void OnShow() override;
    void OnStyleBtnClick();
    void OnMatBtnClick();
    void OnFilterBtnClick();
    void OnRenderBtnClick();
    void OnEffectTogChange(bool isOn);
    void OnSliderSky(float value);
    /// The turn is kept in whole degrees, cut towards zero.
    void OnSliderSkyRotate(float value);
    /// Switches the effect that the toggle is named after, while the view camera's object is active.
    void OnToggleVolume(const Ref<Toggle>& toggle);
    /// Sets every effect switch from the scene's volume, adding each missing effect switched off.
    void CheckVolumeStatus();

protected:
    void OnCreate() override;
    void OnDisable() override;

private:
    void OpenList(const Ref<Button>& button, std::string_view tip, std::vector<std::string> items);
};

/// What the property views of one selected object share: the relation and position tools, which only say their
/// names in the log.
class ObjectPropertyView : public BaseView {
public:
    void OnRelationTogChange(bool isOn);
    void OnPositionTogChange(bool isOn);
};

/// Deletes the selection; its show-and-hide button does nothing.
class DeletableObjectView : public ObjectPropertyView {
public:
    /// Posts `MODEL_EVENT::DEL_OBJ`.
    void BtnDel();
    void BtnShowHide() {}
};

class KuvoLocatorView final : public DeletableObjectView {};

/// The selected effect: deletes it; its adjust switch only says its name in the log.
class KuvoEffectView final : public DeletableObjectView {
public:
    void OnAdjustBtnClick(bool isOn);
};

/// The selected groups: deletes them, moves their pivots back to their centres, or lines their members up along one
/// axis, through the selection service.
class KuvoGroupView final : public DeletableObjectView {
public:
    void OnAlignCenterBtnClick();
    void OnAlignXBtnClick();
    void OnAlignYBtnClick();
    void OnAlignZBtnClick();
};

class KuvoQuadView final : public DeletableObjectView {
public:
    void OnMapsBtnClick(bool isOn);
    void OnMatsBtnClick(bool isOn);
};

class KuvoSceneView final : public DeletableObjectView {
public:
    void OnActsBtnClick(bool isOn);
    void OnAnimsBtnClick(bool isOn);
    void OnMatsBtnClick(bool isOn);
    void OnBotanyTogChange(bool isOn);
    void OnTerrainTogChange(bool isOn);
};

/// The selected 3D note: edits its title and text, or deletes it. A note belongs to the current camera, which shows
/// its notes; the requests name that camera and the note's own title, so the very note selected is the one changed.
/// With no note selected, the buttons do nothing.
class KuvoNote3DView final : public ObjectPropertyView {
public:
    // From the template.
    Ref<Toggle> editTog;
    Ref<TextInput> editOrderInput, editDesInput;  ///< The title and the text.
    Ref<Button> editSureBtn, deleteBtn, showOrHideBtn;

    void OnEditTogValueChange(bool /*isOn*/) {}
    void OnShowOrHideBtnClick() {}
    /// Queues an `OperNote3D` Edit with the typed title and text, then closes the edit fields.
    void OnEditSureBtnClick();
    /// Queues an `OperNote3D` Del of the selected note.
    void OnDeleteBtnClick();

protected:
    void OnCreate() override;
};

/// Registers the templates of the render settings view and the object property views.
void RegisterObjectViewTemplates();

}  // namespace KuvoLab
