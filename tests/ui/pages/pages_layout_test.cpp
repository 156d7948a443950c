// The deepest rows of the position and assist pages on a phone held upright and on a desktop window, each with what
// it changed in the view: every button lies on the screen, large enough to tap, and none covers another. With
// KUVO3_SCREENSHOTS set to a folder, the pictures are written there for a person to look at.

#include <algorithm>

#include "core/world/world.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/frame_rate_overlay.h"
#include "platform/device/screen.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/light.h"
#include "render/layers/layer_com.h"
#include "scene/archive/archive_base.h"
#include "scene/lights/archive_light.h"
#include "scene/lights/light_com.h"
#include "scene/paths/archive_path.h"
#include "ui/menu_rows_test.h"
#include "ui/pages/assist/assist_pages.h"
#include "ui/pages/light/light_pages.h"
#include "ui/pages/page_rows.h"
#include "ui/pages/page_test.h"

namespace Kuvo3 {
namespace {

using KuvoLab::BMLightInfo;

class PositionAndAssistLayout : public PageTest, public testing::WithParamInterface<ScreenCase> {
protected:
    PositionAndAssistLayout() : PageTest(Device{GetParam().size, GetParam().dpi, Drawing::On}) {}

    void ExpectTidy() {
        RunFrames(3);
        ExpectBottomRowsTidy(static_cast<float>(GetParam().size.y), GetParam().name);
    }

    void Shoot(std::string_view what) {
        const auto path = LayoutShotPath("pages", GetParam().name, what);
        if (!path) return;
        RunFrames(2);
        SaveScreenshot(*path);
    }

    /// Taps a place in the view and waits out the wait for a second tap.
    void TapView(Vec2 point) {
        KuvoLab::UiProbe::FeedTap(point);
        RunSeconds(0.4);
    }
    static Ref<ArchiveBase> Find(int index) {
        const Ref<GoEntity> entity = Ring::Get().GetGoEntity(index);
        return entity ? entity->GetObject().GetComponent<ArchiveBase>() : nullptr;
    }
    /// Where the middle of the view meets the ground, or a point on the ground that far ahead when it looks up.
    static Vec3 Ahead(float distance) {
        const Transform& eye = World::Com<LayerCom>()->mainCamera()->GetTransform();
        const Vec3 from = eye.Position(), forward = eye.Forward();
        const float along = forward.y < -0.05f ? std::min(distance, -from.y / forward.y) : distance;
        const Vec3 ahead = from + along * forward;
        return {ahead.x, 0, ahead.z};
    }
    Vec2 ScreenOf(Vec3 world) const {
        const Vec3 point = World::Com<LayerCom>()->mainCamera()->WorldToScreenPoint(world);
        return {point.x, point.y};
    }
};

TEST_P(PositionAndAssistLayout, TheLockRowOfARotatedBox) {
    const int box = AddBox();
    Select(box);
    TapCategory("位置");
    TapRow(1, "位置");
    TapRow(2, "旋转");
    TapRow(3, "锁定", 2);
    RunSeconds(0.1);
    FillRow(3, "0", "30");
    RunSeconds(0.1);
    ExpectTidy();
    Shoot("lock");
}

TEST_P(PositionAndAssistLayout, TheDisplayAndAlignRows) {
    Select(AddBox());
    TapCategory("位置");
    TapRow(1, "显示");
    Tap("显示效果");
    ExpectTidy();
    Shoot("display");
    TapRow(1, "对齐");
    TapRow(2, "对齐方式");
    ExpectTidy();
    Shoot("align");
}

TEST_P(PositionAndAssistLayout, TheClippingPlanesAndTheFrameRate) {
    TapCategory("辅助工具");
    TapRow(1, "视图");
    TapRow(3, "显示");
    TapRow(4, "消耗详情");
    RunSeconds(0.6);
    TapRow(3, "截面");
    ExpectTidy();
    Shoot("view_aids");
    platform::FrameRateOverlay::Show(false);
}

TEST_P(PositionAndAssistLayout, TheMaskFrame) {
    TapCategory("辅助工具");
    TapRow(1, "遮罩门");
    TapRow(3, "16:9");
    TapRow(3, "关/开");
    ExpectTidy();
    Shoot("mask");
}

TEST_P(PositionAndAssistLayout, ANote) {
    TapCategory("辅助工具");
    TapRow(1, "3D注解");
    TapRow(3, "新建注解");
    RunSeconds(0.1);
    EventManager::Post(KuvoLab::PageRows::Texts(KuvoLab::BottomMenuAssistInfo::textAreaKey),
                       std::string("人物的视线朝左"), std::any(std::string("3DText")));
    RunFrames(3);
    TapRow(1, "3D注解");
    TapRow(1, "3D注解");
    ExpectTidy();
    Shoot("note");
}

TEST_P(PositionAndAssistLayout, ADrawnPath) {
    TapCategory("辅助工具");
    TapRow(1, "路径");
    TapRow(2, "新建路径");
    RunUntil([] { return !Ring::Get().Collect<ArchivePath>().empty(); }, "the path");
    RunSeconds(0.1);
    const Transform& eye = World::Com<LayerCom>()->mainCamera()->GetTransform();
    const Vec3 ahead = eye.Position() + 5.0f * eye.Forward();
    for (const Vec3 offset : {Vec3{-1.5f, 0, 0}, Vec3{0, 0, 1}, Vec3{1.5f, 0, 0}}) {
        TapView(ScreenOf(Vec3{ahead.x, 0, ahead.z} + offset));
    }
    ExpectTidy();
    Shoot("path");
}

TEST_P(PositionAndAssistLayout, AnAreaWind) {
    TapCategory("辅助工具");
    TapRow(1, "风");
    TapRow(2, "新建区域");
    RunSeconds(0.1);
    // The view looks down on the zone from above the menus.
    pb::SetCameraShortcutViewType top;
    top.set_stype(pb::TopView);
    Queue(top);
    RunSeconds(0.5);
    TapRow(2, "区域风");
    ExpectTidy();
    Shoot("wind");
}

TEST_P(PositionAndAssistLayout, ASpotLightsConeAndShadow) {
    const int box = AddBox();
    Find(box)->GetTransform().SetPosition(Ahead(9));
    TapCategory("灯光");
    TapRow(1, "新建");
    TapRow(2, "聚光");
    RunSeconds(0.1);
    const Ref<ArchiveLight> light = Ring::Get().Collect<ArchiveLight>().back();
    // Above and in front of the box, turned down onto it, so the cone and the shadow both lie in the view.
    const Vec3 at = Find(box)->GetTransform().Position();
    const Vec3 forward = World::Com<LayerCom>()->mainCamera()->GetTransform().Forward();
    light->GetTransform().SetPosition(at + Vec3{-1.5f * forward.x, 4, -1.5f * forward.z});
    light->GetTransform().LookAt(at);
    World::Com<LightCom>()->SetShadowFloor(true);
    RunFrames(2);
    if (StateOf(1, light->GetObject().name) != ButtonState::Selected) TapRow(1, light->GetObject().name);
    TapRow(2, "阴影");
    TapRow(3, BMLightInfo::ShadowLabel(light->curNode().shadows()));
    RunSeconds(0.1);
    TapRow(2, "照明");
    ExpectTidy();
    Shoot("spot_light");
}

TEST_P(PositionAndAssistLayout, APositionConstraintsFollower) {
    const int source = AddBox();
    const int follower = AddBox();
    // Side by side across the middle of the view.
    const Vec3 ahead = Ahead(7);
    const Vec3 right = World::Com<LayerCom>()->mainCamera()->GetTransform().Right();
    const Vec3 side = 0.8f * Normalize(Vec3{right.x, 0, right.z});
    for (const int box : {source, follower}) Find(box)->GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});
    Find(source)->GetTransform().SetPosition(ahead + side);
    Find(follower)->GetTransform().SetPosition(ahead - side);
    Select(follower);
    TapCategory("关系");
    TapRow(1, "约束");
    TapRow(2, "位移约束");
    TapRow(3, "指定约束");
    TapView(ScreenOf(Find(source)->GetTransform().Position() + Vec3{0, 0.25f, 0}));
    RunSeconds(0.1);
    // The source rises, and the follower with it, keeping the distance it had when bound.
    const Vec3 before = Find(follower)->GetTransform().Position();
    Find(source)->GetTransform().SetPosition(ahead + side + Vec3{0, 0.6f, 0});
    RunFrames(3);
    EXPECT_NEAR(Find(follower)->GetTransform().Position().y - before.y, 0.6f, 1e-3);
    ExpectTidy();
    Shoot("constraint");
}

INSTANTIATE_TEST_SUITE_P(Screens, PositionAndAssistLayout,
                         testing::Values(ScreenCase{"portrait", {1080, 2340}, 400},
                                         ScreenCase{"desktop", {1600, 1000}, 96}),
                         ScreenName);

}  // namespace
}  // namespace Kuvo3
