/*
 * Builds one page from many of the kit's widgets, draws it on a landscape and a portrait screen,
 * and works through it as a user would. The single test picks on the board, types into the picker,
 * scrolls the row to its end, taps its last button and posts a tip, then compares pixels of the
 * finished screen with the picked colour. The steps share one page, so the board's pick at the
 * start decides what the swatch must show at the end.
 */
#include "core/events/ui_event.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/scroll_view.h"
#include "platform/canvas/text.h"
#include "platform/canvas/text_input.h"
#include "platform/graphics/gpu.h"
#include "platform/graphics/render_target.h"
#include "support/graphics_test.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/colour/hsv_color_board.h"
#include "ui/widgets/colour/kuvo_color_picker.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/composites/text_widgets.h"
#include "ui/widgets/helpers/kuvo_ui_utils.h"
#include "ui/widgets/list_rows/command_feed_back.h"
#include "ui/widgets/rows/button_group.h"
#include "ui/widgets/widget_test.h"

namespace KuvoLab {
namespace {

ButtonParams Record(std::string name, ButtonType type = ButtonType::SingleButton, std::string key = {}) {
    ButtonParams parms;
    parms.name = std::move(name);
    parms.type = type;
    // A single button starts enabled; the toggles start unselected.
    parms.beginState = type == ButtonType::SingleButton ? ButtonState::Enable : ButtonState::UnSelected;
    parms.newEvent = std::move(key);
    // Taken from the record because the argument has been moved from. A tap's event then carries
    // the button's own name, which tells the test which button was hit.
    parms.eventParms = parms.name;
    return parms;
}

/// The kit's composed widgets on the editor's canvas, drawn: a long row of composites that scrolls, a colour board and
/// the RGBA picker, and the feedback line.
class ComposedPage : public WidgetTestOf<DrawingEngineTest>, public testing::WithParamInterface<Vec2Int> {
protected:
    // The screen takes its size from the test parameter.
    ComposedPage() : WidgetTestOf(GetParam()) {
        layer = UseEditorLayers();
        RunFrames(3);  // The editor's canvas takes up the screen's orientation.
        const bool landscape = GetParam().x > GetParam().y;

        // The feedback line lies over the views, where tips go.
        const Ref<SceneObject> feedback = Resources::Instantiate("Prefab/UIPrefabs/CommandFeedBack",
                                                                 LayerModel::Instance().GetLayer(KVUILayer::TIPS));
        line = feedback->GetComponent<CommandFeedBack>();

        const std::vector<ButtonParams> modes{Record("前", ButtonType::GroupToggle2),
                                              Record("后", ButtonType::GroupToggle2),
                                              Record("左", ButtonType::GroupToggle2)};
        const std::vector<ButtonParams> align{Record("上"), Record("中"), Record("下")};
        // Forty buttons make the row wider than either screen, and they alone post "PAGE_TAP".
        std::vector<ButtonParams> many;
        for (int i = 1; i <= 40; ++i)
            many.push_back(Record("项" + std::to_string(i), ButtonType::SingleButton, "PAGE_TAP"));
        // The long group must stay last: the test takes the row's last widget and that widget's
        // last button as the end of the row.
        const std::vector<Ref<BaseButtonCombine>> widgets{
            KuvoUiUtils::AddColorBtns("环境光", "PAGE_COLOUR", {1, 0.55f, 0.1f, 1}),
            GroupButton::Create("视角", modes),
            TripleButton::Create("对齐", 0, align),
            BindingButton::Create(0, Record("绑定"), Record("解绑"), "角色一号"),
            TextField::Create("说明文字"),
            InputArea::Create("50", "PAGE_INPUT", 0),
            ManyButton::Create(many, 0),
        };
        row = ButtonGroup::Create(layer, widgets, 0);
        RectTransform& rowRect = row->GetRect();
        // Anchored and pivoted at the top left, so the row starts at the left edge and runs out of
        // the screen on the right.
        rowRect.SetAnchors({0, 1});
        rowRect.SetPivot({0, 1});
        rowRect.SetAnchoredPosition({0, -20});
        row->RefeshSelf();

        const Ref<RectTransform> area = RectTransform::Create("BoardArea", layer);
        // In landscape the board has the right two thirds, in portrait the full width above the
        // lowest 30 percent. The top tenth is left to the row and the rest to the picker.
        area->SetAnchors(landscape ? Vec2{0.33f, 0} : Vec2{0, 0.3f}, {1, 0.9f});
        // With no size of its own, the area is exactly the part between its anchors.
        area->SetSizeDelta({0, 0});
        board = HSVColorBoard::Create(area->GetTransform(), {0.2f, 0.5f, 0.9f, 1}, true);

        picker = ColorUiTools::KuvoColorPickerView::SetShow([this](Color c) { picked.push_back(c); });
        RectTransform& pickerRect = *picker->rect;
        // Bottom left corner in landscape, bottom centre in portrait, 24 units from the edge.
        pickerRect.SetAnchors(landscape ? Vec2{0, 0} : Vec2{0.5f, 0});
        pickerRect.SetPivot(landscape ? Vec2{0, 0} : Vec2{0.5f, 0});
        pickerRect.SetAnchoredPosition(landscape ? Vec2{24, 24} : Vec2{0, 24});
        RunFrames();
    }

    Image Shot() {
        // Draws the latest state first, so that the picture holds what the test has just changed.
        RunFrames();
        return Gpu::ScreenTarget()->Read();
    }

    // Turns a place measured from the area's bottom left into a screen point, through the area's
    // transform because this canvas is scaled.
    static Vec2 InArea(const Component& area, Vec2 local) {
        const RectTransform& rect = *area.GetObject().GetComponent<RectTransform>();
        const Vec2 at = rect.LocalRect().Min() + local;
        const Vec3 screen = rect.GetTransform().TransformPoint({at.x, at.y, 0});
        return {screen.x, screen.y};
    }

    Ref<Transform> layer;
    Ref<CommandFeedBack> line;
    Ref<ButtonGroup> row;
    Ref<HSVColorBoard> board;
    Ref<ColorUiTools::KuvoColorPickerView> picker;
    std::vector<Color> picked;
};

TEST_P(ComposedPage, ABoardPickedAtAPointThePickerAndARowThatScrollsUnderTappableButtons) {
    // The board, picked in the middle of its field: the strips and the swatch show the colour that it posts.
    Tap(InArea(*board->colorSelecterSV, {352, 400}));
    // The tap sets s = 352 / 704 = 0.5 and v = 400 / 504, about 0.79. The hue stays that of the
    // start colour.
    const Color chosen = HsvToRgb(board->h, 0.5f, 400 / 504.0f);
    EXPECT_NEAR(board->s, 0.5f, 1e-3f);

    // The picker, typed into: its hexadecimal field follows.
    const Ref<ColorUiTools::KuvoColorPicker> colours = picker->colorPicker;
    colours->m_rValue->BeginEdit();
    colours->m_rValue->SetText("200");
    colours->m_rValue->EndEdit();
    // 200 is C8; the other channels keep the full value of a fresh picker.
    EXPECT_EQ(colours->m_hexColor->GetText(), "C8FFFFFF");
    ASSERT_FALSE(picked.empty());

    // The row is longer than the screen: dragged to its end, its last button is still tapped.
    const Ref<ManyButton> many = row->combinesList->back().As<ManyButton>();
    const Ref<CommonButton> last = many->buttons.back();
    // A copy of where the row's first widget stands before any scrolling, compared again
    // afterwards.
    const Rect first = row->combinesList->front()->GetObject().GetComponent<RectTransform>()->WorldRect();
    // Without this overhang the scrolling below would prove nothing.
    ASSERT_GT(last->GetRect()->WorldRect().Max().x, GetParam().x);
    const Vec2 start{GetParam().x * 0.8f, row->GetRect().WorldRect().Center().y};
    // Each flick drags 12 * 50 = 600 pixels to the left. Starting at 0.8 of the width, it ends at
    // 424 on the wide screen and at 40 on the narrow one, so it stays on the screen. The limit of
    // eight keeps a row that does not move from looping for ever.
    for (int flick = 0; flick < 8 && last->GetRect()->WorldRect().Max().x > GetParam().x; ++flick) {
        Touch(TouchPhase::Began, start);
        for (int step = 1; step <= 12; ++step) Touch(TouchPhase::Moved, start - Vec2{50.0f * step, 0});
        Touch(TouchPhase::Ended, start - Vec2{600, 0});
        // Lets the row move on after the release before its end is measured again.
        RunFrames(90);
    }
    // One pixel of slack for rounding.
    ASSERT_LT(last->GetRect()->WorldRect().Max().x, GetParam().x + 1);
    EXPECT_LT(row->combinesList->front()->GetObject().GetComponent<RectTransform>()->WorldRect().x, first.x - 100);
    // Recorded only from here, so a tap set off by the drags would not be counted.
    const Recorder<bool, std::any> taps(EventKey<bool, std::any>{"PAGE_TAP"});
    Tap(CentreOf(last->GetObject()));
    ASSERT_EQ(taps.posts->size(), 1u);
    EXPECT_EQ(std::any_cast<std::string>(std::get<1>(taps.posts->front())), "项40");

    // Posted before the shot, whose frames then draw the line with its text.
    EventManager::Post(UIEvent::SHOW_TIPS, std::string("已选择颜色"));
    const Image shot = Shot();
    // The size in the name keeps the two screens' pictures apart.
    SavePicture(fmt::format("composed_page_{}x{}", GetParam().x, GetParam().y), shot);

    // The field beside the marker shows the colours that its picks give, and the swatch strip the colour posted.
    const Vec2 beside = InArea(*board->colorSelecterSV, {392, 400});
    const Color32 field = shot.At(static_cast<int>(beside.x), static_cast<int>(beside.y));
    EXPECT_LE(Difference(field, ToColor32(HsvToRgb(board->h, 392 / 699.0f, 400 / 499.0f))), 8) << "field";
    const Rect mix = board->mixImage->GetRect().WorldRect();
    const Color32 swatch = shot.At(static_cast<int>(mix.Center().x), static_cast<int>(mix.Center().y));
    // The centre of the swatch is one flat colour, so the tolerance is tighter than in the field's
    // gradient.
    EXPECT_LE(Difference(swatch, ToColor32(chosen)), 6) << "swatch";
    EXPECT_EQ(line->commandField->GetText(), "已选择颜色");
}

INSTANTIATE_TEST_SUITE_P(Screens, ComposedPage, testing::Values(Vec2Int{1280, 800}, Vec2Int{800, 1280}),
                         [](const auto& info) { return fmt::format("{}x{}", info.param.x, info.param.y); });

}  // namespace
}  // namespace KuvoLab
