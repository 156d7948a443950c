#pragma once

#include "core/events/event_key.h"
#include "messages/Common.pb.h"
#include "ui/panels/channel_box/channel_box_area_base.h"
#include "ui/widgets/list_rows/animation_layer_button.h"

namespace KuvoLab {

class ButtonListCombine;

/// The animation layers of the first selected object: choose the layers that keys go into, create, delete, copy and
/// combine layers, rename, switch, lock and colour one, and key its weight at the current frame or jump to its
/// previous or next weight key. The chosen layers are the animation service's `editingLayers`, which the timeline and
/// the channel markers share; keys always go somewhere, so when none is left chosen the base layer is.
class ChannelBoxAnimationLayerArea final : public ChannelBoxAreaBase {
public:
    static constexpr EventKey<bool, std::any> kOutsideKey{"ON_CHANNEL_BOX_ANIMATION_LAYER_BUTTON_CLICK"};
    static constexpr EventKey<int, std::any> kValueKey{"ON_CHANNEL_BOX_ANIMATION_LAYER_VALUE_CHANGED"};
    /// What the layer rows post, each with the layer the row shows.
    static constexpr auto selectEvent = AnimationLayerEvents::selectEvent;
    static constexpr auto activeEvent = AnimationLayerEvents::activeEvent;
    static constexpr auto lockEvent = AnimationLayerEvents::lockEvent;
    static constexpr auto colorEvent = AnimationLayerEvents::colorEvent;
    static constexpr auto nameEvent = AnimationLayerEvents::nameEvent;
    static constexpr std::string_view kRefreshTimer = "ANIMATION_LAYER_UI_REFRESH";
    static constexpr std::string_view kWeightTimer = "ANIMATION_LAYER_UI_UPDATEDATA";
    /// The longest layer name that is kept, in characters.
    static constexpr size_t kLongestName = 32;

    int curObjIndex = -1;
    std::optional<pb::AnimationLayerData> curData;
    std::vector<Ref<AnimationLayerButton>> buttons;  ///< Also the hidden ones, kept for the next object.
    int curValue = 0;

    void RefreshRight() override;
    void RefreshLeft() override;
    void RefreshTop() override;
    void UpdateSelect() override { RefeshAll(); }
    void UpdateData() override;
    void Resize() override;
    void SwitchSelectMode(bool isMulti) override { isMultiSelect = isMulti; }
    void OnBtnClick(const std::any&, int) override {}
    void OnOutsideBtnClick(bool isOn, const std::any& parameter) override;
    void OnValueChange(float, const std::any&, int) override {}
    void Show() override;

    void RefeshAll();
    void RefreshLeftButtons();
    void OnValueChange(int value, const std::any& parameter);
    void OnSelect(const pb::AnimationLayerData& record);
    void OnActiveBtnClick(const pb::AnimationLayerData& record);
    void OnLock(const pb::AnimationLayerData& record);
    void OnColorChange(const pb::AnimationLayerData& record);
    void OnNameChange(const pb::AnimationLayerData& record);

private:
    void OnCreate() override;
    void SendLayer(const pb::AnimationLayerOperation& operation) const;
    /// Re-reads the rows 50 ms after a command that changes the list.
    void RefreshSoon();
    void RefreshWeightSoon();
    /// The layer's weight keys, by frame.
    std::vector<int> WeightFrames() const;
    Ref<AnimationLayerButton> RowOf(int layer) const;
    /// The row's name goes back to what the layer is called.
    void RestoreName(int layer);

    std::vector<Ref<ButtonListCombine>> leftWidgets_;  // The runs of the left column, refreshed in place.
};

}  // namespace KuvoLab
