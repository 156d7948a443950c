// The curve editor's templates and small widgets: rows' names and colours, the curve mesh and the handles' angle.

#include "platform/canvas/text.h"
#include "ui/timeline/curve/curve_test.h"
#include "ui/timeline/timeline_view.h"

namespace Kuvo3 {
namespace {

using namespace KuvoLab;

// Works below the level of the editor: deriving from CoordinatorTest rather than CurveTest gives
// it no prop and no open curve editor. The tests instantiate templates one at a time or call the
// static helpers and mesh functions directly, so a failure points at one widget.
class CurveWidgets : public CoordinatorTest {
protected:
    CurveWidgets() { TakeErrors(); }

    /// The template's root carries `Root`, and each named descendant exists.
    template <class Root>
    static Ref<Root> Contract(std::string_view path, std::initializer_list<const char*> children) {
        // Children are looked up by path from the template's root, so renaming or moving a node on
        // the way breaks the lookup. These checks don't stop the test: a missing component comes
        // back as null, and the caller must test the result before using it.
        const Ref<SceneObject> object = Resources::Instantiate(path);
        const Ref<Root> root = object->GetComponent<Root>();
        EXPECT_TRUE(root) << path << " carries no " << TypeName<Root>() << " on its root";
        for (const char* child : children) {
            EXPECT_TRUE(object->GetTransform().Find(child)) << path << " lacks " << child;
        }
        return root;
    }
};

TEST_F(CurveWidgets, EachTemplateCarriesItsComponentAndTheChildrenThatTheCodeReads) {
    const Ref<TimeLineCurve> curve = Contract<TimeLineCurve>(
        TimeLineCurve::templatePath, {"leftView/leftArea", "rightMain/rightArea", "rightMain/rightArea/center",
                                      "rightMain/rightArea/drawer", "bottomBtns", "bottomBtns2"});
    // Fatal, unlike the checks inside Contract, because the lines below dereference the curve.
    ASSERT_TRUE(curve);
    EXPECT_TRUE(curve->leftArea && curve->rightArea && curve->center && curve->rightMain && curve->scrollRect &&
                curve->drawer && curve->bottomBtns && curve->bottomBtns2 && curve->controller);
    // The grid rows are there straight after instantiation; nothing here has called Show or
    // Refresh.
    EXPECT_EQ(curve->curveRow.size(), 201u);
    // The plot neither glides nor overshoots: the frame a finger leaves under the playhead is the frame it gets.
    EXPECT_FALSE(curve->scrollRect->inertia);
    EXPECT_EQ(curve->scrollRect->edges, ScrollView::Edges::Hard);
    EXPECT_NEAR(curve->rightMain->Size().x, TimeLineCurve::originwidth, 1e-3);

    const Ref<TimeLineButton> row = Contract<TimeLineButton>(TimeLineButton::templatePath, {"text", "circel", "point"});
    EXPECT_TRUE(row && row->text && row->background && row->circelBackground && row->point);
    const Ref<TimeLineCurveElement> point =
        Contract<TimeLineCurveElement>(TimeLineCurveElement::templatePath, {"bg", "circel"});
    EXPECT_TRUE(point && point->bg && point->circel && point->rect);
    const Ref<TimeLineCurveController> handles = Contract<TimeLineCurveController>(
        TimeLineCurveController::templatePath, {"left/arm/leftCircel", "right/arm/rightCircel"});
    ASSERT_TRUE(handles);
    // Init runs before rightController is read. The controller must be the "right" node itself,
    // the parent of the arm, and not the grip at its end.
    handles->Init("key");
    EXPECT_EQ(handles->rightController.Get(), handles->GetTransform().Find("right").Get());
    const Ref<TimeLineCurveRow> gridRow = Contract<TimeLineCurveRow>(TimeLineCurveRow::templatePath, {"valueText"});
    EXPECT_TRUE(gridRow && gridRow->valueText && gridRow->image);
    const Ref<TimeLineCurveCol> column = Contract<TimeLineCurveCol>(TimeLineCurveCol::templatePath, {"valueText"});
    EXPECT_TRUE(column && column->valueText && column->image);
    const Ref<TimelineView> simple = Contract<TimelineView>(
        BaseView::TemplatePath("TimelineView"), {"timeline/content/0", "settings/0", "settings/4", "buttons/play"});
    EXPECT_TRUE(simple && simple->timeControl && simple->playToggle && simple->Key && simple->curFrameInput);
}

TEST_F(CurveWidgets, ARowIsLabelledAndColouredFromItsName) {
    // One row serves all the cases, so each Init must replace the label and colour left by the
    // case before. The white localRotation.x, for example, follows the blue localScale.z.
    const Ref<TimeLineButton> row = TimeLineButton::Create(nullptr, 0, "5%%root%%localPosition.x", "k", false, {});
    // The label comes from the part after the last "%%". A name with no translation is cut to its
    // last ten letters when it has 13, but stays whole at 12. Ending in ".x" is not enough for the
    // axis colour: localRotation.x stays white.
    const struct {
        const char* name;
        const char* label;
        Color color;
    } cases[] = {
        {"5%%root%%localPosition.x", "位移X", Color{1, 0, 37.0f / 255, 1}},
        {"5%%root%%localEulerAngles.y", "旋转Y", Color{83.0f / 255, 1, 1.0f / 255, 1}},
        {"5%%root%%localScale.z", "缩放Z", Color{0, 180.0f / 255, 1, 1}},
        {"5%%root%%localRotation.x", "四元数旋转X", kWhite},
        {"5%%root%%hand_little", "无名指", kWhite},
        {"5%%root%%light_shaodw_color_r", "颜色R", kWhite},
        {"5%%root%%path_value", "path_value", kWhite},
        {"5%%Hips_parent(Clone)", "Hips", kWhite},
        {"5%%abcdefghijklm", "defghijklm", kWhite},
        {"5%%abcdefghijkl", "abcdefghijkl", kWhite},
        {"5%%位移X", "位移X", Color{1, 0, 37.0f / 255, 1}},
    };
    for (const auto& c : cases) {
        row->Init(0, c.name, "k", false, {});
        EXPECT_EQ(row->text->GetText(), c.label) << c.name;
        EXPECT_EQ(row->text->color, c.color) << c.name;
    }
    // The fourth argument of Init decides this: it was false in every call so far, and the next
    // call passes true.
    EXPECT_FALSE(row->circel->IsActive());
    row->Init(1, "5%%root", "k", true, {});
    EXPECT_TRUE(row->circel->IsActive());
    EXPECT_EQ(TimeLineCurve::GetColorByChannel("localScale.y"), (Color{83.0f / 255, 1, 1.0f / 255, 1}));
    EXPECT_EQ(TimeLineCurve::GetColorByChannel(""), kWhite);
}

TEST_F(CurveWidgets, TheMeshDrawsStepsLinesAndCurvesAndNeverRunsOutOfPieces) {
    // The frame is taken from x, so a key at x 50 is frame 50. The last two values leave the key
    // unlocked and shown.
    const auto key = [](float x, float y, float value, float in, float out) {
        return CurveKeyShape{{x, y}, static_cast<int>(x), value, in, out, 24, kWhite, false, true};
    };
    // Each piece of line is a quad of four vertices, so the count of pieces is the vertex count
    // divided by four.
    const auto quads = [](const std::vector<std::vector<CurveKeyShape>>& channels) {
        GraphicMesh mesh;
        BuildCurveMesh(channels, 1, mesh);
        return mesh.vertices.size() / 4;
    };
    EXPECT_EQ(quads({{key(0, 0, 1, 0, 0)}}), 0u) << "a single key";
    EXPECT_EQ(quads({{key(0, 0, 1, 0, 0), key(50, 0, 1, 0, 0)}}), 1u) << "a flat pair is one line";
    const float inf = std::numeric_limits<float>::infinity();
    // An infinite outgoing slope holds the value up to the next key and then jumps: one level
    // piece and one upright piece.
    EXPECT_EQ(quads({{key(0, 0, 1, 0, inf), key(50, 20, 2, 0, 0)}}), 2u) << "a step";
    // An outgoing slope of 3 against an incoming 0 bends the line, so it is cut into 100 pieces,
    // the same number that CurveSamples gives for 10.
    EXPECT_EQ(quads({{key(0, 0, 1, 0, 3), key(50, 20, 2, 0, 0)}}), 100u) << "a curve, sampled";
    // Listed out of order, keys are drawn in frame order.
    EXPECT_EQ(quads({{key(50, 20, 2, 0, 0), key(0, 0, 1, 0, inf)}}), 2u);
    std::vector<CurveKeyShape> hidden = {key(0, 0, 1, 0, 0), key(50, 0, 1, 0, 0)};
    // Hiding just the first key is enough to drop the piece between the two.
    hidden[0].isShow = false;
    EXPECT_EQ(quads({hidden}), 0u);

    GraphicMesh locked;
    std::vector<CurveKeyShape> grey = {key(0, 0, 1, 0, 0), key(50, 0, 1, 0, 0)};
    // The lock must win over the key's own colour; red is set so that the grey can't come from the
    // white default.
    grey[0].isLock = true;
    grey[0].color = Color{1, 0, 0, 1};
    BuildCurveMesh({grey}, 1, locked);
    ASSERT_FALSE(locked.vertices.empty());
    EXPECT_EQ(locked.vertices[0].color, (Color{0.5f, 0.5f, 0.5f, 1}));

    // The samples thin out as the argument grows, but not in proportion: 16 at 1000 would leave
    // about one at 16250, where a curve would be a straight line, yet 8 remain.
    EXPECT_EQ(CurveSamples(10), 100);
    EXPECT_EQ(CurveSamples(1000), 16);
    EXPECT_EQ(CurveSamples(16250), 8) << "a busy plot keeps its curves";
}

TEST_F(CurveWidgets, AHandleTurnsToThePointerAndNeverStandsUpright) {
    // The angle follows height over width, so the left handle mirrors the right: (-100, 100) gives
    // -45. A pointer straight above or behind the right handle is held at 89.999, since the slope
    // at 90 degrees is infinite, which the mesh draws as a step. A zero offset gives 0.
    const struct {
        const char* handle;
        Vec2 offset;
        float degrees;
    } cases[] = {
        {"Right", {100, 100}, 45},  {"Right", {0, 100}, 89.999f}, {"Right", {-100, 1}, 89.999f},
        {"Left", {-100, 100}, -45}, {"Left", {-100, -100}, 45},   {"Right", {0, 0}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(TimeLineCurveController::HandleAngle(c.handle, c.offset), c.degrees, 1e-3)
            << c.handle << " " << c.offset.x << "," << c.offset.y;
    }
}

}  // namespace
}  // namespace Kuvo3
