#pragma once

#include <string>
#include <vector>

#include "common/models/game_model.h"
#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "platform/canvas/event_system.h"
#include "platform/canvas/rect_transform.h"
#include "platform/input/input.h"
#include "support/engine_test.h"
#include "ui/framework/framework_templates.h"
#include "ui/framework/game_control.h"

namespace KuvoLab {

/// Stands in for the coordinator, which lives above the framework: it notes what start-up asks of it.
class FakeCoordinator final : public BaseManager {
public:
    static inline bool failInit = false;

    std::vector<ObjType> selections;
    int binds = 0, inits = 0;

    void BindEvent() override {
        ++binds;
        EventManager::AddEventListener(MODEL_EVENT::SELECT_TYPE, this,
                                       [this](ObjType type) { selections.push_back(type); });
    }
    void Init() override {
        ++inits;
        if (failInit) throw Error("The coordinator cannot start");
    }
};

/// An engine whose editor framework can be started on a client object, as the starter does once the empty scene
/// has loaded.
class FrameworkTest : public Kuvo3::EngineTest {
protected:
    FrameworkTest() {
        RegisterFrameworkTemplates();
        GameControl::Provide("KuvoLabManager", [](SceneObject& client) -> Ref<BaseManager> {
            return client.AddComponent<FakeCoordinator>();
        });
    }
    ~FrameworkTest() override { FakeCoordinator::failInit = false; }

    /// Adds the controller to a new client object and runs the frame in which it starts.
    Ref<SceneObject> StartEditor() {
        const Ref<SceneObject> client = SceneObject::Create("client");
        client->KeepAcrossSceneLoads();
        client->AddComponent<GameControl>();
        RunFrames();
        return client;
    }

    /// Taps the centre of `target`, once a ray cast there has shown that nothing covers it.
    void TapAt(Ref<Transform> target) {
        RunFrames();
        const Vec2 centre = target->GetObject().GetComponent<RectTransform>()->WorldRect().Center();
        std::vector<UiHit> hits;
        EventSystem::Raycast(centre, hits);
        ASSERT_FALSE(hits.empty()) << target->GetName() << " is not hit at its centre";
        const Transform& hit = hits[0].object->GetTransform();
        ASSERT_TRUE(&hit == &*target || hit.IsChildOf(target))
            << hits[0].object->name << " covers " << target->GetName();
        Input::FeedTouch(0, TouchPhase::Began, centre);
        RunFrames();
        Input::FeedTouch(0, TouchPhase::Ended, centre);
        RunFrames();
    }

    /// The type names of the registered managers, in registry order.
    static std::vector<std::string> ManagerNames() {
        std::vector<std::string> names;
        for (const auto& [type, manager] : GameModel::Instance()._controllerDict) {
            names.push_back(manager ? TypeName(manager->Type().type) : "(gone)");
        }
        return names;
    }
};

}  // namespace KuvoLab
