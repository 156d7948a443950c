#pragma once

#include <string>

#include "ui/posing/control_panel_base_view.h"

namespace platform {
class Button;
class Picture;
}  // namespace platform

namespace KuvoLab {

class FKComponet;

/// Aims the bound figure's eyes on two square pads, one dot each: the dot's place in its pad is the eye's aim, from
/// straight ahead in the middle to the rig's largest turn at the edges. The pads mirror the figure as seen from the
/// front: the left pad holds the figure's right eye. Two switches make the eyes follow the camera and move together,
/// and buttons centre them, key them and return to the face.
///
/// It holds no aim of its own: the dots are redrawn from the figure's rig at every `UpdateUI`.
class ControlPanelEyeView final : public ControlPanelBaseView {
public:
    static constexpr std::string_view viewEventKey = "CONTROL_PANEL_Eye_EVENT";

    Ref<Toggle> lookatCameraTog, synchGazeTog;
    Ref<Button> toFaceBtn, resetBtn, rightKeyBtn;
    Ref<Picture> rightKeyImage;  ///< Shows the key state of the eyes.
    Ref<RectTransform> leftEyeRect, rightEyeRect;
    Ref<FKComponet> fKComponet;  ///< Of the figure that the last `UpdateUI` with a selection found.
    float maxDis = 150;          ///< How far a dot goes from its pad's middle on either axis.
    bool optLeft = true;         ///< Whether the left pad was dragged last.

    /// Fills the view's part of the control panel's template on `view` and adds the view to it.
    static void BuildTemplate(SceneObject& view);

    void UpdateSelect(const std::vector<std::string>&) override {}
    void UpdateData() override { UpdateUI(); }
    void Refresh() override { UpdateUI(); }
    void Show() override;
    void Hide() override;

    /// Re-reads the bound figure's eyes and shows their controls only when it has both.
    void UpdateUI();
    void SetUIActive(bool isShow);
    void UpdateAnchoredPos();
    void UpdateKeyState();
    /// Keys both eyes' aim and the eye target's place at the current frame.
    void OnKeyBtnClick();
    /// A press on the left pad, which aims the figure's right eye: it takes the eye's rotation, and the dot goes
    /// there. The right pad's likewise aim the left eye.
    void StartLeftSet(Vec2 screenPoint);
    /// A drag step on the left pad: the dot follows the finger up to the pad's edges, and the eye with it.
    void SetLeftEyePos(Vec2 screenPoint);
    void StartRightSet(Vec2 screenPoint);
    void SetRightEyePos(Vec2 screenPoint);
    void OnSynchGazeTogChange(bool isOn);
    void OnLookAtCameraTogChange(bool isOn);
    void OnResetBtnClick();
    void OnToFaceBtnClick();

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void AddEvt();
    void StartSet(bool leftPad, Vec2 screenPoint);
    void SetEyePos(bool leftPad, Vec2 screenPoint);
    void OnEndDrag();
    /// The dot's place for an eye's fractions, and back.
    Vec2 DotFor(Vec2 fractions) const;
    Vec2 FractionsFor(Vec2 dot) const;
};

}  // namespace KuvoLab
