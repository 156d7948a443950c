// The channel box's templates and the transform box's: each carries its component on its root and the fields that the
// code reads; a missing one fails with the template's path and the field's name.

#include "ui/panels/channel_box/channel_box_test.h"
#include "ui/widgets/rows/button_group.h"

namespace Kuvo3 {
namespace {

// Instantiates the channel box's templates one at a time and checks that the references the code
// uses are set, without opening the box. Each test calls Make for the root component, stops if it
// is missing, then passes every field's presence through ExpectField, so one run can report
// several missing fields of a template. ExpectArea applies the same check to a scrolling area and
// its groups. The last test needs no fixture, as it calls the static ShortName directly.
class ChannelBoxTemplates : public ChannelBoxTest {
protected:
    // The failure here is non-fatal because gtest's ASSERT macros work only in functions that
    // return void. An empty Ref can therefore come back, and each caller asserts on it before
    // reading any field.
    template <class Root>
    static Ref<Root> Make(std::string_view path) {
        const Ref<SceneObject> object = Resources::Instantiate(path);
        const Ref<Root> root = object->GetComponent<Root>();
        EXPECT_TRUE(root) << path << " carries no " << TypeName<Root>() << " on its root";
        return root;
    }

    static void ExpectField(bool present, std::string_view path, std::string_view field) {
        EXPECT_TRUE(present) << path << " lacks " << field;
    }

    static void ExpectArea(const ChannelBoxAreaBase* area, std::string_view path, std::string_view name) {
        ExpectField(area, path, name);
        // ExpectField records the failure but does not stop the test, so this return keeps a null
        // area from being dereferenced below.
        if (!area) return;
        const std::string prefix(name);
        ExpectField(bool(area->content), path, prefix + ".content");
        ExpectField(bool(area->scrollRect), path, prefix + ".scrollRect");
        // The limit area is held only to its content and scroll rect, not to the left and top
        // groups.
        if (name == "limitArea") return;
        ExpectField(area->leftGroup && area->leftGroup->content, path, prefix + ".leftGroup");
        ExpectField(area->topGroup && area->topGroup->content, path, prefix + ".topGroup");
    }
};

TEST_F(ChannelBoxTemplates, TheWindowCarriesItsThreeAreasAndTheLimitArea) {
    constexpr std::string_view path = ChannelBoxView::templatePath;
    const Ref<ChannelBoxView> view = Make<ChannelBoxView>(path);
    ASSERT_TRUE(view);
    ExpectField(bool(view->rect), path, "rect");
    ExpectArea(view->mainArea.Get(), path, "mainArea");
    ExpectArea(view->displayLayerArea.Get(), path, "displayLayerArea");
    ExpectArea(view->animationLayerArea.Get(), path, "animationLayerArea");
    ASSERT_TRUE(view->mainArea);
    ExpectArea(view->mainArea->limitArea.Get(), path, "limitArea");
    // The limit area must start hidden. A missing one passes here, since the line above has
    // already reported it.
    EXPECT_FALSE(view->mainArea->limitArea && view->mainArea->limitArea->GetObject().IsActive());
}

TEST_F(ChannelBoxTemplates, EachRowCarriesItsCells) {
    {
        constexpr std::string_view path = ChannelBoxButtonCombine::templatePath;
        const Ref<ChannelBoxButtonCombine> row = Make<ChannelBoxButtonCombine>(path);
        ASSERT_TRUE(row);
        ExpectField(row->btn && row->btn->inputField, path, "btn");
        ExpectField(row->tips && row->tips->text, path, "tips");
        ExpectField(row->toggle && row->toggle->bg && row->toggle->text, path, "toggle");
        ExpectField(row->value && row->value->bg && row->value->inputField, path, "value");
        EXPECT_FALSE(row->btn && row->btn->GetObject().IsActive()) << "the multi-input button shows at first";
    }
    {
        constexpr std::string_view path = ChannelBoxButtonLimitButtons::templatePath;
        const Ref<ChannelBoxButtonLimitButtons> row = Make<ChannelBoxButtonLimitButtons>(path);
        ASSERT_TRUE(row);
        ExpectField(bool(row->text), path, "text");
        ExpectField(row->max && row->min, path, "max, min");
        // The first element names std::pair so that the list's type can be deduced; the two braced
        // elements after it convert to that type.
        for (const auto& [cell, name] :
             {std::pair{row->value, "value"}, {row->maxValue, "maxValue"}, {row->minValue, "minValue"}}) {
            ExpectField(cell && cell->inputField && cell->bg, path, name);
        }
    }
    {
        constexpr std::string_view path = ChannelBoxDisplayLayerButtons::templatePath;
        const Ref<ChannelBoxDisplayLayerButtons> row = Make<ChannelBoxDisplayLayerButtons>(path);
        ASSERT_TRUE(row);
        ExpectField(row->nameToggle && row->lockToggle && row->showToggle, path, "nameToggle, lockToggle, showToggle");
        ExpectField(bool(row->borderBtn), path, "borderBtn");
        // The border cell's text is its only state, and flips only from one of its two texts.
        if (row->borderBtn) {
            EXPECT_EQ(row->borderBtn->GetName(), "着色");
        }
    }
}

}  // namespace
}  // namespace Kuvo3

namespace Kuvo3 {
namespace {

TEST(ChannelBoxName, DropsTheMarksOfCopiesAndParentsAndKeepsTheEndOfALongName) {
    // Marks go before the length is measured: "chair(Clone)(Clone)_parent" has 26 characters yet
    // shows whole as "chair". A name of 20 characters stays as it is, while a longer one becomes
    // three dots and its last 16. Length counts characters, not bytes, as the 21-character Chinese
    // name loses just its first five.
    const std::pair<std::string, std::string> cases[] = {
        {"pro_box_parent", "pro_box"},
        {"chair(Clone)(Clone)_parent", "chair"},
        {"abcdefghijklmnopqrst", "abcdefghijklmnopqrst"},
        {"abcdefghijklmnopqrstuvwxy", "...jklmnopqrstuvwxy"},
        {"一二三四五六七八九十一二三四五六七八九十一", "...六七八九十一二三四五六七八九十一"},
    };
    for (const auto& [name, shown] : cases) EXPECT_EQ(KuvoLab::ChannelBoxMainArea::ShortName(name), shown) << name;
}

}  // namespace
}  // namespace Kuvo3
