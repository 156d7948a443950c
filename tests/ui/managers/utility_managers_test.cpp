/*
 * Checks the smaller managers one by one: the gizmo setting, the configuration tables, the
 * camera's tween and the camera captures. The first tests need no picture and look at models,
 * logged errors and positions. The capture tests draw a scene of known colours and read back both
 * the size and the colours of what was cut out. The expected sizes depend on the target a capture
 * draws to, which differs between the capture methods, so one method's numbers do not carry over
 * to another.
 */
#include "common/models/editor_models.h"
#include "core/events/editor_events.h"
#include "core/events/event_manager.h"
#include "platform/geometry/primitives.h"
#include "platform/graphics/material.h"
#include "platform/graphics/texture.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/renderer.h"
#include "support/engine_test.h"
#include "ui/editor_keys.h"
#include "ui/managers/camera_manager.h"
#include "ui/managers/data_manager.h"
#include "ui/managers/setting_managers.h"

namespace KuvoLab {

// Both fields are text, even the id, which the table turns into a number when it is used as the
// key.
struct PartRow {
    std::string part_id;
    std::string name;
};
// Describes the fields so that rows can be read by field name. It has to stand in the struct's own
// namespace, and a new field must be added to the list to be seen; the empty pair of brackets
// means no base classes.
BOOST_DESCRIBE_STRUCT(PartRow, (), (part_id, name))

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Key;

using UtilityManagers = Kuvo3::EngineTest;

TEST_F(UtilityManagers, TheGizmoTypeCyclesFromOneToThree) {
    SceneObject::Create("settings")->AddComponent<GlobalSettingManager>()->BindEvent();
    // A reference into the model, so the value read after each post is the one the manager has
    // just written.
    int& type = GlobalSettingModel::Instance().gidzmoType;
    // Zero is only a starting value: the cycle runs 1, 2, 3 and back to 1.
    for (const auto& [from, to] : {std::pair{0, 1}, {1, 2}, {2, 3}, {3, 1}}) {
        type = from;
        EventManager::Post(SettingEvent::CHANGE_GIDZMO);
        EXPECT_EQ(type, to) << from;
    }
}

TEST_F(UtilityManagers, ATableKeyedByPartKeepsTheRowsBeforeABadOne) {
    // The table is itself JSON inside a text value, which is why its quotes are escaped.
    DataModel::Instance().SetConfigsData(
        R"({"parts": "[{\"part_id\": \"7\", \"name\": \"hat\"}, {\"part_id\": \"x\", \"name\": \"scarf\"}]"})");
    // Without a named field the key is part_id as a whole number. The row with "7" is filed, "x"
    // cannot be read as a number and ends the reading with an error, and the row before it stays.
    EXPECT_THAT(DataManager::GetDataDict<PartRow>("parts"), ElementsAre(Key(7)));
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("配置表加载出错:parts")));
    // Keyed by name, the same rows need no number, so both are kept and "x" does no harm.
    EXPECT_THAT(DataManager::GetDataDict<PartRow>("parts", "name"), ElementsAre(Key("hat"), Key("scarf")));
    EXPECT_EQ(DataManager::GetDataList<PartRow>("parts").size(), 2u);

    // A name that the model does not hold is an empty text, which is no list.
    EXPECT_TRUE(DataManager::GetDataDict<PartRow>("missing").empty());
    EXPECT_TRUE(DataManager::GetDataList<PartRow>("missing").empty());
    // One error for each of the two calls above.
    EXPECT_EQ(TakeErrors().size(), 2u);
}

TEST_F(UtilityManagers, ClearingTheTweensLeavesTheCameraWhereItIsWithoutCallingBack) {
    const Ref<Camera> camera = SceneObject::Create("camera")->AddComponent<Camera>();
    CameraManager::mainCamera = camera;
    bool arrived = false;
    CameraManager::MoveCamera({0, 0, 10}, [&arrived] { arrived = true; });
    // A quarter of a second falls inside the move, which takes less than a second in all, so the
    // camera is stopped strictly between 0 and 10.
    RunSeconds(0.25);
    CameraManager::ClearTween();
    const Vec3 stopped = camera->GetTransform().Position();
    RunSeconds(1);
    EXPECT_FALSE(arrived);
    EXPECT_EQ(camera->GetTransform().Position(), stopped);
    EXPECT_GT(stopped.z, 0);
    EXPECT_LT(stopped.z, 10);

    CameraManager::MoveCamera({0, 0, 10}, [&arrived] { arrived = true; });
    RunSeconds(1);
    EXPECT_TRUE(arrived);
    EXPECT_EQ(camera->GetTransform().Position(), Vec3(0, 0, 10));
    EXPECT_FALSE(CameraManager::moveTween.IsRunning());
}

class CameraCaptures : public Kuvo3::DrawingEngineTest {
protected:
    Ref<Camera> camera = SceneObject::Create("camera")->AddComponent<Camera>();

    /// A black view whose top half is white, but for its top-left quarter, which is red. Every capture target has
    /// the screen's shape, so the quarters are the same in all of them.
    void PaintQuarters() {
        // Without perspective the red quad, which stands nearer to the camera, keeps its edges in
        // line with the white one.
        camera->orthographic = true;
        camera->background = Camera::Background::Color;
        camera->backgroundColor = kBlack;
        camera->GetTransform().SetPosition({0, 0, -5});
        const auto add = [](Vec2 size, Vec3 position, Color color) {
            const auto renderer = SceneObject::Create("paint")->AddComponent<MeshRenderer>();
            renderer->mesh = MakeQuadMesh(size);
            renderer->materials = {MakeShared<Material>("Kuvo/Unlit")};
            renderer->materials[0]->SetMainColor(color);
            renderer->GetTransform().SetPosition(position);
        };
        add({40, 5}, {0, 2.5f, 0}, kWhite);
        // Ten units left of the middle and 20 wide, it spans x from -20 to 0. At z -1 it is nearer
        // to the camera at -5 than the white quad and hides its left half.
        add({20, 5}, {-10, 2.5f, -1}, kRed);
    }
};

/// The colour that the capture has everywhere but on a border of 2 pixels, which edges may blend; none when it is
/// not one colour.
std::optional<Color32> OneColour(const Texture2D& capture, int left, int right) {
    // The right bound is exclusive: for 0 and 270 the columns compared are 2 to 267, over the full
    // height less the border.
    const Image& pixels = capture.Pixels();
    const Color32 first = pixels.At(left + 2, 2);
    for (int y = 2; y < pixels.height - 2; ++y) {
        for (int x = left + 2; x < right - 2; ++x) {
            if (pixels.At(x, y) != first) return std::nullopt;
        }
    }
    return first;
}

TEST_F(CameraCaptures, CapturesCopyTheirOwnRegionOfThePicture) {
    PaintQuarters();
    const Color32 black{0, 0, 0, 255}, white{255, 255, 255, 255}, red{255, 0, 0, 255};
    // From the top rows of the screen's picture, at its left edge.
    const Shared<Texture2D> topLeft = CameraManager::CaputreReverseCamera(*camera, 0.5f, 0.5f, 0);
    EXPECT_EQ(topLeft->Size(), Vec2Int(270, 480));
    EXPECT_EQ(OneColour(*topLeft, 0, 270), red);
    // A quarter of the height, 240 of 960 rows, stays within the painted upper half, so the left
    // half is red and the right half white.
    const Shared<Texture2D> top = CameraManager::CaputreReverseCamera(*camera, 1, 0.25f, 0);
    EXPECT_EQ(top->Size(), Vec2Int(540, 240));
    EXPECT_EQ(OneColour(*top, 0, 270), red);
    EXPECT_EQ(OneColour(*top, 270, 540), white);
    // From the lower-left corner, or from the given one.
    EXPECT_EQ(OneColour(*CameraManager::CaputreCamera(*camera, 0.5f, 0.5f), 0, 450), black);
    // The target is 1080 wide. Taken as it is, 540.9 plus 540 would pass the edge; with the
    // fraction dropped the region ends exactly at 1080.
    EXPECT_EQ(OneColour(*CameraManager::Capture(*camera, {540.9f, 960}, 540, 960), 0, 540), white);
    EXPECT_EQ(OneColour(*CameraManager::Capture(*camera, {0, 0}, 1080, 960), 0, 1080), black);
    // A region that leaves the picture is refused, however far out it starts.
    for (const Vec2 start : {Vec2(541, 0), Vec2(1e10f, 0), Vec2(-1, 0)}) {
        // 541 plus 540 is 1081, one pixel too many. 1e10 does not fit an int, so the range has to
        // be judged before the start is converted.
        EXPECT_THROW(CameraManager::Capture(*camera, start, 540, 4), Error) << start.x;
    }
    EXPECT_EQ(CameraManager::Capture(*camera, {std::nanf(""), 0}, 4, 4)->Size(), Vec2Int(4, 4));
}

TEST_F(CameraCaptures, TheTopCaptureIsScaledWhenTheWidthIsNarrowerThanTheScreen) {
    // The share is 270 pixels wide on a screen of 540.
    for (const auto& [outputWidth, size] : {std::pair{0, Vec2Int(270, 480)},
                                            {200, {200, 355}},
                                            {400, {400, 711}},
                                            {540, {270, 480}},
                                            {800, {270, 480}}}) {
        // The width is compared with the screen's 540, not with the share's 270, so 400 enlarges
        // the picture. The height follows and its fraction is dropped: 480 × 200 / 270 is 355.6
        // and gives 355. Zero means no scaling.
        EXPECT_EQ(CameraManager::CaputreReverseCamera(*camera, 0.5f, 0.5f, outputWidth)->Size(), size) << outputWidth;
    }
    // A share of nothing is refused before it could be scaled.
    EXPECT_THROW(CameraManager::CaputreReverseCamera(*camera, 0, 0.5f, 200), Error);
}

TEST_F(CameraCaptures, TheGridComesBackWhenACaptureFails) {
    std::vector<bool> shown;
    EventManager::AddEventListener(LayerEvent::SET_GRID, [&shown](bool isShow) { shown.push_back(isShow); });
    // A width of zero makes the capture throw after the grid was hidden; the notice that shows it
    // again must be sent on this way out too.
    EXPECT_THROW(CameraManager::CaptureCamWithRes(*camera, 0, 10), Error);
    EXPECT_THAT(shown, ElementsAre(false, true));
    shown.clear();
    EXPECT_EQ(CameraManager::CaptureCamWithRes(*camera, 30, 20)->Size(), Vec2Int(30, 20));
    EXPECT_THAT(shown, ElementsAre(false, true));
}

TEST_F(CameraCaptures, ACaptureTakesItsShareOfTheTargetRoundedHalfToEven) {
    struct Case {
        float ratioWidth, ratioHeight;
        int outputWidth;
        Vec2Int size;
    };
    // The full share is 900 × 1600 here. Unlike in the top capture, the output width is compared
    // with the share: 600 is more than 450 and changes nothing, while 300 scales the height to 800
    // × 300 / 450, which is 533.
    for (const Case& each : {Case{0.5f, 0.5f, 0, {450, 800}}, Case{0.5f, 0.5f, 300, {300, 533}},
                             Case{0.5f, 0.5f, 600, {450, 800}}, Case{1, 1, 0, {900, 1600}}}) {
        const Shared<Texture2D> capture =
            CameraManager::CaputreCamera(*camera, each.ratioWidth, each.ratioHeight, each.outputWidth);
        EXPECT_EQ(capture->Size(), each.size) << each.outputWidth;
    }
    // 900 × 1/8 is 112.5 and 900 × 3/8 is 337.5: halves go to the even neighbour.
    EXPECT_EQ(CameraManager::CaputreCamera(*camera, 0.125f, 0.375f)->Size(), Vec2Int(112, 600));
    EXPECT_EQ(CameraManager::CaputreCamera(*camera, 0.375f, 0.125f)->Size(), Vec2Int(338, 200));
    EXPECT_EQ(CameraManager::Capture(*camera, {0, 0}, 1080, 1920)->Size(), Vec2Int(1080, 1920));
    // The captures draw into a target of their own, and the camera must be left without one
    // afterwards.
    EXPECT_FALSE(camera->target);
}

}  // namespace
}  // namespace KuvoLab
