/*
 * Instantiates the widget templates by path and checks that their components are present and refer
 * to the right child objects. The paths and names in a template are a contract with the code that
 * uses it, so a renamed child or a wrongly connected reference shows up here rather than in a
 * widget that looks or reacts wrongly. The last test follows menu labels through the icon table to
 * glyphs of the icon font, and checks how unknown names are answered.
 */
#include "platform/canvas/button.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/scroll_view.h"
#include "platform/text/font.h"
#include "platform/text/utf8.h"
#include "ui/widgets/buttons/common_slider.h"
#include "ui/widgets/kit_test.h"
#include "ui/widgets/style/icons.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {
namespace {

using WidgetTemplates = KitTest;

/// The object at `path` below a template's root; a missing one fails, naming the template and the child.
Ref<SceneObject> Child(std::string_view templatePath, SceneObject& root, std::string_view path) {
    const Ref<Transform> child = root.GetTransform().Find(path);
    EXPECT_TRUE(child) << templatePath << " has no child " << path;
    return child ? Ref(child->GetObject()) : nullptr;
}

TEST_F(WidgetTemplates, AButtonViewHoldsEveryPartOfItsLook) {
    constexpr std::string_view kPath = "Prefab/UIPrefabs/ButtonView";
    const Ref<SceneObject> root = Resources::Instantiate(kPath, Root());
    const Ref<CommonButton> button = root->GetComponent<CommonButton>();
    const Ref<BaseButtonView> view = root->GetComponent<BaseButtonView>();
    ASSERT_TRUE(button && view);
    EXPECT_EQ(button->view, view);
    EXPECT_THAT(view->rect->Size(), IsNear(Vec2{81.56f, 81.56f}));

    // Each path is paired with the reference that the view holds. Comparing the two objects
    // catches a reference to the wrong child, which a check for null alone would let through.
    const std::pair<std::string_view, Ref<Component>> parts[] = {
        {"Background", view->background},
        {"Hover", view->hover},
        {"Image", view->image},
        {"Icon", view->icon},
        {"Text", view->text},
        {"InputField", view->inputField},
        {"Hint", view->hint},
        {"InputField/InputText", view->inputField->label},
        {"Circel", view->circel->GetTransform()},
        {"Circel/CircelBackground", view->circelBackground},
        {"Circel/CircelImage", view->circelImage},
    };
    for (const auto& [path, part] : parts) {
        const Ref<SceneObject> child = Child(kPath, *root, path);
        ASSERT_TRUE(part) << path;
        EXPECT_EQ(child, Ref(part->GetObject())) << path;
    }
    EXPECT_EQ(view->icon->fontFamily, Icons::FontFamily());
    EXPECT_FALSE(view->inputField->GetObject().IsActive()) << "a button's input must not take its taps";
    // The hover picture covers the button, and one that caught the pointer would take the taps
    // meant for it.
    EXPECT_FALSE(view->hover->catchesPointer);
}

TEST_F(WidgetTemplates, ARowScrollsItsContentBehindAViewport) {
    constexpr std::string_view kPath = "Prefab/UIPrefabs/ButtonGroup";
    const Ref<SceneObject> root = Resources::Instantiate(kPath, Root());
    const Ref<ButtonGroup> row = root->GetComponent<ButtonGroup>();
    ASSERT_TRUE(row);
    ASSERT_TRUE(row->scrollRect && row->grid && row->group && row->content);
    EXPECT_EQ(row->grid->sortType, ButtonGrid::SortType::Horizontal);
    EXPECT_THAT(row->grid->moveDir, IsNear(Vec3{1, 0, 0}));
    // Scrolling starts switched off and is turned on by a row that finds itself too long. The flag
    // isScrollAble has to start as true, as checked at the end, because a row whose flag is false
    // stays unscrolled.
    EXPECT_FALSE(row->scrollRect->IsEnabled());
    EXPECT_FALSE(row->scrollRect->vertical);
    EXPECT_EQ(Child(kPath, *root, "Viewport"), Ref(row->scrollRect->viewport->GetObject()));
    // The mask cuts off the buttons that reach beyond the viewport.
    EXPECT_TRUE(row->scrollRect->viewport->GetComponent<RectMask>());
    EXPECT_EQ(Child(kPath, *root, "Viewport/Content"), Ref(row->content->GetObject()));
    // The marks at the ends come after the content, so that they are drawn over it, and show only once the row knows
    // that it has more to show.
    for (const Ref<RowScrollCue>& cue : {row->moreBefore, row->moreAfter}) {
        ASSERT_TRUE(cue);
        EXPECT_FALSE(cue->GetObject().IsActive());
        EXPECT_FALSE(cue->GetComponent<RawImage>()->catchesPointer) << "a tap goes through to the button beneath";
    }
    EXPECT_EQ(Child(kPath, *root, "Viewport/MoreBefore"), Ref(row->moreBefore->GetObject()));
    EXPECT_EQ(Child(kPath, *root, "Viewport/MoreAfter"), Ref(row->moreAfter->GetObject()));
    // The sign tells the two marks apart: negative looks towards the start of the row, positive
    // towards its end.
    EXPECT_LT(row->moreBefore->direction, 0);
    EXPECT_GT(row->moreAfter->direction, 0);
    EXPECT_TRUE(row->isScrollAble);
}

TEST_F(WidgetTemplates, BadgesAndTheSliderHaveTheirParts) {
    for (const std::string_view path : {"UI/ResStateiOS", "UI/ResStateAndroid", "UI/ResStateBoth"}) {
        const Ref<SceneObject> root = Resources::Instantiate(path, Root());
        EXPECT_TRUE(root->GetComponent<RawImage>()) << path;
        const Ref<SceneObject> icon = Child(path, *root, "Icon");
        // Fatal, since the lines below read the text component of this child.
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->GetComponent<Text>()->fontFamily, Icons::FontFamily()) << path;
        EXPECT_FALSE(icon->GetComponent<Text>()->GetText().empty()) << path;
    }

    constexpr std::string_view kSlider = "Prefab/UIPrefabs/CommonSlider";
    const Ref<SceneObject> slider = Resources::Instantiate(kSlider, Root());
    const Ref<CommonSlider> component = slider->GetComponent<CommonSlider>();
    ASSERT_TRUE(component);
    EXPECT_EQ(Child(kSlider, *slider, "Circle"), component->circle);
    // Called for the check inside Child; no field of the slider is compared with the track.
    Child(kSlider, *slider, "Track");
    EXPECT_FLOAT_EQ(component->maxPosX, 192.94f);
    EXPECT_GE(slider->GetComponent<RectTransform>()->Size().y, 44);
}

TEST_F(WidgetTemplates, MenuLabelsNameIconsOfTheFont) {
    // Every label that names an icon must name one the table has, and the font must hold its glyph.
    const std::string_view labels[] = {"退出工具", "总览",     "时间线",   "图层",     "大纲",     "通道盒",
                                       "保存读取", "切换2D",   "显示UI",   "关闭UI",   "关闭浮动", "显示浮动",
                                       "新建重启", "添加模板", "添加角色", "添加道具", "添加场景", "添加面片",
                                       "摄像机",   "灯光",     "全局着色", "辅助工具", "偏好设置", "额外功能"};
    for (const std::string_view label : labels) {
        // A label leads to an icon name and the name to a glyph. Both steps can come back empty,
        // so each is asserted before it is dereferenced, and the message names the label that
        // failed.
        const std::optional<std::string_view> icon = Icons::ForLabel(label);
        ASSERT_TRUE(icon) << label;
        const std::optional<std::string> glyph = Icons::Glyph(*icon);
        ASSERT_TRUE(glyph) << label << " names " << *icon;
        // The icons are square: a box for a missing glyph, or another font's, would be narrower.
        EXPECT_FLOAT_EQ(Font::Family(std::string(Icons::FontFamily())).Advance(ToCodePoints(*glyph).front()), 1)
            << label;
    }
    // The label of a spacer has no icon. An unknown label or icon name gives an empty result in a
    // lookup, but adding an icon by an unknown name throws.
    EXPECT_FALSE(Icons::ForLabel("."));
    EXPECT_FALSE(Icons::Glyph("no such icon"));
    EXPECT_THROW(Style::AddIcon(canvas->GetObject(), "no such icon"), Error);

    const Ref<CommonButton> button = CommonButton::Create(Root(), Params("保存读取", ButtonType::SingleButton));
    // The whole path once more, through a real button: 保存读取 leads to the icon named save, whose
    // glyph becomes the icon's text. The label keeps its own text beside it.
    EXPECT_EQ(button->view->icon->GetText(), Icons::Glyph("save"));
    EXPECT_TRUE(button->view->icon->IsEnabled());
    EXPECT_EQ(button->view->text->GetText(), "保存读取");
}

}  // namespace
}  // namespace KuvoLab
