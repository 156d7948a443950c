#include "ui/widgets/helpers/unicode_inline_text.h"

#include "ui/widgets/widget_test.h"

namespace KuvoLab {
namespace {

TEST(UnicodeEscapes, AnEscapeTakesExactlyFourHexDigits) {
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {R"(\u4e2d)", "中"},
        {R"(\u4e2db)", "中b"},  // The fifth character is text, not a digit of the code.
        {R"(a\u4E2D\u6587z)", "a中文z"},
        {R"(\ud83d\ude00)", "😀"},  // A surrogate pair is one character.
        {R"(\u12)", R"(\u12)"},    // Too short: left as it is.
        {R"(\user)", R"(\user)"},
        {"plain", "plain"},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeUnicodeEscapes(c.text), c.shown) << c.text;
}

class InlineText : public WidgetTest {};

/// Counts the builds of its mesh.
class CountedInlineText : public UnicodeInlineText {
public:
    int builds = 0;

protected:
    void BuildMesh(platform::GraphicMesh& mesh) override {
        ++builds;
        UnicodeInlineText::BuildMesh(mesh);
    }
};

TEST_F(InlineText, DrawsTheDecodedCharactersWhileItsTextKeepsTheEscapes) {
    const Ref<RectTransform> rect = RectTransform::Create("Label", canvas->GetTransform());
    rect->SetSizeDelta({300, 60});
    const Ref<CountedInlineText> label = rect->GetObject().AddComponent<CountedInlineText>();
    label->fontSize = 24;
    label->SetText(R"(\u4e2db)");
    const size_t glyphQuads = label->CurrentMesh(1).vertices.size() / 4;
    EXPECT_EQ(glyphQuads, 2u);
    EXPECT_EQ(label->GetText(), R"(\u4e2db)");

    // The swap inside the build asks for no second build; a change of the text outside one still does.
    EXPECT_EQ(label->builds, 1);
    label->CurrentMesh(1);
    EXPECT_EQ(label->builds, 1);
    label->SetText(R"(\u4e2d\u6587\u5b57)");
    EXPECT_EQ(label->CurrentMesh(1).vertices.size() / 4, 3u);
    EXPECT_EQ(label->builds, 2);

    // A layout sizes it for what it draws.
    const Ref<Text> plain = RectTransform::Create("Plain", canvas->GetTransform())->GetObject().AddComponent<Text>();
    plain->fontSize = 24;
    plain->SetText("中文字");
    ASSERT_TRUE(plain->PreferredSize(0));
    EXPECT_FLOAT_EQ(*label->PreferredSize(0), *plain->PreferredSize(0));
    EXPECT_EQ(label->GetText(), R"(\u4e2d\u6587\u5b57)");
}

}  // namespace
}  // namespace KuvoLab
