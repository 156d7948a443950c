// Each of the panel's views with a starter figure selected, on a phone held upright and on a desktop window. With
// KUVO3_SCREENSHOTS set to a folder, the pictures are written there for a person to look at.

#include "ui/editor_keys.h"
#include "ui/posing/posing_test.h"

namespace Kuvo3 {
namespace {

struct ScreenCase {
    const char* name;
    Vec2Int size;
    float dpi;
};

class PanelLooks : public PosingTest, public testing::WithParamInterface<ScreenCase> {
protected:
    PanelLooks() : PosingTest(Device{GetParam().size, GetParam().dpi, Drawing::WhenRead}) {}

    void Shot(std::string_view view) { Shoot(fmt::format("control_panel_{}_{}", GetParam().name, view)); }
};

TEST_P(PanelLooks, EveryViewShowsItsControlsOnTheScreen) {
    AddFigure();
    OpenPanel();
    Shot("ik");
    // Every control of the view lies on the screen, none covered.
    for (const char* label : {"IK模式", "多选", "镜像动作全身", "LeftHand", "半身", "关闭", "躯干控制"})
        EXPECT_NO_THROW(KuvoLab::UiProbe::Locate(label)) << label;

    TapAndSettle("FK模式");
    Shot("fk");
    TapAndSettle("FK骨骼列表");
    Shot("fk_bones");
    for (const char* label : {"Spine1", "身躯", "上一层级"}) EXPECT_NO_THROW(KuvoLab::UiProbe::Locate(label)) << label;
    TapAndSettle("FK骨骼列表");

    TapAndSettle("躯干控制");
    EventManager::Post(UIEvent::CONTROL_PANEL_MAIN_VIEW_EVENT, true, std::any(std::string("切换眼睛控制")));
    RunSeconds(0.12);
    Shot("eye");
    for (const char* label : {"同步视线", "重置", "返回表情", "表情混合"})
        EXPECT_NO_THROW(KuvoLab::UiProbe::Locate(label)) << label;

    TapAndSettle("表情控制");
    TapAndSettle("躯干捕捉");
    Shot("capture");
    for (const char* label : {"使用镜头", "保存动作", "返回", "固定位置"})
        EXPECT_NO_THROW(KuvoLab::UiProbe::Locate(label)) << label;
}

INSTANTIATE_TEST_SUITE_P(Screens, PanelLooks,
                         testing::Values(ScreenCase{"portrait", {1080, 2340}, 400},
                                         ScreenCase{"desktop", {1600, 1000}, 96}),
                         [](const testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Kuvo3
