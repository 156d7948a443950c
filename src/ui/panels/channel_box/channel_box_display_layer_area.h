#pragma once

#include "core/events/event_key.h"
#include "ui/panels/channel_box/channel_box_area_base.h"

namespace KuvoLab {

/// A row of the display-layer list: the layer's name, its lock, show and border cells.
class ChannelBoxDisplayLayerButtons : public ChannelBoxComponentBase {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/ChannelBoxDisplayLayerButtons";
    /// The border cell's two texts; the template starts it with the first.
    static constexpr std::string_view kShade = "着色";
    static constexpr std::string_view kLine = "法线";

    Ref<ChannelBoxToggle> nameToggle;
    Ref<ChannelBoxToggle> lockToggle;
    Ref<ChannelBoxToggle> showToggle;
    Ref<ChannelBoxText> borderBtn;
    bool isMultiSelect = false;

    static Ref<ChannelBoxDisplayLayerButtons> Create(Ref<Transform> parent, const pb::DisplayLayerInfos& info,
                                                     const std::string& eventKey, const std::string& parameter);
    void Init(const pb::DisplayLayerInfos& info, const std::string& eventKey, const std::string& parameter);

    void OnSelected(int index) override;
    void OnUnSelected(int index) override;
    bool IsSelected(int index) const override;
    void SwitchSelectMode(bool isMulti) override;
    void UpdateData(const ChannelBoxNodeData&) override {}
    void SetValue(int, float) override {}

private:
    void FlipBorder();
};

/// The scene's display layers: create one empty or from the selection, add and remove members, choose a layer's
/// members, clear, delete, and lock, show or hide a layer and switch how it is drawn. Layers change only through
/// commands, and show their new state when the area is rebuilt; the cell that was tapped shows it at once, and a layer
/// made or deleted here comes or goes from the list as soon as its command has run.
class ChannelBoxDisplayLayerArea final : public ChannelBoxAreaBase {
public:
    static constexpr std::string_view kRefreshTimer = "DISPLAY_LAYER_UI_REFRESH";
    static constexpr EventKey<std::any, int> kInsideKey{"ON_CHANNEL_BOX_DISPLAY_LAYER_INSIDE_BUTTON_CLICK"};
    static constexpr EventKey<bool, std::any> kOutsideKey{"ON_CHANNEL_BOX_DISPLAY_LAYER_OUTSIDE_BUTTON_CLICK"};

    void RefreshRight() override;
    void RefreshLeft() override;
    void RefreshTop() override;
    void UpdateSelect() override { RefreshLeft(); }
    void UpdateData() override {}
    void Resize() override;
    void SwitchSelectMode(bool isMulti) override;
    void OnBtnClick(const std::any& parameter, int index) override;
    void OnOutsideBtnClick(bool isOn, const std::any& parameter) override;
    void OnValueChange(float, const std::any&, int) override {}
    void Show() override;

    void RefeshAll();
    Ref<ChannelBoxDisplayLayerButtons> Row(const std::string& id) const;

private:
    void OnCreate() override;
    /// Rebuilds the list once the commands sent in this frame have run.
    void RefreshSoon();
};

}  // namespace KuvoLab
