/*
 * Exercises three managers through shared state: the gizmo setting changed by an event,
 * configuration tables parsed into typed rows, and the main camera moved by a tween or captured to
 * a texture. The table and tween tests also check what remains after a failure or a cancellation.
 */
#include "common/managers/camera_manager.h"
#include "common/managers/data_manager.h"
#include "common/managers/setting_managers.h"
#include "common/models/editor_models.h"
#include "core/events/editor_events.h"
#include "core/events/event_manager.h"
#include "platform/graphics/texture.h"
#include "platform/rendering/camera.h"
#include "support/engine_test.h"

namespace KuvoLab {

struct PartRow {
    std::string part_id;
    std::string name;
};
// The description exposes the fields by name, and these names match the keys in the JSON rows
// below.
BOOST_DESCRIBE_STRUCT(PartRow, (), (part_id, name))

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Key;

using UtilityManagers = Kuvo3::EngineTest;

TEST_F(UtilityManagers, TheGizmoTypeCyclesFromOneToThree) {
    SceneObject::Create("settings")->AddComponent<GlobalSettingManager>()->BindEvent();
    int& type = GlobalSettingModel::Instance().gidzmoType;
    // 3 wraps to 1, so 0 is a starting value that the cycle never returns to.
    for (const auto& [from, to] : {std::pair{0, 1}, {1, 2}, {2, 3}, {3, 1}}) {
        type = from;
        EventManager::Post(SettingEvent::CHANGE_GIDZMO);
        EXPECT_EQ(type, to) << from;
    }
}

TEST_F(UtilityManagers, ATableKeyedByPartKeepsTheRowsBeforeABadOne) {
    // The value of parts is itself a JSON text, hence the escaped quotes inside the raw string.
    DataModel::Instance().SetConfigsData(
        R"({"parts": "[{\"part_id\": \"7\", \"name\": \"hat\"}, {\"part_id\": \"x\", \"name\": \"scarf\"}]"})");
    // Without a column name the key is the part id as a number: 7 is stored, then x does not
    // convert and ends the reading with one error.
    EXPECT_THAT(DataManager::GetDataDict<PartRow>("parts"), ElementsAre(Key(7)));
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("配置表加载出错:parts")));
    // Keyed by name the ids need no conversion, so both rows come through.
    EXPECT_THAT(DataManager::GetDataDict<PartRow>("parts", "name"), ElementsAre(Key("hat"), Key("scarf")));
    EXPECT_EQ(DataManager::GetDataList<PartRow>("parts").size(), 2u);

    // A name that the model does not hold is an empty text, which is no list.
    EXPECT_TRUE(DataManager::GetDataDict<PartRow>("missing").empty());
    EXPECT_TRUE(DataManager::GetDataList<PartRow>("missing").empty());
    EXPECT_EQ(TakeErrors().size(), 2u);
}

TEST_F(UtilityManagers, ClearingTheTweensLeavesTheCameraWhereItIsWithoutCallingBack) {
    const Ref<Camera> camera = SceneObject::Create("camera")->AddComponent<Camera>();
    CameraManager::mainCamera = camera;
    bool arrived = false;
    CameraManager::MoveCamera({0, 0, 10}, [&arrived] { arrived = true; });
    RunSeconds(0.25);
    CameraManager::ClearTween();
    // Taken after the clearing, at a point strictly between 0 and 10, so a tween that kept running
    // would show as a change one second later.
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
};

TEST_F(CameraCaptures, ACaptureTakesItsShareOfTheTargetRoundedHalfToEven) {
    struct Case {
        float ratioWidth, ratioHeight;
        int outputWidth;
        Vec2Int size;
    };
    // The full target is 900 by 1600, so half is 450 by 800. An output width of 300 scales the
    // height to 800 × 300 / 450 = 533.3, giving 533, while 600 is wider than the 450 available and
    // does not enlarge the result.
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
    // None of the captures may leave its own render target set on the camera.
    EXPECT_FALSE(camera->target);
}

}  // namespace
}  // namespace KuvoLab
