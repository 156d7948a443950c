/*
 * Exercises the posing panel's buttons, grids, drag handles, slider rows and base view through
 * simulated touches, and checks both their visible state and the events they post. The fixture
 * registers the templates first, since the widgets are built from them. Posts pass through string
 * keys: a test names an event, hooks a listener that turns the payload into text, then compares
 * the collected lines in order. Positions are read after a canvas refresh, and destroyed objects
 * get a frame to go away before the next step relies on their absence.
 */
#include "ui/posing/control_panel_widgets.h"

#include "platform/canvas/button.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/text.h"
#include "platform/canvas/text_input.h"
#include "ui/editor_keys.h"
#include "ui/posing/control_panel_base_view.h"
#include "ui/posing/control_panel_templates.h"
#include "ui/widgets/buttons/common_slider.h"
#include "ui/widgets/kit_test.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class PanelWidgets : public KitTest {
protected:
    PanelWidgets() {
        RegisterControlPanelTemplates();
        // Arrow updates become lines such as "true -90", so a test can compare a whole drag as one
        // ordered list.
        EventManager::AddEventListener(
            UIEvent::CONTROL_PANEL_UPDATE_BUTTON,
            [this](const bool& on, const float& angle) { arrows.push_back(fmt::format("{} {}", on, angle)); });
    }

    Ref<ControlPanelButton> TextButton(ButtonType type, ButtonState state, Vec2 at = {300, 300}) {
        ButtonParams parms = Params("保存默认动作", type, "view", std::string("param"));
        // The state goes into the parameters before Create, so the button starts in it instead of
        // being switched to it afterwards.
        parms.beginState = state;
        const Ref<ControlPanelButton> button = ControlPanelButton::Create(Root(), parms, -1, -1);
        Place(*button, at);
        return button;
    }

    void Place(Component& widget, Vec2 at) {
        RectTransform& rect = *widget.GetComponent<RectTransform>();
        // Both tests and taps count in canvas units from the lower left corner, so the anchors
        // move there before the position is set; with other anchors the same numbers would land
        // elsewhere.
        rect.SetAnchors({0, 0});
        rect.SetAnchoredPosition(at);
        canvas->Refresh();
    }

    Vec2 Centre(const Component& widget) {
        // Layout changes made since the last refresh would otherwise leave a stale rectangle, and
        // the tap would miss.
        canvas->Refresh();
        return widget.GetComponent<RectTransform>()->WorldRect().Center();
    }

    /// A finger that goes down, waits past the hold, moves by each step a frame at a time, and lifts.
    void HoldAndDrag(Vec2 from, const std::vector<Vec2>& steps) {
        Touch(TouchPhase::Began, from);
        RunFrames(20);
        // The steps are offsets added to the running position, not targets, so the finger lifts
        // where the last step left it.
        for (const Vec2 step : steps) Touch(TouchPhase::Moved, from += step);
        Touch(TouchPhase::Ended, from);
    }

    std::vector<std::string> arrows;
};

TEST_F(PanelWidgets, AGridStacksItsButtonsOneGapApartFromItsPivot) {
    struct Case {
        Vec2 dir, pivot;
        std::vector<Vec2> places;
    };
    // The gap of 2.71 also comes before the first button. Stacking downwards with a height of 80
    // gives 2.71, then 2.71 + 80 + 2.71 = 85.42, then 168.13; sideways the width of 170 gives
    // 2.71, 175.42 and 348.13. The pivot lies on the side the stack grows away from: the top for a
    // downward grid, the right for a leftward one.
    const Case cases[] = {
        {{0, -1}, {0, 1}, {{0, -2.71f}, {0, -85.42f}, {0, -168.13f}}},
        {{0, 1}, {0, 0}, {{0, 2.71f}, {0, 85.42f}, {0, 168.13f}}},
        {{1, 0}, {0, 0}, {{2.71f, 0}, {175.42f, 0}, {348.13f, 0}}},
        {{-1, 0}, {1, 0}, {{-2.71f, 0}, {-175.42f, 0}, {-348.13f, 0}}},
    };
    for (const Case& c : cases) {
        const Ref<RectTransform> holder = RectTransform::Create("grid", Root());
        const Ref<ControlPanelButtonGrid> grid = holder->GetObject().AddComponent<ControlPanelButtonGrid>();
        for (int i = 0; i < 3; ++i) {
            const Ref<ControlPanelButton> button = ControlPanelButton::Create(
                holder->GetTransform(), Params(fmt::format("b{}", i), ButtonType::SingleButton), -1, -1);
            // A fixed size makes the expected places independent of the label and the template. It
            // has to be set before Resize, which reads the sizes to lay out the stack.
            button->GetComponent<RectTransform>()->SetSizeDelta({170, 80});
            grid->AddButton(button);
        }
        grid->Resize(c.dir);
        EXPECT_THAT(holder->Pivot(), IsNear(c.pivot));
        for (size_t i = 0; i < 3; ++i) {
            const RectTransform& rect = *grid->buttons[i]->GetComponent<RectTransform>();
            EXPECT_THAT(rect.AnchoredPosition(), IsNear(c.places[i])) << c.dir.x << "," << c.dir.y << " #" << i;
            EXPECT_THAT(rect.Pivot(), IsNear(c.pivot));
        }
        grid->Clear();
        // The list is empty as soon as Clear returns, while the child objects are checked after a
        // frame has run.
        EXPECT_THAT(grid->buttons, IsEmpty());
        RunFrames();
        EXPECT_TRUE(holder->GetTransform().Children().empty());
    }
}

TEST_F(PanelWidgets, TappedTextButtonsStepThroughTheirStatesAndReportTheirParameter) {
    posts.ListenWithParameter<bool>("view");
    struct Case {
        ButtonType type;
        ButtonState start;
        // One tap is made per entry, so the length of this list also sets how often the button is
        // tapped. The disabled case still lists one state, to prove that a tap changes nothing and
        // posts nothing.
        std::vector<ButtonState> afterTaps;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        // A group toggle opens from off, then switches between open and closed; every tap reports true.
        {ButtonType::ExtendToggle,
         ButtonState::UnSelected,
         {ButtonState::Selected, ButtonState::Pressing, ButtonState::Enable, ButtonState::Pressing},
         {"view true param", "view true param", "view true param", "view true param"}},
        {ButtonType::SingleToggle,
         ButtonState::UnSelected,
         {ButtonState::Selected, ButtonState::UnSelected},
         {"view true param", "view false param"}},
        // A plain button reports true once it has been pressed, whatever it started as.
        {ButtonType::SingleButton, ButtonState::UnSelected, {ButtonState::Enable}, {"view true param"}},
        {ButtonType::SingleToggle, ButtonState::Disable, {ButtonState::Disable}, {}},
    };
    for (const Case& c : cases) {
        const Ref<ControlPanelButton> button = TextButton(c.type, c.start);
        std::vector<ButtonState> states;
        for (size_t i = 0; i < c.afterTaps.size(); ++i) {
            TapAt(Centre(*button));
            states.push_back(button->curState);
        }
        EXPECT_EQ(states, c.afterTaps) << static_cast<int>(c.type);
        EXPECT_EQ(posts.Take(), c.heard) << static_cast<int>(c.type);
        // Every case puts its button at the same spot, so the old one must be gone before the next
        // tap or it could take that tap.
        button->GetObject().Destroy();
        RunFrames();
    }
}

TEST_F(PanelWidgets, AGroupToggleShowsWhetherItsGroupIsOpen) {
    const Ref<ControlPanelButton> button = TextButton(ButtonType::ExtendToggle, ButtonState::Enable);
    ASSERT_TRUE(button->circelBackground);
    EXPECT_TRUE(button->circelBackground->GetObject().IsActive());
    // A closed group shows the storage colour and an open one the enabled text colour; the mark
    // itself is active in both cases.
    EXPECT_EQ(button->circelBackground->color, ButtonDefines::storageColor);
    TapAt(Centre(*button));
    EXPECT_TRUE(button->isExtended);
    EXPECT_EQ(button->circelBackground->color, ButtonDefines::enableTextColor);

    // In multi-select a bone row is a plain switch.
    button->SwitchState(ButtonState::UnSelected);
    // Without multi-select the second tap from off would lead to Pressing, as for any group
    // toggle; here it leads back to UnSelected.
    button->SwitchMultiSelect(true);
    TapAt(Centre(*button));
    EXPECT_EQ(button->curState, ButtonState::Selected);
    TapAt(Centre(*button));
    EXPECT_EQ(button->curState, ButtonState::UnSelected);

    // Other kinds carry no mark.
    EXPECT_FALSE(TextButton(ButtonType::SingleButton, ButtonState::Enable, {600, 300})
                     ->circelBackground->GetObject()
                     .IsActive());
}

TEST_F(PanelWidgets, AHandleDragsOnlyOnceSelectedAndReportsWhereItIsPulled) {
    // Drag starts go into the same list as the arrow updates, so the expected lines also fix their
    // order: the drag is announced before the first angle.
    EventManager::AddEventListener(UIEvent::CONTROL_PANEL_DRAG, [this] { arrows.push_back("drag"); });
    posts.ListenWithParameter<bool>("ik");
    ButtonParams parms = Params("", ButtonType::None, "ik");
    parms.beginState = ButtonState::UnSelected;
    const Ref<ControlPanelCircleButton> handle = ControlPanelCircleButton::Create(Root(), parms);
    // The parameters carry no value of their own, and the post reports this object name instead,
    // as in "ik true LeftHand".
    handle->GetObject().name = "LeftHand";
    handle->GetTransform().SetParent(Root());
    Place(*handle, {400, 400});
    const Vec2 centre = Centre(*handle);

    // Not selected: a hold drags nothing, and its release is a tap that selects the handle.
    Touch(TouchPhase::Began, centre);
    // The same wait as in HoldAndDrag, so being unselected is what keeps the drag from starting,
    // not a shorter hold.
    RunFrames(20);
    Touch(TouchPhase::Ended, centre);
    // The release reports the arrow as off even though no drag took place, so the list is cleared
    // before the real drag.
    EXPECT_THAT(arrows, ElementsAre("false 0"));
    arrows.clear();
    EXPECT_TRUE(handle->isSelected);
    EXPECT_THAT(posts.Take(), ElementsAre("ik true LeftHand"));
    // The steps cancel out in pairs, which shows that the angle follows the latest movement and
    // not the distance from the centre: the step {-10, 0} brings the finger back to its start and
    // still reports 90. Five steps give four angles because the first one does not move.
    HoldAndDrag(centre, {{0, 0}, {10, 0}, {-10, 0}, {0, 10}, {0, -10}});
    // A finger held still reports nothing; right is negative, left positive, up 0, down 180; the release ends it.
    EXPECT_THAT(arrows, ElementsAre("drag", "true -90", "true 90", "true 0", "true 180", "false 0"));
    EXPECT_THAT(posts.Take(), IsEmpty()) << "the end of a drag is no tap";
    EXPECT_TRUE(handle->isSelected);

    handle->UpdateArrow(true, 45);
    EXPECT_TRUE(handle->arrow->IsActive());
    // The angle passed in becomes the rotation about z in degrees; the tolerance allows for
    // rounding in the conversion.
    EXPECT_NEAR(handle->arrow->GetTransform().LocalEulerAngles().z, 45, 1e-3);
    handle->UpdateArrow(false, 0);
    EXPECT_FALSE(handle->arrow->IsActive());
}

TEST_F(PanelWidgets, ASquareHandleShowsItsNameReportsItsDragAndIgnoresTapsWhileDisabled) {
    std::vector<std::string> drags;
    EventManager::AddEventListener(EventKey<>{"begin"}, [&] { drags.push_back("begin"); });
    EventManager::AddEventListener(EventKey<>{"end"}, [&] { drags.push_back("end"); });
    EventManager::AddEventListener(EventKey<Vec2, std::any>{"moved"}, [&](const Vec2& delta, const std::any& name) {
        drags.push_back(fmt::format("{} {} {}", delta.x, delta.y, std::any_cast<std::string>(name)));
    });
    posts.ListenWithParameter<bool>("head");
    const Ref<ControlPanelQuadButton> quad = ControlPanelQuadButton::Create(Root(), {});
    // The name is set before Init because the label is empty in the parameters and the button
    // shows its object name in place of it. The same name travels with the drag and tap posts.
    quad->GetObject().name = "7";
    quad->dragBeginEvent = "begin";
    quad->dragEndEvent = "end";
    quad->SetDragEvent("moved");
    ButtonParams parms = Params("", ButtonType::SmallButton, "head");
    parms.beginState = ButtonState::UnSelected;
    quad->Init(parms);
    Place(*quad, {400, 400});
    EXPECT_EQ(quad->text->GetText(), "7");
    EXPECT_EQ(quad->text->fontSize, 38);
    EXPECT_TRUE(quad->text->GetObject().IsActive());

    TapAt(Centre(*quad));
    EXPECT_EQ(quad->bgImage->color, ControlPanelBaseButton::selectedColorGreen);
    // A single step of {6, -4} arrives as that very delta, with the name after it, between one
    // begin and one end.
    HoldAndDrag(Centre(*quad), {{6, -4}});
    RunFrames();
    EXPECT_THAT(drags, ElementsAre("begin", "6 -4 7", "end"));
    EXPECT_TRUE(quad->isSelected);

    quad->SwitchState(ButtonState::Disable);
    EXPECT_EQ(quad->bgImage->color, ControlPanelBaseButton::disSelectedColor);
    TapAt(Centre(*quad));
    EXPECT_EQ(quad->curState, ButtonState::Disable);
    // Three gestures leave one post: the first tap. The drag and the tap on the disabled button
    // add none.
    EXPECT_THAT(posts.Take(), ElementsAre("head true 7"));
}

TEST_F(PanelWidgets, ASliderRowShowsItsOffsetValueAndReportsTypingAndKeys) {
    std::vector<std::string> heard;
    EventManager::AddEventListener(EventKey<float, std::any>{"value"}, [&](const float& v, const std::any& p) {
        // The payload is a std::any, and any_cast throws if it holds something other than a
        // std::string, so the row has to pass its parameter on with the type it was given.
        heard.push_back(fmt::format("value {} {}", v, std::any_cast<std::string>(p)));
    });
    EventManager::AddEventListener(EventKey<std::string, float>{"key"}, [&](const std::string& t, const float& v) {
        heard.push_back(fmt::format("key {} {}", t, v));
    });
    EventManager::AddEventListener(EventKey<bool, std::string>{"pick"}, [&](const bool& on, const std::string& t) {
        heard.push_back(fmt::format("pick {} {}", on, t));
    });
    const Ref<ControlPanelSlider> row = ControlPanelSlider::Create(
        Root(), Params("拇指/12", ButtonType::None, "value", std::string("RightHand_拇指")), "", "", -50, 0, 100);
    Place(*row, {40, 600});
    // The label is split at the slash into the title and the first text of the value field.
    EXPECT_EQ(row->title->GetText(), "拇指");
    EXPECT_EQ(row->value->GetText(), "12");
    row->SetValue(50);
    // The field shows the slider value plus the offset of -50, with two decimals: 50 - 50 gives
    // 0.00.
    EXPECT_EQ(row->value->GetText(), "0.00");

    row->keyEvent = "key";
    // The key event carries the title and the raw slider value, hence 50 in the expected lines
    // although the field shows 0.00.
    TapAt(Centre(*row->keyBtn));
    row->SetSelectEvt(false, "pick");
    TapAt(Centre(*row->selectTog));
    // The first key press came before the row had a selection event and left no mark; the second
    // one, after the toggle is on, does.
    EXPECT_EQ(row->keyBtn->circelBackground->color, ButtonDefines::unSelectAColor);
    TapAt(Centre(*row->keyBtn));
    EXPECT_EQ(row->keyBtn->circelBackground->color, ButtonDefines::cFF4963) << "a key pressed with a toggle marks it";

    // Typed values take the offset off; a text that is no number gives the field its value back.
    TapAt(Centre(*row->value));
    Input::FeedText("10");
    RunFrames();
    Input::FeedKey(Key::Return, true);
    Input::FeedKey(Key::Return, false);
    RunFrames(2);
    EXPECT_EQ(row->value->GetText(), "10.00");
    // Ends an edit by hand with a text that cannot be parsed. The expected list below holds a
    // single value line, 10 + 50 = 60 from the typed number, so the rejected text must post
    // nothing.
    row->value->SetText("abc");
    row->value->EndEdit();
    row->value->editEnded.Raise("abc");
    EXPECT_EQ(row->value->GetText(), "10.00");
    EXPECT_THAT(heard, ElementsAre("key 拇指 50", "pick true 拇指", "key 拇指 50", "value 60 RightHand_拇指"));

    // A key button that posts the owner's event in place of the row's.
    heard.clear();
    std::vector<std::string> keyed;
    EventManager::AddEventListener(EventKey<std::any>{"own"},
                                   [&](const std::any& p) { keyed.push_back(std::any_cast<std::string>(p)); });
    row->RefreshKeyButton(Params("K", ButtonType::SingleButton, "own", std::string("RightHand_拇指")));
    EXPECT_EQ(row->keyBtn->textField->GetText(), "K");
    TapAt(Centre(*row->keyBtn));
    EXPECT_THAT(keyed, ElementsAre("RightHand_拇指"));
    // The row's key event is still set to "key" at this point, so an empty list shows that the new
    // parameters replace that post and do not add to it.
    EXPECT_THAT(heard, IsEmpty());

    struct Tip {
        ChannelBoxTips::Tips tips;
        Color shown;
    };
    // None comes last on purpose: it follows a marked state, so the check also proves that the
    // mark is taken away again.
    const Tip tips[] = {{ChannelBoxTips::Tips::ChannelKey, ButtonDefines::c802532},
                        {ChannelBoxTips::Tips::Path, ButtonDefines::c802532},
                        {ChannelBoxTips::Tips::CurrentKey, ButtonDefines::cFF4963},
                        {ChannelBoxTips::Tips::None, ButtonDefines::unSelectAColor}};
    for (const Tip& tip : tips) {
        row->SetBtnState(tip.tips);
        EXPECT_EQ(row->keyBtn->circelBackground->color, tip.shown) << static_cast<int>(tip.tips);
    }
}

/// A view of two handles, two of them named alike, on the key "TEST_VIEW".
class TwoHandleView final : public ControlPanelBaseView {
public:
    void UpdateSelect(const std::vector<std::string>&) override {}
    void OnBtnClick(bool isOn, const std::any& param) override {
        heard.push_back(fmt::format("{} {}", isOn, std::any_cast<std::string>(param)));
    }
    std::vector<std::string> heard;

protected:
    void OnCreate() override {
        // The key is set before the base class runs its own creation, so that the base already
        // finds it there.
        eventKey = "TEST_VIEW";
        ControlPanelBaseView::OnCreate();
    }
};

TEST_F(PanelWidgets, AViewFindsItsGridsAndInitialisesTheFirstHandleOfEachName) {
    // The object stays inactive while round and center are filled in, because the view looks up
    // its grids and handles through them once it is activated.
    const Ref<SceneObject> object = SceneObject::CreateInactive("view", Root());
    SceneObject& center = AddSubViewFrame(*object);
    const Ref<ControlPanelCircleButton> first =
        AddCircleHandle(center, "Body", {0, 0}).GetComponent<ControlPanelCircleButton>();
    const Ref<ControlPanelCircleButton> second =
        AddCircleHandle(center, "Body", {0, 100}).GetComponent<ControlPanelCircleButton>();
    const Ref<TwoHandleView> view = object->AddComponent<TwoHandleView>();
    view->round = object->GetTransform().Find("round")->GetObject().GetComponent<RectTransform>();
    view->center = center.GetComponent<RectTransform>();
    object->SetActive(true);
    canvas->Refresh();

    EXPECT_TRUE(view->leftUpGrid && view->leftDownGrid && view->rightUpGrid && view->rightDownGrid);
    // Two handles share the name "Body" but the dictionary has one entry per name, and the first
    // handle found keeps it. The second is left out and never gets its starting state.
    ASSERT_EQ(view->buttonDic.size(), 1u);
    EXPECT_EQ(view->buttonDic.at("Body"), first);
    EXPECT_EQ(first->curState, ButtonState::UnSelected);
    EXPECT_EQ(second->curState, ButtonState::None) << "a second handle of that name keeps its template state";

    TapAt(Centre(*first));
    EXPECT_THAT(view->heard, ElementsAre("true Body"));

    object->Destroy();
    RunFrames();
    // Posts on the view's key after the view is destroyed. No expectation follows: the point is
    // that a listener left behind would be called here on a dead view.
    EventManager::Post(EventKey<bool, std::any>{"TEST_VIEW"}, true, std::any(std::string("x")));
}

TEST_F(PanelWidgets, TheWidgetTemplatesHoldTheirParts) {
    struct Case {
        std::string_view path;
        std::vector<std::string_view> children;
        std::function<bool(SceneObject&)> carries;
    };
    const Case cases[] = {
        {ControlPanelButton::templatePath,
         {"bg", "Hover", "Text", "extend"},
         [](SceneObject& o) {
             const Ref<ControlPanelButton> b = o.GetComponent<ControlPanelButton>();
             // The component is tested first, so a template without it yields false and a readable
             // failure instead of a null access.
             return b && b->bg && b->text && b->circelBackground;
         }},
        {ControlPanelCircleButton::templatePath,
         {"bg", "insideCircle", "outsideCircle", "arrow"},
         [](SceneObject& o) {
             const Ref<ControlPanelCircleButton> b = o.GetComponent<ControlPanelCircleButton>();
             // The arrow must exist and start hidden, since it is shown by an arrow update during
             // a drag.
             return b && b->bg && b->insideCircle && b->outsideCircle && b->arrow && !b->arrow->IsActive();
         }},
        {ControlPanelQuadButton::templatePath,
         {"bg", "Text", "arrow"},
         [](SceneObject& o) {
             const Ref<ControlPanelQuadButton> b = o.GetComponent<ControlPanelQuadButton>();
             return b && b->bg && b->text && b->arrow;
         }},
        {ControlPanelSlider::templatePath,
         {"selectTog", "title", "slider", "value", "keyBtn", "keyBtn/mark"},
         [](SceneObject& o) {
             const Ref<ControlPanelSlider> s = o.GetComponent<ControlPanelSlider>();
             return s && s->title && s->slider && s->value && s->keyBtn && s->keyBtn->circelBackground &&
                    s->keyBtn->textField && s->selectTog;
         }},
    };
    for (const Case& c : cases) {
        const Ref<SceneObject> root = Resources::Instantiate(c.path, Root());
        EXPECT_TRUE(c.carries(*root)) << c.path;
        for (const std::string_view child : c.children)
            EXPECT_TRUE(root->GetTransform().Find(child)) << c.path << " has no child " << child;
    }
}

}  // namespace
}  // namespace KuvoLab
