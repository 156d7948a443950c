#pragma once

#include <any>
#include <string>
#include <vector>

#include "common/models/layer_model.h"
#include "core/events/event_manager.h"
#include "platform/assets/resources.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/event_system.h"
#include "platform/canvas/rect_transform.h"
#include "platform/device/screen.h"
#include "platform/input/input.h"
#include "support/engine_test.h"
#include "ui/framework/base_view.h"
#include "ui/framework/framework_templates.h"
#include "ui/widgets/helpers/composed_widgets.h"
#include "ui/widgets/widget_templates.h"

namespace KuvoLab {

/// A booted engine with a screen-wide canvas and an event system, on which the kit's widgets are tapped and dragged.
/// A unit of the canvas is a pixel of the screen.
template <class Base = EngineTest>
class WidgetTestOf : public Base {
protected:
    /// The kit's templates are registered, and the screen is a landscape tablet's unless `screen` says otherwise.
    explicit WidgetTestOf(Vec2Int screen = {1600, 1000}) {
        Screen::Get().size = screen;
        RegisterWidgetTemplates();
        RegisterComposedWidgets();
        canvas = RectTransform::Create("Canvas")->GetObject().AddComponent<Canvas>();
        events = SceneObject::Create("Events")->AddComponent<EventSystem>();
        this->RunFrames();
    }

    /// Makes the editor's canvas and its layers, on which views are placed, and returns the views' layer.
    Ref<Transform> UseEditorLayers() {
        RegisterFrameworkTemplates();
        const Ref<SceneObject> layers = Resources::Instantiate("UiLayer");
        LayerModel::Instance().render = layers;
        LayerModel::Instance().Refresh();
        this->RunFrames();
        return LayerModel::Instance().GetLayer(KVUILayer::UI);
    }

    void Touch(TouchPhase phase, Vec2 at) {
        Input::FeedTouch(0, phase, at);
        this->RunFrames();
    }
    void Tap(Vec2 at) {
        Touch(TouchPhase::Began, at);
        Touch(TouchPhase::Ended, at);
    }
    void Drag(Vec2 from, Vec2 to, int steps = 10) {
        Touch(TouchPhase::Began, from);
        for (int step = 1; step <= steps; ++step) Touch(TouchPhase::Moved, Lerp(from, to, step / float(steps)));
        Touch(TouchPhase::Ended, to);
    }

    /// The centre of the object's rectangle on the screen, after checking that a tap there reaches it.
    Vec2 CentreOf(SceneObject& object) {
        const Rect rect = object.GetComponent<RectTransform>()->WorldRect();
        const Vec2 centre = rect.Center();
        std::vector<UiHit> hits;
        EventSystem::Raycast(centre, hits);
        bool reached = false;
        for (Ref<Transform> at = hits.empty() ? Ref<Transform>() : Ref<Transform>(hits.front().object->GetTransform());
             at; at = at->Parent()) {
            reached = reached || at == Ref<Transform>(object.GetTransform());
        }
        EXPECT_TRUE(reached) << object.name << " is covered at its centre";
        return centre;
    }

    Ref<Canvas> canvas;
    Ref<EventSystem> events;
};

using WidgetTest = WidgetTestOf<>;

/// Records what is posted on one event while it lives.
template <class... Args>
struct Recorder {
    explicit Recorder(EventKey<Args...> key) : key(key) { EventManager::AddEventListener(key, handler); }
    ~Recorder() { EventManager::RemoveEventListener(key, handler); }

    EventKey<Args...> key;
    std::shared_ptr<std::vector<std::tuple<Args...>>> posts = std::make_shared<std::vector<std::tuple<Args...>>>();
    typename EventKey<Args...>::Callback handler{
        [posts = posts](const Args&... args) { posts->emplace_back(args...); }};
};

}  // namespace KuvoLab
