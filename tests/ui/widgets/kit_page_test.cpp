/*
 * Draws the button kit on real render targets and checks it through input and pixels. The page
 * fixture builds its rows, a free text field and a slider in its constructor; its test then works
 * through them with finger, mouse and typed text, reads the posts after each group of gestures,
 * and examines one picture at the end. It runs once per screen size, with an extra scroll where
 * the top row doesn't fit. A second fixture checks buttons that play a video, including missing
 * and unreadable files. Taking the posts empties the list, so the order of those reads is part of
 * the test.
 */
#include <thread>

#include "core/events/ui_event.h"
#include "platform/base/scoped.h"
#include "platform/graphics/render_target.h"
#include "platform/io/files.h"
#include "platform/media/mp4_encoder.h"
#include "platform/rendering/camera.h"
#include "support/graphics_test.h"
#include "ui/widgets/buttons/common_slider.h"
#include "ui/widgets/kit_test.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {
namespace {

using testing::ElementsAre;

/// The kit on one page, drawn: the menu rows with their icons, the value kinds, a switch, a toggle group that forbids
/// all-off and a slider, driven by a finger, the mouse and typed text.
class KitPage : public KitTest, public testing::WithParamInterface<Vec2Int> {
protected:
    // The screen size comes from the test parameter, so everything below is laid out anew for each
    // size.
    KitPage() : KitTest(true, GetParam()) {
        const Ref<Camera> camera = SceneObject::Create("Camera")->AddComponent<Camera>();
        camera->background = Camera::Background::Color;
        camera->backgroundColor = Color::FromBytes(54, 58, 66);

        top =
            Row({Params("退出工具", ButtonType::SingleButton), Params("总览", ButtonType::SingleButton),
                 Params("时间线", ButtonType::SingleToggle), Params("图层", ButtonType::SingleToggle),
                 Params("大纲", ButtonType::SingleToggle), Params("通道盒", ButtonType::SingleToggle),
                 Params("保存读取", ButtonType::SingleButton), Params("切换2D", ButtonType::SingleButton),
                 Params(".", ButtonType::EmptyButton), Params("显示UI", ButtonType::SingleButton),
                 Params("关闭浮动/显示浮动", ButtonType::SingleToggle), Params("新建重启", ButtonType::SingleButton)});
        // Twelve is the number of records above, the empty one included. The next line disables
        // button 7 and has to follow the loop, which would otherwise reset it.
        for (int i = 0; i < 12; ++i) top->GetButton(i)->SwitchState(ButtonState::UnSelected);
        top->GetButton(7)->SwitchState(ButtonState::Disable);
        HangFromTop(*top, 0);

        // The first number in each text is the starting value: the drags in the test begin at 50
        // and the switch at 0. The third argument names the event under which the test listens.
        std::vector<ButtonParams> values{Params("50/0/100", ButtonType::ValueButton, "value"),
                                         Params("50/0/100", ButtonType::ValueButton, "mouse"),
                                         Params("0/0/1", ButtonType::SwitchButton, "switch"),
                                         Params("1.5/0.01/100", ButtonType::InputButton, "dec")};
        for (ButtonParams& value : values) value.beginState = ButtonState::Enable;
        kinds = Row(values);
        HangFromTop(*kinds, 1);

        // No kind types free text: a page that names something puts a bare view into the free input look.
        free = Resources::Instantiate("Prefab/UIPrefabs/ButtonView", Root())->GetComponent<CommonButton>();
        // Gives the bare view a name of its own, since no record supplies one.
        free->view->SetName("名字");
        free->view->SwitchView(ButtonView::InputFree);
        // Collects each reported text; the test expects exactly one entry after typing once.
        free->view->inputField->changed.Add([this](const std::string& text) { freeText.push_back(text); });
        free->GetRect()->SetAnchors({0, 1});
        // Places the field behind the last value cell. Row 1 begins W + S below the top, and half
        // a width more is its middle, which gives 1.5 widths plus one gap.
        free->GetRect()->SetAnchoredPosition(
            {kinds->totalLength, -1.5f * ButtonDefines::buttionWidth - ButtonDefines::buttionSpace});

        std::vector<ButtonParams> toggles{Params("全身", ButtonType::GroupToggle2, "hand"),
                                          Params("双手", ButtonType::GroupToggle, "hand"),
                                          Params("左手", ButtonType::GroupToggle, "hand")};
        // All three share the event "hand" and start off, so the group begins with nothing
        // selected, a state it does not return to once a toggle has been tapped.
        for (ButtonParams& toggle : toggles) {
            toggle.beginState = ButtonState::UnSelected;
            // The record holds a pointer, so it has to lead to a table that outlives the button,
            // as this one in ButtonDefines does.
            toggle.buttonViews = &ButtonDefines::mainUIToggleColor;
        }
        group = Row(toggles);
        HangFromTop(*group, 2);

        // The slider floats on a panel of its own.
        SceneObject& panel =
            Style::AddRect(canvas->GetObject(), "Panel", {0, 1}, {0, 1}, {0, 1},
                           {20, -3.3f * (ButtonDefines::buttionWidth + ButtonDefines::buttionSpace)}, {460, 110});
        // The panel starts 3.3 row steps below the top. The rows above sit at steps 0, 1 and 2,
        // and the last ends before step 3, so the two do not overlap.
        Style::AddPanelFrame(panel);
        Style::AddLabel(Style::AddRect(panel, "Title", {0, 1}, {1, 1}, {0.5f, 1}, {0, -8}, {-32, 30}), "强度",
                        Style::kSmallTextSize, {0, 0.5f});
        const Ref<SceneObject> object = Resources::Instantiate("Prefab/UIPrefabs/CommonSlider", panel.GetTransform());
        slider = object->GetComponent<CommonSlider>();
        // Gives the slider the event the test listens for with a float and a parameter.
        slider->SetEvent("slide", "", "", std::any(0));
        object->GetComponent<RectTransform>()->SetAnchoredPosition({0, -14});

        bottom = Row({Params("添加模板", ButtonType::ExtendToggle), Params("添加角色", ButtonType::ExtendToggle),
                      Params("添加道具", ButtonType::ExtendToggle), Params("添加场景", ButtonType::ExtendToggle),
                      Params("添加面片", ButtonType::ExtendToggle), Params("摄像机", ButtonType::ExtendToggle),
                      Params("灯光", ButtonType::ExtendToggle), Params("全局着色", ButtonType::ExtendToggle),
                      Params("辅助工具", ButtonType::ExtendToggle), Params("偏好设置", ButtonType::ExtendToggle),
                      Params(".", ButtonType::EmptyButton), Params("额外功能", ButtonType::ExtendToggle)});
        for (int i = 0; i < 12; ++i) bottom->GetButton(i)->SwitchState(ButtonState::UnSelected);
        // Lays out the finished page once more, after the last state changes, so that the test can
        // take button positions at once.
        canvas->Refresh();
    }

    // Pins a row by its top left corner, index steps down: row 0 touches the top edge, row 2
    // begins at -2 * (W + S), with W and S the button width and space. Anchor and pivot are set
    // first because the position is measured between them.
    void HangFromTop(ButtonGroup& row, int index) {
        row.GetRect().SetAnchors({0, 1});
        row.GetRect().SetPivot({0, 1});
        row.GetRect().SetAnchoredPosition({0, -index * (ButtonDefines::buttionWidth + ButtonDefines::buttionSpace)});
        canvas->Refresh();
    }

    // Frames are run first so that the picture shows the latest input and state; reading the
    // target alone would return what was drawn before.
    Image Shot() {
        RunFrames();
        return Gpu::ScreenTarget()->Read();
    }

    Ref<ButtonGroup> top, kinds, group, bottom;
    Ref<CommonButton> free;
    std::vector<std::string> freeText;
    Ref<CommonSlider> slider;
};

// Listening starts before the first gesture, and each event is registered with the type its
// control posts: whole numbers for the dragged values, text for the switch and the typed decimal.
TEST_P(KitPage, TheKitAnswersFingerMouseAndKeyboard) {
    posts.Listen<int>("value");
    posts.Listen<int>("mouse");
    posts.Listen<std::string>("switch");
    posts.Listen<std::string>("dec");
    posts.Listen<bool>("hand");
    posts.ListenWithParameter<float>("slide");

    // Five moves of 40 add up to 200 and raise 50 to 70, so ten units of travel make one step.
    FingerDrag(CentreOf(*kinds->GetButton(0)), std::vector<float>(5, 40));
    // The mouse follows the same measure: three moves of -30 make -90, nine steps down from 50 to
    // 41.
    MouseDrag(CentreOf(*kinds->GetButton(1)), std::vector<float>(3, -30));
    // One move of 25 is enough to carry the switch from 0 to 1.
    FingerDrag(CentreOf(*kinds->GetButton(2)), {25});
    Type(*kinds->GetButton(3), "2.75");
    Type(*free, "新名字");
    EXPECT_EQ(Typed(*kinds->GetButton(0)), "70");
    EXPECT_EQ(Typed(*kinds->GetButton(1)), "41");
    EXPECT_EQ(Typed(*kinds->GetButton(2)), "1");
    EXPECT_EQ(Typed(*kinds->GetButton(3)), "2.75");
    EXPECT_EQ(Typed(*free), "新名字");
    EXPECT_THAT(freeText, ElementsAre("新名字"));
    // Takes everything posted so far. The drags also post values on their way, so the next lines
    // look for single entries instead of fixing the whole list. The toggle check further down
    // relies on the list being empty after this.
    const std::vector<std::string> lines = posts.Take();
    EXPECT_NE(std::ranges::find(lines, "dec 2.75"), lines.end());
    EXPECT_NE(std::ranges::find(lines, "switch 1"), lines.end());

    // The group forbids all-off: its last toggle stays on.
    Tap(*group->GetButton(1));
    // The second tap would switch the toggle off; the group refuses, keeps index 1 selected and
    // posts nothing, which leaves a single "hand true".
    Tap(*group->GetButton(1));
    EXPECT_THAT(posts.Take(), ElementsAre("hand true"));
    EXPECT_EQ(group->GetCurSeletedButtonIndex(), 1);

    // Selects a button in the bottom row, whose accent colour is looked for in the picture at the
    // end.
    Tap(*bottom->GetButton(1));
    // On a narrow screen the top row scrolls: a flick brings its end in.
    if (top->GetButton(10)->GetRect()->WorldRect().Max().x > GetParam().x) {
        // Taken once, before the touch begins: the button moves with the row, and steps measured
        // from its current place would drift.
        const Vec2 from = CentreOf(*top->GetButton(5));
        Touch(TouchPhase::Began, from);
        // Ten moves of 50 to the left, with the release at the same 500, so the finger travels
        // steadily rather than jumping.
        for (int step = 1; step <= 10; ++step) Touch(TouchPhase::Moved, from - Vec2{50.0f * step, 0});
        Touch(TouchPhase::Ended, from - Vec2{500, 0});
        // Lets the row finish its movement; the next tap aims at where button 10 is at that
        // moment.
        RunFrames(60);
    }
    Tap(*top->GetButton(10));
    // The record's name holds two labels divided by a slash. The button started unselected, and
    // after the tap it shows the second.
    EXPECT_EQ(Shown(*top->GetButton(10)), "显示浮动");

    // The drag starts on the knob itself and goes 8 times 12, that is 96, to the right. The exact
    // values are left open; it is enough that the slider posts.
    const Vec2 knob = slider->circle->GetComponent<RectTransform>()->WorldRect().Center();
    Touch(TouchPhase::Began, knob);
    for (int step = 1; step <= 8; ++step) Touch(TouchPhase::Moved, knob + Vec2{12.0f * step, 0});
    Touch(TouchPhase::Ended, knob + Vec2{96, 0});
    EXPECT_FALSE(posts.Take().empty());

    // The mouse rests over a button of the top row, which lightens.
    Input::FeedMouseMove(CentreOf(*top->GetButton(4)));
    // The hover look is updated as frames run, not when the mouse position is fed in.
    RunFrames(2);
    EXPECT_TRUE(top->GetButton(4)->view->hover->IsEnabled());

    const Image shot = Shot();
    // The size is part of the name, so the pictures of the two screens do not overwrite each
    // other.
    SavePicture(fmt::format("kit_page_{}x{}", GetParam().x, GetParam().y), shot);
    // The accent marks the chosen bottom button, and every label stands inside its cell.
    const Rect chosen = bottom->GetButton(1)->GetRect()->WorldRect();
    // Counts pixels near the accent colour over the whole picture. The tolerance of 12 allows for
    // blended edges.
    EXPECT_GT(CountPixels(shot, Color32{0, 150, 250, 255}, 12), 20);
    for (int i = 0; i < 12; ++i) {
        const Ref<CommonButton> button = top->GetButton(i);
        // A button that is switched off has no visible label to measure.
        if (!button->GetObject().IsActive()) continue;
        const Rect cell = button->GetRect()->WorldRect();
        const Rect label = button->view->text->GetRect().WorldRect();
        EXPECT_GE(label.x, cell.x - 0.01f) << button->GetName();
        EXPECT_LE(label.Max().x, cell.Max().x + 0.01f) << button->GetName();
        // A label could be made to fit by shrinking it without end; this sets 13 as the smallest
        // size that may be shown.
        EXPECT_GE(button->view->text->ShownFontSize(), 13) << button->GetName();
    }
    EXPECT_GT(chosen.width, 0);
}

class KitDrawing : public KitTest {
protected:
    KitDrawing() : KitTest(true) {}
};

TEST_F(KitDrawing, AButtonPlaysItsVideoWhenTheFileIsThere) {
    const TemporaryFolder folder;
    Mp4Encoder encoder(folder / "clip.mp4", {.width = 32, .height = 32, .frameRate = 2});
    // One frame in a single strong colour, so a pixel at the button's centre tells whether the
    // video is drawn.
    encoder.AddFrame(Image(32, 32, {255, 0, 0, 255}), 0);
    // The encoder finishes in the background. The file has to be complete before a button opens
    // it, so frames keep running until it reports that it is done.
    for (const auto written = encoder.Finish(); !written.IsDone(); RunFrames()) std::this_thread::yield();

    ButtonParams parms = Params("视频", ButtonType::SingleButton);
    parms.videoPath = (folder / "clip.mp4").string();
    const Ref<CommonButton> playing = Button(parms, {100, 300});
    // Reuses the same record with another path: the two buttons differ in nothing but whether the
    // file exists.
    parms.videoPath = (folder / "absent.mp4").string();
    const Ref<CommonButton> absent = Button(parms, {300, 300});
    RunFrames(3);
    const Image shot = Gpu::ScreenTarget()->Read();
    const Vec2 centre = playing->GetRect()->WorldRect().Center();
    // Video compression shifts colours slightly, hence the tolerance of 8.
    EXPECT_THAT(shot.At(RoundToInt(centre.x), RoundToInt(centre.y)), IsColor({255, 0, 0, 255}, 8));
    EXPECT_FALSE(absent->view->image->GetObject().IsActive());

    // A path from the working folder plays as well, and a file that is no video leaves its button, and its row, as
    // they would be without one.
    const std::filesystem::path home = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    // Restores the folder however the test is left. Declared after the temporary folder, it runs
    // before that one is destroyed, so the process is no longer inside it by then.
    ScopeExit back([&] { std::filesystem::current_path(home); });
    WriteFile(folder / "broken.mp4", std::string_view("not a video"));
    parms.videoPath = "clip.mp4";
    const Ref<CommonButton> relative = Button(parms, {500, 300});
    ButtonParams broken = Params("坏视频", ButtonType::SingleButton);
    broken.videoPath = "broken.mp4";
    // The broken video comes first in the row, so a failure that stopped the row's construction
    // would show in the missing second button.
    const Ref<ButtonGroup> row = Row({broken, Params("下一个", ButtonType::SingleButton)});
    RunFrames(3);
    const Image again = Gpu::ScreenTarget()->Read();
    const Vec2 middle = relative->GetRect()->WorldRect().Center();
    EXPECT_THAT(again.At(RoundToInt(middle.x), RoundToInt(middle.y)), IsColor({255, 0, 0, 255}, 8));
    EXPECT_FALSE(row->GetButton(0)->view->image->GetObject().IsActive());
    EXPECT_EQ(Shown(*row->GetButton(1)), "下一个");
    // Exactly one error is expected: the unreadable file is reported under its button's name,
    // while the absent file earlier leaves no entry.
    EXPECT_THAT(log.TakeErrors(), ElementsAre(testing::HasSubstr("坏视频 shows no video")));
}

// One wide and one tall screen; at 800 across, the page is narrow enough to need the scroll if the
// top row overflows. The generator names the runs 1280x800 and 800x1280, since test names may hold
// just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Screens, KitPage, testing::Values(Vec2Int{1280, 800}, Vec2Int{800, 1280}),
                         [](const auto& info) { return fmt::format("{}x{}", info.param.x, info.param.y); });

}  // namespace
}  // namespace KuvoLab
