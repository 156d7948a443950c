#include "ui/managers/touch_manager.h"

#include "common/models/mod_model.h"
#include "core/events/editor_events.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "platform/canvas/event_system.h"
#include "platform/canvas/picture.h"
#include "platform/input/gestures.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/rendering/camera.h"
#include "support/engine_test.h"
#include "ui/editor_keys.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// The touch manager, started as start-up starts a manager, over a screen-wide canvas; a box stands where the main
/// camera sees the middle of the screen.
class EditorGestures : public EngineTest {
protected:
    static constexpr Vec2 kMiddle{270, 480};

    EditorGestures() {
        camera = Camera::Main();
        if (!camera) {
            const Ref<SceneObject> made = SceneObject::Create("camera");
            made->tag = std::string(Camera::kMainTag);
            camera = made->AddComponent<Camera>();
        }
        const Ray ray = camera->ScreenPointToRay(kMiddle);
        box = SceneObject::Create("box");
        box->GetTransform().SetPosition(ray.origin + ray.direction * 5);
        box->AddComponent<BoxCollider>()->SetSize({1, 1, 1});

        canvas = RectTransform::Create("Canvas")->GetObject().AddComponent<Canvas>();
        if (!EventSystem::Current()) SceneObject::Create("Events")->AddComponent<EventSystem>();

        manager = SceneObject::Create("client")->AddComponent<TouchManager>();
        manager->BindEvent();
        manager->Init();
        EventManager::AddEventListener(UIEvent::SHOW_TOOLS_PANEL, [this](bool show, Vec2 at) {
            panel.push_back({show, at});
        });
        for (const auto key : {TOUCH_EVENT::GIZMO_BEGIN, TOUCH_EVENT::GIZMO_DRAG, TOUCH_EVENT::GIZMO_END}) {
            EventManager::AddEventListener(key, [this, key] { gizmo.emplace_back(key.text); });
        }
    }

    /// A full-screen element of the interface with that tag.
    void Cover(const std::string& tag) {
        const Ref<RectTransform> rect = RectTransform::Create(tag, canvas->GetTransform());
        rect->SetAnchors({0, 0}, {1, 1});
        rect->GetObject().tag = tag;
        rect->GetObject().AddComponent<RawImage>();
        RunFrames();
    }

    /// Holds a finger down for a second and lifts it: a long press, which ends as a tap's recognizer does.
    void Press(Vec2 at, LongPressRecognizer* tap = nullptr) {
        if (tap) tap->updated.Add(manager.Get(), &TouchManager::OnTapPlayer);
        Input::FeedTouch(0, TouchPhase::Began, at);
        RunSeconds(1);
        Input::FeedTouch(0, TouchPhase::Ended, at);
        RunFrames(2);
    }

    Ref<Camera> camera;
    Ref<SceneObject> box;
    Ref<Canvas> canvas;
    Ref<TouchManager> manager;
    std::vector<std::pair<bool, Vec2>> panel;
    std::vector<std::string> gizmo;
};

TEST_F(EditorGestures, ALongPressShowsTheToolsPanelAtTheFingerAndHidesItOnRelease) {
    Press({100, 200});
    EXPECT_THAT(panel, ElementsAre(std::pair{true, Vec2{100, 200}}, std::pair{false, Vec2{}}));
}

TEST_F(EditorGestures, ATapPicksOnlyOverInterfaceThatCounts) {
    LongPressRecognizer tap;
    // No interface at all, then only the "home" and "touch" layers: nothing is picked.
    Press(kMiddle, &tap);
    Cover("home");
    Cover("touch");
    Press(kMiddle, &tap);
    EXPECT_FALSE(ModModel::Instance()._model);

    Cover("panel");
    Press(kMiddle, &tap);
    EXPECT_EQ(ModModel::Instance()._model, box);
    EXPECT_THAT(log.TakeLines(), testing::Contains("box"));

    // A tap that sees nothing clears the pick.
    Press({5, 5}, &tap);
    EXPECT_FALSE(ModModel::Instance()._model);
}

TEST_F(EditorGestures, GizmoDragsAreAnnouncedInTheirOrderAndAClearedGizmoGoes) {
    manager->OnGizmoPostDragBegin(nullptr, 0);
    manager->OnGizmoPostDrag(nullptr, 0);
    manager->OnGizmoPostDrag(nullptr, 1);
    manager->OnGizmoPostDragEnd(nullptr, 1);
    EXPECT_THAT(gizmo, ElementsAre("GIZMO_BEGIN", "GIZMO_DRAG", "GIZMO_DRAG", "GIZMO_END"));

    manager->ClearGizmo();
    const Ref<SceneObject> handle = SceneObject::Create("gizmo");
    ModModel::Instance()._gizmo = handle;
    manager->ClearGizmo();
    RunFrames();
    EXPECT_FALSE(handle);
    EXPECT_FALSE(ModModel::Instance()._gizmo);
}

}  // namespace
}  // namespace Kuvo3
