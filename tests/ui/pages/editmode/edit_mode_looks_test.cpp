// The character editor on a phone upright and on a desktop window: each category's rows, the colour board and the exit
// dialog lie on the screen, big enough to tap and clear of each other, with the body still in view; and each change
// of body, face, colour and clothes shows on it.

#include "platform/canvas/canvas.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/graphics/gpu.h"
#include "platform/graphics/render_target.h"
#include "platform/humanoid/animator.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "ui/menu_rows_test.h"
#include "ui/pages/editmode/edit_mode_test.h"
#include "ui/views/menu_bar/new_kuvo_lab_view.h"
#include "ui/widgets/colour/hsv_color_board.h"

namespace Kuvo3 {
namespace {

class EditModeLooks : public EditModeTest, public testing::WithParamInterface<ScreenCase> {
protected:
    EditModeLooks() : EditModeTest(Device{GetParam().size, GetParam().dpi, Drawing::On}) {}

    /// Every button of the bottom rows on the screen, at least 40 pixels high, covering no other of its row.
    void ExpectTidy(std::string_view what) {
        RunFrames(3);
        ExpectBottomRowsTidy(static_cast<float>(GetParam().size.y), what);
        if (const auto path = LayoutShotPath("edit_mode", GetParam().name, what)) SaveScreenshot(*path);
    }
};

TEST_P(EditModeLooks, EachMenuLiesOnTheScreenAroundTheBody) {
    EnterEditMode();
    ExpectTidy("stage");
    const std::pair<const char*, const char*> categories[] = {{"身体", "body"}, {"脸部", "face"},    {"皮肤", "skin"},
                                                              {"发型", "hair"}, {"服装", "clothes"}, {"姿势", "pose"}};
    for (const auto& [label, name] : categories) {
        Tap(label);
        RunUntil([] { return !Labels(1).empty(); }, label);
        RunFrames(5);
        ExpectTidy(name);
    }
    Tap("身体");
    Tap("颜色");
    Tap("颜色", 1);
    RunFrames(3);
    ExpectTidy("colour_board");
    // The board leaves the body's chest, the part being coloured, in sight.
    const auto boards = SceneObject::FindAll<KuvoLab::HSVColorBoard>();
    ASSERT_EQ(boards.size(), 1u);
    const Rect panel =
        boards.front()->GetTransform().Find("ColorBoardMain")->GetComponent<RectTransform>()->WorldRect();
    const Ref<Transform> chest = Body()->GetObject().GetComponentInChildren<Animator>()->GetBone(HumanBone::Chest);
    ASSERT_TRUE(chest);
    const Vec3 onScreen = World::Com<LayerCom>()->mainCamera()->WorldToScreenPoint(chest->Position());
    EXPECT_FALSE(panel.Contains({onScreen.x, onScreen.y})) << "the colour board covers the chest";
    Tap("关闭");
    Tap("退出编辑");
    Tap("保存编辑");
    RunFrames(3);
    ExpectTidy("exit_dialog");
    Tap("取消");
}

/// How many pixels of the upper middle of the screen, where the figure stands clear of the menus and the feedback
/// line, differ clearly between two pictures.
int ChangedPixels(const Image& before, const Image& after) {
    int changed = 0;
    for (int y = after.height * 45 / 100; y < after.height * 95 / 100; ++y) {
        for (int x = after.width * 25 / 100; x < after.width * 90 / 100; ++x) {
            const Color32 a = before.At(x, y), b = after.At(x, y);
            const int difference = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            if (difference > 30) ++changed;
        }
    }
    return changed;
}

// Each change shows on the figure; the pictures are there to see that it stays whole.
TEST_P(EditModeLooks, AFigureChangedInBodyFaceColourAndClothesShowsEachChange) {
    EnterEditMode();
    Image before;
    const auto look = [&] {
        RunSeconds(1);
        Canvas::Of(*Manager()->_labView)->Refresh();
        RunFrames(2);
        return Gpu::ScreenTarget()->Read();
    };
    const auto expectShown = [&](const char* what) {
        EXPECT_GT(ChangedPixels(before, look()), 200) << what << " does not show on the figure";
        if (const auto path = LayoutShotPath("edit_mode", GetParam().name, fmt::format("changed_{}", what))) {
            SaveScreenshot(*path);
        }
    };
    const Ref<ArchiveActor> body = Body();

    Tap("身体");
    before = look();
    Tap("高挑");
    expectShown("body");

    Tap("脸部");
    before = look();
    Tap("害羞");
    expectShown("face");

    // The skin's own colour shows once its switch is on. The board covers the middle of the screen: the skin is looked
    // at once it is closed.
    Tap("身体");
    Tap("颜色");
    Tap("颜色开关");
    before = look();
    const Color skin = body->GetMatColor(pb::DiyActorParamPrefabType::Body, "肤色");
    Tap("颜色", 1);
    RunFrames(3);
    const auto boards = SceneObject::FindAll<KuvoLab::HSVColorBoard>();
    ASSERT_EQ(boards.size(), 1u);
    const Rect hues = boards.front()->colorSelecterH->GetComponent<RectTransform>()->WorldRect();
    const Rect field = boards.front()->colorSelecterSV->GetComponent<RectTransform>()->WorldRect();
    FingerDrag({hues.Center().x, hues.y + hues.height * 0.1f}, std::vector<Vec2>(4, Vec2{0, hues.height * 0.05f}));
    FingerDrag({field.x + field.width * 0.8f, field.Center().y}, {Vec2{0, 0}});
    EXPECT_NE(body->GetMatColor(pb::DiyActorParamPrefabType::Body, "肤色"), skin);
    Tap("关闭");
    expectShown("colour");

    Tap("服装");
    Tap("上装");
    RunUntil([] { return Labels(3).size() > 1; }, "the tops");
    // A piece is shown by its name, with its picture once that has come.
    const auto blouse = [] {
        for (const Ref<KuvoLab::CommonButton>& button : Buttons(3)) {
            if (button->GetName() == "水手服") return button;
        }
        return Ref<KuvoLab::CommonButton>();
    };
    ASSERT_TRUE(blouse()) << "the tops are " << testing::PrintToString(Labels(3));
    RunUntil(
        [&blouse] {
            const Ref<RawImage> image = blouse()->view->image;
            return image && image->texture && image->GetObject().IsActiveInHierarchy();
        },
        "the blouse's picture");
    before = look();
    Tap("水手服");
    expectShown("clothes");
}

INSTANTIATE_TEST_SUITE_P(Screens, EditModeLooks,
                         testing::Values(ScreenCase{"portrait", {1080, 2340}, 400},
                                         ScreenCase{"landscape", {1600, 1000}, 96}),
                         ScreenName);

}  // namespace
}  // namespace Kuvo3
