/*
 * Checks how UiProbe finds buttons by label, locates a point to tap, and describes the visible
 * interface, all against a running editor. The fixture waits for the editor to start, clears its
 * menus away and lays a test canvas on top; each test then places controls there, runs frames and
 * queries the probe or drives it through Tap and Type. Clicks come back as events and queued
 * commands, which the fixture's base records. Layout must come before RunFrames, and RunFrames
 * before a query.
 */
#include "devtools/host/ui_probe.h"

#include "common/models/game_model.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "platform/canvas/button.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/canvas_element.h"
#include "platform/canvas/event_system.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/text.h"
#include "platform/canvas/text_input.h"
#include "platform/io/json.h"
#include "support/editor_test.h"
#include "ui/coordinator/kuvo_lab_manager.h"
#include "ui/editor_keys.h"
#include "ui/framework/game_control.h"
#include "ui/views/menu_bar/new_kuvo_lab_view.h"
#include "ui/widgets/buttons/common_button.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

/// A screen of 400 by 300 pixels with a canvas of its own, on which each test lays out the controls it needs.
class UiProbeTest : public EditorTest {
protected:
    UiProbeTest() : EditorTest(Device{.screen = {400, 300}, .dpi = 200}) {
        // Once the editor is up, the scene stays, and this canvas lies over the editor's.
        RunUntil([] { return BaseGameControl::isInit(); }, "the editor's start");
        // And once its first page is open and in view, nothing more is queued by itself.
        RunUntil([this] { return Heard("UPDATE_VIEWMODE"); }, "the first page");
        // The editor's own menus show some of the labels that these tests lay out, so they step aside.
        EventManager::Post(UIEvent::MAIN_UI_ON_SWITCH_CHANGE, false);
        // The controller or its view may be absent, and then there is nothing to hide.
        if (const Ref<KuvoLabManager> editor = GameModel::GetController<KuvoLabManager>(); editor && editor->_labView) {
            editor->_labView->OnHide();
        }
        canvas = RectTransform::Create("TestCanvas")->GetObject().AddComponent<Canvas>();
        canvas->order = 100;
        // Taps need an event system; a second one is not added if the editor already has one.
        if (!EventSystem::Current()) SceneObject::Create("Events")->AddComponent<EventSystem>();
        RunFrames();
    }

    // Both anchors sit at the parent's lower-left corner, so `box` is measured from there with y
    // upwards. A box of {20, 20, 80, 40} on the canvas thus has its centre at (20 + 40, 20 + 20) =
    // (60, 40).
    static Ref<RectTransform> Place(const std::string& name, const Rect& box, Ref<Transform> parent) {
        const Ref<RectTransform> rect = RectTransform::Create(name, parent);
        rect->SetAnchors({0, 0});
        rect->SetOffsets(box.Min(), box.Max());
        return rect;
    }

    /// A button named `name` that shows `label`, and counts its clicks.
    template <class Kind = Button>
    Ref<Kind> Add(const std::string& name, const std::string& label, const Rect& box, Ref<Transform> parent = nullptr) {
        // Without a parent, the control goes straight onto the test canvas.
        const Ref<RectTransform> rect = Place(name, box, parent ? parent : Ref(&canvas->GetTransform()));
        // The image gives the control a surface that a pointer can hit, even where it has no
        // caption.
        rect->GetObject().AddComponent<RawImage>();
        const Ref<Kind> control = rect->GetObject().AddComponent<Kind>();
        // An empty label leaves the control without a caption, so the probe can name it by its
        // object name alone.
        if (!label.empty()) {
            const Ref<RectTransform> caption =
                Place("Label", {0, 0, box.width, box.height}, Ref(&rect->GetTransform()));
            caption->GetObject().AddComponent<Text>()->SetText(label);
            // The caption lies over the control, so it lets the pointer through and the press
            // reaches the control itself.
            caption->GetObject().GetComponent<Text>()->catchesPointer = false;
        }
        return control;
    }

    Ref<Canvas> canvas;
};

TEST_F(UiProbeTest, FindsButtonsByTheirTextInReadingOrder) {
    // Two rows of "A4": the upper row is read first, and each row from the left.
    const Ref<Button> lowRight = Add("b1", "A4", {200, 20, 80, 40});
    // Added after its right-hand neighbour, so the order of creation cannot pass for the reading
    // order.
    const Ref<Button> lowLeft = Add("b2", "A4", {20, 20, 80, 40});
    const Ref<Button> high = Add("b3", "A4", {300, 200, 80, 40});
    Add("b4", "A5", {20, 200, 80, 40});
    RunFrames();

    const std::vector<Ref<SceneObject>> found = UiProbe::Find("A4");
    // Fatal on failure, since the lines below index three entries.
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0], Ref(&high->GetObject()));
    EXPECT_EQ(found[1], Ref(&lowLeft->GetObject()));
    EXPECT_EQ(found[2], Ref(&lowRight->GetObject()));
    // Positions count from 1: the second "A4" in reading order is the lower left one, centred at
    // (60, 40).
    EXPECT_EQ(UiProbe::Locate("A4", 2), Vec2(60, 40));
    // A label that one button carries needs no number: 20 + 40 and 200 + 20 give its centre.
    EXPECT_EQ(UiProbe::Locate("A5"), Vec2(60, 220));
}

// Each case must throw a UiProbeError whose text tells which label failed and why, so that a
// failed tap can be understood from the message alone.
TEST_F(UiProbeTest, ATapThatCannotBeMadeNamesTheLabel) {
    Add("b1", "A4", {20, 20, 80, 40});
    Add("b2", "A4", {120, 20, 80, 40});
    Add("under", "遮住", {20, 200, 80, 40});
    // Spans x 0 to 200 and y 180 to 280, and is added after "under", so it lies over that button's
    // centre at (60, 220).
    Add("cover", "", {0, 180, 200, 100});
    // Every button has a part named Background: the one that covers is named by the button it belongs to.
    Add("low", "压住", {220, 200, 80, 40});
    // Spans x 210 to 310 and y 190 to 250, which takes in the centre of "low" at (260, 220).
    const Ref<Button> over = Add("over", "上面", {210, 190, 100, 60});
    Place("Background", {0, 0, 100, 60}, Ref(&over->GetTransform()))->GetObject().AddComponent<RawImage>();
    // Most of it shows, but not its centre, which lies past the right edge of the screen.
    Add("offEdge", "半边", {370, 20, 80, 40});
    RunFrames();

    struct Case {
        const char* label;
        int nth;
        const char* fault;
    };
    // An nth of 0 asks for the sole match, which fails where two buttons share the label; 3 runs
    // past the second and last. "offEdge" spans x 370 to 450, so its centre, 410, lies beyond the
    // screen's width of 400.
    for (const Case& c : {Case{"A4", 0, "2 buttons are labelled \"A4\""}, Case{"A4", 3, "no button \"A4\" number 3"},
                          Case{"通道盒", 0, "No button labelled \"通道盒\""},
                          Case{"遮住", 0, "\"遮住\" is covered at its centre (60, 220) by the button \"cover\""},
                          Case{"压住", 0, "by the button \"上面\" (over/Background)"},
                          Case{"半边", 0, "\"半边\" is covered at its centre (410, 40) by the edge"}}) {
        SCOPED_TRACE(c.label);
        try {
            UiProbe::Locate(c.label, c.nth);
            // Reached when Locate returns instead of throwing. The failure is not fatal, so the
            // remaining cases still run.
            ADD_FAILURE() << "found";
        } catch (const UiProbeError& fault) {
            EXPECT_THAT(fault.what(), HasSubstr(c.fault));
        }
    }
}

// A button's own parts lie over its centre, and take its press: they never cover it.
TEST_F(UiProbeTest, AButtonsOwnPartsDoNotCoverIt) {
    const Ref<Button> button = Add("b1", "辅助工具", {20, 20, 80, 80});
    const Ref<RectTransform> background = Place("Background", {0, 0, 80, 80}, Ref(&button->GetTransform()));
    background->GetObject().AddComponent<RawImage>();
    // Nested one level deeper than the background, to show that a part of a part also counts as
    // the button's own. It spans 10 to 70 both ways and so lies over the centre at 40.
    Place("Hover", {10, 10, 60, 60}, Ref(&background->GetTransform()))->GetObject().AddComponent<RawImage>();
    RunFrames();
    EXPECT_EQ(UiProbe::Locate("辅助工具"), Vec2(60, 60));
}

// A name of the form "one/other" belongs to a button that switches between two captions. The probe
// accepts either half, the whole name, or the caption on show.
TEST_F(UiProbeTest, EitherHalfOfATwoStateNameFindsTheButton) {
    Add("关闭浮动/显示浮动", "显示浮动", {20, 20, 120, 40});
    // Two slashes make three parts, so this name is matched whole and not split; "50" is found
    // because it is the caption.
    Add("50/0/100", "50", {200, 20, 120, 40});
    RunFrames();

    for (const char* label : {"关闭浮动", "显示浮动", "关闭浮动/显示浮动", "50/0/100", "50"}) {
        // A count of exactly one also shows that a button matching twice is listed once: "显示浮动" is
        // both a caption and half of the name.
        EXPECT_EQ(UiProbe::Find(label).size(), 1u) << label;
    }
    // A value of three parts is no two-state name.
    EXPECT_TRUE(UiProbe::Find("100").empty());
}

TEST_F(UiProbeTest, AnIconBesideTheLabelIsNotPartOfIt) {
    const Ref<Button> button = Add("b1", "保存读取", {20, 20, 80, 80});
    const Ref<RectTransform> icon = Place("Icon", {0, 40, 80, 40}, Ref(&button->GetTransform()));
    // A second text inside the button, whose character comes from Unicode's private use area. Were
    // it joined to the caption, the label would no longer equal "保存读取".
    const Ref<Text> glyph = icon->GetObject().AddComponent<Text>();
    glyph->SetText("\ue161");
    glyph->fontFamily = "Material Icons";
    RunFrames();
    EXPECT_EQ(UiProbe::Find("保存读取").size(), 1u);
}

// Covers three ways of not showing: an inactive object, a place beyond the screen, and clipping by
// a mask. Next to the clipped buttons stand others that their masks must leave alone.
TEST_F(UiProbeTest, WhatDoesNotShowIsNotFound) {
    Add("hidden", "隐藏", {20, 20, 80, 40})->GetObject().SetActive(false);
    // Starts at x 500 on a screen 400 wide.
    Add("outside", "外面", {500, 20, 80, 40});
    const Ref<RectTransform> viewport = Place("Viewport", {200, 0, 100, 100}, Ref(&canvas->GetTransform()));
    viewport->GetObject().AddComponent<RectMask>();
    // Its lower edge, at 150, is above the viewport's height of 100, so the mask hides all of it;
    // the next button, from 20 to 60, lies within.
    Add("scrolledAway", "滚走", {0, 150, 80, 40}, Ref(&viewport->GetTransform()));
    Add("inView", "可见", {0, 20, 80, 40}, Ref(&viewport->GetTransform()));
    // A mask that leaves its sides hides what reaches above it, not what stands beside it; one switched off, nothing.
    const Ref<RectTransform> band = Place("Band", {0, 120, 100, 60}, Ref(&canvas->GetTransform()));
    band->GetObject().AddComponent<RectMask>()->clipsSides = false;
    // Begins at x 150, past the band's width of 100, but its heights of 10 to 50 fit within the
    // band's 60. The next one starts at height 70 and is clipped.
    Add("beside", "旁边", {150, 10, 80, 40}, Ref(&band->GetTransform()));
    Add("above", "上面", {150, 70, 80, 40}, Ref(&band->GetTransform()));
    const Ref<RectTransform> off = Place("Off", {300, 120, 100, 60}, Ref(&canvas->GetTransform()));
    off->GetObject().AddComponent<RectMask>()->SetEnabled(false);
    // Sits at height 70 above a box 60 high, so a working mask would hide it.
    Add("unclipped", "不遮", {0, 70, 80, 40}, Ref(&off->GetTransform()));
    RunFrames();

    for (const char* label : {"隐藏", "外面", "滚走", "上面"}) EXPECT_TRUE(UiProbe::Find(label).empty()) << label;
    for (const char* label : {"可见", "旁边", "不遮"}) EXPECT_EQ(UiProbe::Find(label).size(), 1u) << label;
}

TEST_F(UiProbeTest, ATapClicksTheButtonAndWhatItQueuesIsRecorded) {
    const Ref<Button> save = Add("save", "保存", {20, 20, 80, 40});
    int clicks = 0;
    // The handler does what a real button might: it posts an event and queues a command, so both
    // kinds of record can be checked after one tap.
    save->clicked.Add([&] {
        ++clicks;
        EventManager::Post(UIEvent::SHOW_CHANNEL_BOX, true);
        pb::SaveKuvoScene save;
        save.set_path((home / "a.kuvo3d").string());
        ProtocalTools::QueueProtocal(pb::Command::SaveKuvoScene, save);
    });
    RunFrames();
    Send(pb::Command::SelectAllObj);  // The test's own command is not among the engine's.
    // Both records are emptied after the setup, so what the checks below find was caused by the
    // tap.
    queued.clear();
    posted.clear();

    Tap("保存");

    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Heard("SHOW_CHANNEL_BOX"));
    // Matches the whole list, so a second command, or one left from the setup, would fail here.
    EXPECT_THAT(QueuedMethods(), ElementsAre("SaveKuvoScene"));
    EXPECT_EQ(LastQueued<pb::SaveKuvoScene>().path(), (home / "a.kuvo3d").string());
}

TEST_F(UiProbeTest, TypingGoesIntoTheFocusedInput) {
    const Ref<TextInput> input = Add<TextInput>("name", "", {20, 20, 200, 40});
    // Add makes no caption for an empty label, so the input's text is placed by hand and handed
    // over as its `label`.
    const Ref<RectTransform> caption = Place("Text", {0, 0, 200, 40}, Ref(&input->GetTransform()));
    input->label = caption->GetObject().AddComponent<Text>();
    // Gives the input a text that Tap can find it by.
    input->SetTextSilently("旧");
    RunFrames();

    // The tap gives the input the focus, without which the typed text has nowhere to go.
    Tap("旧");
    Type("新名字");
    RunFrames();

    // The typed text has replaced the old one; it was not appended to it.
    EXPECT_EQ(input->GetText(), "新名字");
}

TEST_F(UiProbeTest, TheSnapshotListsWhatShowsWithItsState) {
    // The row starts at the canvas's origin, so its children's rectangles read the same within the
    // row as on the screen.
    const Ref<RectTransform> row = Place("Row", {0, 0, 400, 100}, Ref(&canvas->GetTransform()));
    Add("go", "开始", {10, 10, 80, 40}, Ref(&row->GetTransform()))->interactable = false;
    Add<Toggle>("grid", "网格", {100, 10, 80, 40}, Ref(&row->GetTransform()))->SetOnSilently(true);
    Add("gone", "不见", {200, 10, 80, 40}, Ref(&row->GetTransform()))->GetObject().SetActive(false);
    RunFrames();

    const Json dump = ParseJson(UiProbe::SnapshotJson(), "the snapshot");
    // Points into `dump`, which stays alive and unchanged to the end of the test. The canvas is
    // looked up by name because the editor may have canvases of its own in the list.
    const Json* canvasJson = nullptr;
    for (const Json& element : dump["elements"]) {
        if (element["name"] == "TestCanvas") canvasJson = &element;
    }
    ASSERT_NE(canvasJson, nullptr);
    const Json& rowJson = (*canvasJson)["children"][0];
    EXPECT_EQ(rowJson["name"], "Row");
    EXPECT_EQ(rowJson["rect"], Json::parse("[0, 0, 400, 100]"));
    // Two of the three buttons: the inactive one is left out altogether, not listed as hidden.
    ASSERT_EQ(rowJson["children"].size(), 2u);
    const Json& go = rowJson["children"][0];
    EXPECT_EQ(go["kind"], "Button");
    EXPECT_EQ(go["label"], "开始");
    EXPECT_EQ(go["interactable"], false);
    // A plain button has no on state, which is written as null and so kept apart from a toggle
    // that is off.
    EXPECT_TRUE(go["on"].is_null());
    EXPECT_EQ(go["rect"], Json::parse("[10, 10, 80, 40]"));
    const Json& grid = rowJson["children"][1];
    EXPECT_EQ(grid["kind"], "Toggle");
    EXPECT_EQ(grid["on"], true);
    EXPECT_EQ(grid["interactable"], true);
    // The caption appears as a child of its control, besides supplying the control's label.
    EXPECT_EQ(grid["children"][0]["kind"], "Text");
}

TEST_F(UiProbeTest, TheSnapshotSeesThroughContainersWithNoAreaOfTheirOwn) {
    // A layout group of zero size, as a bar of menus is made of, holds buttons that show all the same.
    const Ref<RectTransform> bar = Place("Bar", {0, 300, 0, 0}, Ref(&canvas->GetTransform()));
    const Ref<RectTransform> group = Place("Group", {0, 0, 0, 0}, Ref(&bar->GetTransform()));
    // The bar stands at the screen's top edge, y 300, so an offset of -50 puts this button between
    // 250 and 290.
    Add("file", "文件", {10, -50, 80, 40}, Ref(&group->GetTransform()));
    Add("hiddenMenu", "隐藏", {100, -50, 80, 40}, Ref(&group->GetTransform()))->GetObject().SetActive(false);
    RunFrames();

    std::vector<std::string> labels;
    for (const UiElement& element : Visible()) {
        if (element.name != "TestCanvas") continue;
        // Reads the canvas's direct children only. The bar and the group must not appear as
        // entries themselves: the button moves up into their place, and an entry for a container
        // would add another label.
        for (const UiElement& child : element.children) labels.push_back(child.label);
    }
    EXPECT_THAT(labels, ElementsAre("文件"));
}

TEST_F(UiProbeTest, FindsTheKitsButtonsByEitherStateAndReadsTheirState) {
    // Each click on this toggle flips its state and sends the new one, as a bool, under the event
    // name given here.
    ButtonParams params{.name = "关闭浮动/显示浮动", .type = ButtonType::SingleToggle, .newEvent = "TEST_FLOAT"};
    const Ref<CommonButton> toggle = CommonButton::Create(Ref(&canvas->GetTransform()), params);
    toggle->GetRect()->SetAnchors({0, 0});
    toggle->GetRect()->SetAnchoredPosition({100, 100});
    std::vector<bool> heard;
    EventManager::AddEventListener(EventKey<bool>{"TEST_FLOAT"}, [&](bool on) { heard.push_back(on); });
    RunFrames();

    Tap("关闭浮动");
    // The whole name still finds the button after the first tap has changed its state.
    Tap("关闭浮动/显示浮动");

    EXPECT_THAT(heard, ElementsAre(true, false));
    // Searches the tree with a stack of its own, and throws if no element has the name. It returns
    // a copy, because the list from Visible() is a temporary that is gone once the call's
    // statement ends.
    const auto find = [](const std::vector<UiElement>& elements, const std::string& name) {
        std::vector<const UiElement*> open;
        for (const UiElement& element : elements) open.push_back(&element);
        while (!open.empty()) {
            const UiElement* element = open.back();
            open.pop_back();
            if (element->name == name) return *element;
            for (const UiElement& child : element->children) open.push_back(&child);
        }
        throw Error("{} does not show", name);
    };
    const UiElement shown = find(Visible(), toggle->GetName());
    EXPECT_EQ(shown.kind, "CommonButton");
    // Two taps have switched it on and off again.
    EXPECT_EQ(shown.on, false);
    EXPECT_TRUE(shown.interactable);
    toggle->SwitchState(ButtonState::Disable);
    RunFrames();
    EXPECT_FALSE(find(Visible(), toggle->GetName()).interactable);
}

}  // namespace
}  // namespace Kuvo3
