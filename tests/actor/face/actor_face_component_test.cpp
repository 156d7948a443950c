/*
 * Tests the draggable points on a face, using a mesh of three vertices small enough to work out by
 * hand. The fixture fills in the mesh and the point configuration, then calls Init and BindEvent,
 * after which the tests steer the component by posting events and running frames. Results are read
 * from the marker transforms, from the events that DragLog records, and from the saved JSON. A
 * separate test checks the default table of face shapes.
 */
#include "actor/face/actor_face_component.h"

#include "actor/face/face_shape_mapping.h"
#include "actor/rig/morph/morph_component.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "platform/input/input.h"
#include "platform/io/files.h"
#include "platform/physics/collider.h"
#include "platform/rendering/renderer.h"
#include "support/engine_test.h"
#include "viewport/gizmo/model_subline_com.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using Face = ActorFaceComponent;

// Writes two kinds of event into one list, so that a test can check their order relative to each
// other as well as their content.
struct DragLog final : Component {
    std::vector<std::string> posts;

    void OnCreate() override {
        EventManager::AddEventListener(UIEvent::CONTROL_PANEL_UPDATE_BUTTON, this, &DragLog::OnArrow);
        EventManager::AddEventListener(MorphComponent::UPDATE_MORPH, this, &DragLog::OnMorph);
    }
    void OnArrow(bool isShown, float angle) { posts.push_back(fmt::format("{} {}", isShown, RoundToInt(angle))); }
    void OnMorph(Vec2 delta, const MorphComponent::Names& points) {
        posts.push_back(fmt::format("{}: {},{}", points.at(0), delta.x, delta.y));
    }
};

/// A face of three vertices, with points on the first two and one that is on none.
class FacePoints : public EngineTest {
protected:
    FacePoints() {
        const auto morph = model->AddComponent<MorphComponent>();
        // Each row gives the point number, its vertex and its shapes. Point 3 names vertex 99,
        // which the mesh lacks, so setting up must cope with such a row.
        morph->configs = ShapeConfig{"", {{1, 0, {{"Smile", true}}, {}}, {2, 1, {}, {}}, {3, 99, {}, {}}}};
        const Ref<SceneObject> object = SceneObject::Create("Face", model->GetTransform());
        skin = object->AddComponent<SkinnedMeshRenderer>();
        skin->mesh = MakeShared<Mesh>();
        skin->mesh->positions = {{0, 1, 1}, {1, 1, 0}, {0, 2, 0}};
        BlendShapeFrame lift;
        // At full weight Smile lifts vertex 0 by one unit and leaves the others alone.
        lift.positions = {kUp, kZero, kZero};
        skin->mesh->AddBlendShape({"Smile", {lift}});
        face = object->AddComponent<Face>();
        face->Init("ch_test", morph);
        face->BindEvent();
    }

    Transform& Marker(int number) { return *face->ctrlDic.at(number); }

    Ref<SceneObject> model = SceneObject::Create("model");
    Ref<SkinnedMeshRenderer> skin;
    Ref<Face> face;
};

TEST_F(FacePoints, MarkersStandOnTheirVerticesOfATurnedFace) {
    EXPECT_FALSE(Marker(1).GetObject().IsActive());
    EventManager::Post(Face::SET_CTRL_ACTIVE, true);
    model->GetTransform().SetLocal({{10, 0, 0}, Quat::Euler(0, 90, 0), kOne * 2});
    skin->SetBlendShapeWeight(0, 50);
    RunFrames();
    // Vertex 0 at (0, 1, 1) is lifted by half a unit to (0, 1.5, 1), doubled to (0, 3, 2), turned
    // by 90 degrees to (2, 3, 0) and moved by 10 to (12, 3, 0).
    EXPECT_THAT(Marker(1).Position(), IsNear(Vec3{12, 3, 0}));
    // The result is a vertex index, not a point number: vertex 1 at (1, 1, 0) lands on (10, 2,
    // -2), though point 2 stands on it.
    EXPECT_EQ(face->GetNearIndex({10, 2, -2}), 1);

    face->UnBindEvent();
    // Once unbound, the face no longer hears the event, so the marker stays visible.
    EventManager::Post(Face::SET_CTRL_ACTIVE, false);
    EXPECT_TRUE(Marker(1).GetObject().IsActive());
}

TEST_F(FacePoints, DraggingPostsEachMovementUntilASecondFingerLands) {
    const auto& posts = model->AddComponent<DragLog>()->posts;
    const auto touch = [this](int id, TouchPhase phase, Vec2 position) {
        Input::FeedTouch(id, phase, position);
        RunFrames(2);
    };
    EventManager::Post(Face::SET_CTRL_ACTIVE, true);
    touch(0, TouchPhase::Began, {100, 100});
    // The finger alone does not start a drag; this signal says which marker has been grabbed.
    World::Com<ModelSublineCom>()->onStartOpt.Raise(Marker(2));
    touch(0, TouchPhase::Moved, {110, 100});
    touch(0, TouchPhase::Moved, {105, 95});
    touch(1, TouchPhase::Began, {300, 300});
    touch(0, TouchPhase::Moved, {0, 0});
    // Each delta is measured from the previous position: (110, 100) to (105, 95) gives -5,-5.
    // Angles count anticlockwise from up, so right is -90 and down left is 135. The second finger
    // hides the arrow, and the later move posts nothing.
    EXPECT_THAT(posts, ElementsAre("true -90", "2: 10,0", "true 135", "2: -5,-5", "false 0"));
}

TEST_F(FacePoints, AuthoringMovesAPointToTheNearestVertexAndSaves) {
    // Points can be edited only while they are shown, so this request is refused.
    EventManager::Post(Face::EDIT_CTRL, true, {1});
    EXPECT_FALSE(face->isEdit);

    EventManager::Post(Face::SET_CTRL_ACTIVE, true);
    // Point 7 does not exist and logs an error, yet point 1 still becomes editable. Point 2 is not
    // listed, so its collider is off until the save.
    EventManager::Post(Face::EDIT_CTRL, true, {1, 7});
    EventManager::Post(Face::SELECT_CTRL, 8);
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("7"), HasSubstr("8")));
    EXPECT_FALSE(Marker(2).GetComponent<Collider>()->IsEnabled());
    // The closest vertex is number 2 at (0, 2, 0). Saving snaps the marker onto it and changes the
    // stored meshIndex from 0 to 2.
    Marker(1).SetPosition({0, 1.9f, 0});
    RunFrames();
    EventManager::Post(Face::SAVE_CTRL);
    RunFrames();

    EXPECT_THAT(Marker(1).Position(), IsNear(Vec3{0, 2, 0}));
    EXPECT_TRUE(Marker(2).GetComponent<Collider>()->IsEnabled());
    std::string saved = ReadTextFile(dataFolder / "assets/shape_config.json");
    std::erase_if(saved, [](char c) { return c == ' ' || c == '\n'; });
    EXPECT_THAT(saved, testing::StartsWith(R"({"path":"Face","points":[{"index":1,"meshIndex":2,)"
                                           R"("horizontalShapes":[{"name":"Smile","is_reverse":true}],)"));
}

TEST(FaceShapes, TheDefaultMappingNamesEachShapeOnce) {
    std::map<FaceShapeType, std::string> names;
    for (const auto& [label, config] : FaceShapeMapping().faceConfigs) {
        // The insertion fails if two labels share a shape type, and the message then names the
        // second label.
        EXPECT_TRUE(names.emplace(config.blendShapeType, config.shapeName).second) << label;
    }
    EXPECT_EQ(names.size(), 52u);
    // The name ends in a space, which is part of what is compared.
    EXPECT_EQ(names[FaceShapeType::MouthStretchLeft], "A50_Mouth_Stretch_Left ");
}

}  // namespace
}  // namespace Kuvo3
