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

/// The events of the channel box's layer list; each carries the layer that a row shows, which the list owns.
namespace ChannelBoxAnimationLayerArea {
inline constexpr EventKey<pb::AnimationLayerData> selectEvent{"ANIMATION_LAYER_SELECTED"};
inline constexpr EventKey<pb::AnimationLayerData> nameEvent{"ANIMATION_LAYER_NAME_CHANGE"};
inline constexpr EventKey<pb::AnimationLayerData> activeEvent{"ANIMATION_LAYER_ACTIVE"};
inline constexpr EventKey<pb::AnimationLayerData> lockEvent{"ANIMATION_LAYER_LOCK"};
inline constexpr EventKey<pb::AnimationLayerData> colorEvent{"ANIMATION_LAYER_COLOR_CHANGE"};
}  // namespace ChannelBoxAnimationLayerArea

/// A row of the animation layer list: the layer's name, which can be edited while the row is selected, its active and
/// lock switches and its colour swatch, which opens the colour board.
class AnimationLayerButton : public Component, public ClickHandler {
public:
    Ref<TextInput> textField;
    Ref<Text> activeText, lockText;
    Ref<Graphic> nameTex, lockTex, colorTex, activeTex;
    pb::AnimationLayerData* curData = nullptr;  ///< The layer shown, owned by the list.
    Color selectedColor, unselectedColor;
    bool isSelected = false;

    AnimationLayerButton();

    /// A copy of "Prefab/UIPrefabs/AnimationLayerButton" under `parent`, showing `data`, which must outlive the row.
    static Ref<AnimationLayerButton> Create(Ref<Transform> parent, pb::AnimationLayerData& data);
    void Init(pb::AnimationLayerData& data);
    void RefreshData(pb::AnimationLayerData& data);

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
};

}  // namespace KuvoLab
