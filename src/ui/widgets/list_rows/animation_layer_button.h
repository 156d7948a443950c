#pragma once

#include <any>
#include <string>

#include "core/events/event_key.h"
#include "core/prelude.h"
#include "messages/Common.pb.h"
#include "platform/canvas/ui_events.h"
#include "platform/math/color.h"

namespace platform {
class Graphic;
class Text;
class TextInput;
}  // namespace platform

namespace KuvoLab {

class HSVColorBoard;

/// The events of the channel box's layer list; each carries the layer that a row shows, which the list owns.
namespace AnimationLayerEvents {
inline constexpr EventKey<pb::AnimationLayerData> selectEvent{"ANIMATION_LAYER_SELECTED"};
inline constexpr EventKey<pb::AnimationLayerData> nameEvent{"ANIMATION_LAYER_NAME_CHANGE"};
inline constexpr EventKey<pb::AnimationLayerData> activeEvent{"ANIMATION_LAYER_ACTIVE"};
inline constexpr EventKey<pb::AnimationLayerData> lockEvent{"ANIMATION_LAYER_LOCK"};
inline constexpr EventKey<pb::AnimationLayerData> colorEvent{"ANIMATION_LAYER_COLOR_CHANGE"};
}  // namespace AnimationLayerEvents

/// A row of the animation layer list: the layer's name, which can be edited while the row is selected, its active and
/// lock switches and its colour swatch, which opens the colour board.
class AnimationLayerButton : public Component, public ClickHandler {
public:
    Ref<TextInput> textField;
    Ref<Text> activeText, lockText;
    Ref<Graphic> nameTex, lockTex, colorTex, activeTex;
    pb::AnimationLayerData curData;  ///< The row's own copy of the layer it shows; the events carry it.
    Color selectedColor, unselectedColor;
    bool isSelected = false;

    AnimationLayerButton();

    /// A copy of "Prefab/UIPrefabs/AnimationLayerButton" under `parent`, showing a copy of `data`.
    static Ref<AnimationLayerButton> Create(Ref<Transform> parent, const pb::AnimationLayerData& data);
    void Init(const pb::AnimationLayerData& data);
    void RefreshData(const pb::AnimationLayerData& data);

    void Select();
    void UnSelect();
    void OnClick(const PointerEvent& event) override;

    void OnNameBtnClick();
    void OnNameChange(const std::string& text);
    void OnActiveBtnClick();
    void OnLockBtnClick();
    void OnColorBtnClick();
    void OnStartColorEdit(bool isOn, const std::any& message);

private:
    void OnDestroy() override;
    void ShowActive();
    void ShowLock();
    /// Stops listening to the board it opened and reports the layer's colour; once per board.
    void EndColorEdit();

    Ref<HSVColorBoard> board_;
    bool editingColor_ = false;
};

}  // namespace KuvoLab
