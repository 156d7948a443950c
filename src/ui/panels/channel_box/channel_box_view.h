#pragma once

#include <any>

#include "ui/panels/floating_panel.h"

namespace platform {
class RectTransform;
}

namespace KuvoLab {

class ChannelBoxAreaBase;
class ChannelBoxAnimationLayerArea;
class ChannelBoxDisplayLayerArea;
class ChannelBoxMainArea;

/// The channel box: a floating window that shows one of its areas at a time, the selected object's channels, the
/// display layers or the animation layers. It never asks the scene by itself: it passes the selection, data and area
/// events on to the area that shows, and ignores them while it is hidden.
class ChannelBoxView final : public FloatingPanel {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/ChannelBox";
    /// How far the window keeps from its parent's right edge: clear of the view's own column of buttons there.
    static constexpr float kRightGap = 120;

    Ref<RectTransform> rect;
    Ref<ChannelBoxMainArea> mainArea;
    Ref<ChannelBoxDisplayLayerArea> displayLayerArea;
    Ref<ChannelBoxAnimationLayerArea> animationLayerArea;
    Ref<ChannelBoxAreaBase> curArea;  ///< The main area after `Init`.

    /// Makes the window from its template under `parent`, hidden, and readies it.
    static Ref<ChannelBoxView> Create(Ref<Transform> parent);
    void Init();

    void RefreshRight();
    void RefreshTop();
    void RefreshLeft();
    /// Hides the window and tells the coordinator, which switches the left bar's channel toggle off.
    void Close();

    std::string_view TopLabel() const override { return "通道盒"; }

    void OnUpadateSelect();
    void OnUpadateData();
    /// "通道盒" → display layers, "显示层" → animation layers, "动画层" → channels, "关闭" closes the window.
    void OnChangeArea(bool isOn, const std::any& msg);
    /// Puts the window `kRightGap` from its parent's right edge (less where the screen is too narrow for that), between
    /// the first top and the first bottom menu row: a window too low for its drawn height gives it the height between
    /// them, and its column of buttons folds.
    void ResetRectPos(bool isPortrait);
    /// Widens the window by as much as the left column of the area that shows stands wider than one column, and keeps
    /// it on the screen.
    void FollowColumn();
    /// How many columns the left column may fold into: as many as the screen's width leaves room for.
    int MostColumns() const;

protected:
    void Refresh() override;

private:
    bool initialised_ = false;
    Vec2 drawnSize_{};  ///< The template's size, taken before the window is first fitted.
};

}  // namespace KuvoLab
