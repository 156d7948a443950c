#pragma once

#include <map>
#include <string>
#include <string_view>

#include "ui/framework/base_view.h"

namespace platform {
class Button;
class Text;
}  // namespace platform

namespace KuvoLab {

/// Fourteen counts of the scene, refreshed on request; template "ui/statisticsview/statisticsview".
class StatisticsView final : public BaseView {
public:
    /// The counted kinds, whose names are the labels shown.
    enum class StType { 个数, 面数, 角色, 道具, 场景, 面片, 特效, 摄像机, 灯光, 路径, 定位器, 关系节点, 组, 音频 };
    static constexpr int kTypes = 14;

    Ref<Button> closeBtn;
    Ref<SceneObject> itemPrefab;  ///< A row with "desTe" and "numTe", hidden.
    std::map<StType, Ref<Text>> numDic;

    static constexpr std::string_view kTimerKey = "UPDATE_STATISTICS_INFO_UpdateShow";

    void BindEvent() override;
    void Init() override;
    void OnShow() override;
    void OnHide() override;

    /// Makes one row per kind, its count empty.
    void InitShow();
    /// Refreshes the counts 50 ms after the last of a burst of requests.
    void UpdateShow();
    /// Right-aligned, at height 0.
    void OnOrientationChange(bool isPortrait);
    void CloseMiniView();

    /// The label of a kind.
    static std::string_view Label(StType type);
};

}  // namespace KuvoLab
