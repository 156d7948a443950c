/*
 * Exercises the static colour, digest and filter helpers, and ends with a rendered view whose
 * coloured pixels are counted before and after a filter. A filter travels from a catalogue text to
 * a category, from there to a key, and from the key to a profile that is put on the scene's
 * volumes. Errors pile up until TakeErrors collects them, so its calls must directly follow the
 * action whose messages they check.
 */
#include "common/tools/color_tools.h"
#include "common/tools/data_tools.h"
#include "common/tools/filter_tools.h"
#include "core/world/ring.h"
#include "platform/assets/resources.h"
#include "platform/graphics/gpu.h"
#include "platform/post/volume.h"
#include "support/graphics_test.h"
#include "support/scene_test.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using ColourTools = EngineTest;

testing::Matcher<Color> IsColor(float r, float g, float b, float a) {
    return testing::AllOf(
        testing::Field(&Color::r, testing::FloatEq(r)), testing::Field(&Color::g, testing::FloatEq(g)),
        testing::Field(&Color::b, testing::FloatEq(b)), testing::Field(&Color::a, testing::FloatEq(a)));
}

TEST_F(ColourTools, HexTextReadsAsRgbAndBadTextAsTransparentBlack) {
    for (const char* text : {"FF8000", "ff8000", "  FF8000 \t"}) {
        EXPECT_THAT(ColorTools::ConvertHexToColor(text), IsColor(1, 128 / 255.0f, 0, 1)) << text;
    }
    EXPECT_THAT(ColorTools::ConvertHexToColor("FFFF0000"), IsColor(1, 0, 0, 1)) << "the top byte is ignored";
    EXPECT_THAT(ColorTools::ConvertHexToColor(""), IsColor(0, 0, 0, 0));
    EXPECT_THAT(TakeErrors(), testing::IsEmpty());

    // Prefixes are not stripped, G is no hex digit, and nine digits are more than a 32-bit value
    // holds.
    for (const char* text : {"#FF8000", "0xFF8000", "FF80G0", "123456789"}) {
        EXPECT_THAT(ColorTools::ConvertHexToColor(text), IsColor(0, 0, 0, 0)) << text;
        EXPECT_THAT(TakeErrors(), ElementsAre(text));
    }
}

TEST_F(ColourTools, DigestsKeepTheirTwoServerForms) {
    // The text overload keeps only the middle eight of the sixteen bytes, 3c to 7d, in capitals.
    // The byte overload uses all sixteen, but 01 comes out as 1, which leaves 31 characters.
    EXPECT_EQ(DataTools::GetMD5(std::string_view("abc")), "3CD24FB0D6963F7D");
    // 90 01 50 98 3c d2 4f b0 d6 96 3f 7d 28 e1 7f 72: each byte without its leading zero.
    EXPECT_EQ(DataTools::GetMD5(AsBytes("abc")), "90150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(DataTools::BytesToString(DataTools::StringToBytes("模型")), "模型");
    const std::map<int, std::string> dict{{2, "b"}, {1, "a"}};
    EXPECT_THAT(DataTools::ParseDictToList(dict), ElementsAre("a", "b"));
}

TEST_F(ColourTools, TheCatalogueListsEachCategorysFiltersWithFullKeys) {
    const std::vector<FilterTile> titles = FilterTools::GetFilterTitle();
    ASSERT_EQ(titles.size(), 7u);
    EXPECT_EQ(titles.front(), FilterTile("千禧", "00s"));
    EXPECT_EQ(titles.back(), FilterTile("黑白", "Black_white"));
    for (const FilterTile& title : titles) {
        const auto filters = FilterTools::GetFilterNameList(title);
        ASSERT_TRUE(filters && !filters->empty()) << title.key;
        // Every filter that the menu offers has its look.
        for (const FilterTile& filter : *filters) {
            EXPECT_TRUE(filter.key.starts_with(title.key + "/"));
            EXPECT_TRUE(Resources::Load<VolumeProfile>("kuvo3/filter/Post/" + filter.key)) << filter.key;
        }
    }
    EXPECT_THAT(*FilterTools::GetFilterNameList({"千禧", "00s"}),
                ElementsAre(FilterTile("闪光灯", "00s/Flash"), FilterTile("糖果", "00s/Candy")));
    EXPECT_EQ(FilterTools::GetFilterNameList({"?", "Neon"}), std::nullopt);
}

TEST_F(ColourTools, ACatalogueWithoutCategoriesIsReadOnceAndABrokenOneReportedOnce) {
    struct Case {
        std::string text;
        size_t errors;
    };
    for (const Case& c : {Case{R"({"00s": [{"displayName": "闪光灯")", 1}, Case{R"([{"00s": []}])", 0}}) {
        // The source may be kept beyond the loop body, so it shares ownership of the counter and
        // owns its text instead of pointing into the loop's list.
        const auto reads = std::make_shared<int>(0);
        FilterTools::SetCatalogueSource([reads, text = c.text] {
            ++*reads;
            return std::optional<std::string>(text);
        });
        // The menu asks again each time it opens.
        for (int opened = 0; opened < 3; ++opened)
            EXPECT_EQ(FilterTools::GetFilterNameList({"千禧", "00s"}), std::nullopt) << c.text;
        // A failed read is remembered like a good one. Setting a new source drops that memory, or
        // the second case would count 0 reads.
        EXPECT_EQ(*reads, 1) << c.text;
        EXPECT_EQ(TakeErrors().size(), c.errors) << c.text;
    }
}

TEST_F(ColourTools, AFilterGivesEveryVolumeOfTheSceneItsOwnCopyOfTheLook) {
    const Ref<Volume> a = Ring::Get().AddGoComponent<Volume>(Ring::Get().AddGoEntity(SceneObject::Create("a")));
    const Ref<Volume> b = Ring::Get().AddGoComponent<Volume>(Ring::Get().AddGoEntity(SceneObject::Create("b")));
    FilterTools::ChangeFilter({"闪光灯", "00s/Flash"});
    const Shared<VolumeProfile> stored = Resources::Load<VolumeProfile>("kuvo3/filter/Post/00s/Flash");
    ASSERT_TRUE(a->profile);
    // One copy serves both volumes: it is a different object from the stored profile but has the
    // same fingerprint.
    EXPECT_EQ(a->profile, b->profile);
    EXPECT_NE(a->profile, stored) << "the sliders would change the stored look";
    EXPECT_EQ(a->profile->Fingerprint(), stored->Fingerprint());

    const Shared<VolumeProfile> before = a->profile;
    FilterTools::ChangeFilter({"霓虹", "00s/Neon"});
    EXPECT_THAT(TakeErrors(), ElementsAre("找不到滤镜 : 霓虹 ==> kuvo3/filter/Post/00s/Neon"));
    EXPECT_EQ(a->profile, before);
}

using FilteredView = DrawingSceneTest;

TEST_F(FilteredView, ABlackAndWhiteFilterTakesTheColourOutOfTheView) {
    AddProp("pro_box");
    RunFrames(3);
    const Image before = Gpu::ScreenTarget()->Read();
    SavePicture("filter_before", before);
    const auto colourful = [](const Image& image) {
        // A pixel counts when its strongest and weakest channels differ by more than 12: (120,
        // 110, 100) differs by 20 and counts, (100, 100, 105) does not.
        return std::ranges::count_if(image.pixels, [](Color32 c) {
            return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 12;
        });
    };
    ASSERT_GT(colourful(before), 1000) << "the box is a warm grey";

    FilterTools::ChangeFilter({"黑白", "Black_white/Noir"});
    RunFrames(3);
    const Image after = Gpu::ScreenTarget()->Read();
    SavePicture("filter_noir", after);
    // With 1,001 coloured pixels before, the integer division gives 50, so at most 49 may remain.
    EXPECT_LT(colourful(after), colourful(before) / 20);
}

}  // namespace
}  // namespace Kuvo3
