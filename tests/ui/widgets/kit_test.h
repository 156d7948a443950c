#pragma once

#include <any>
#include <string>
#include <vector>

#include "core/events/event_manager.h"
#include "platform/assets/resources.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/event_system.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/scroll_view.h"
#include "platform/canvas/text.h"
#include "platform/canvas/text_input.h"
#include "platform/device/screen.h"
#include "platform/graphics/gpu.h"
#include "platform/input/input.h"
#include "support/runtime_test.h"
#include "ui/widgets/buttons/button_kinds.h"
#include "ui/widgets/rows/button_group.h"
#include "ui/widgets/style/button_defines.h"
#include "ui/widgets/widget_templates.h"

namespace KuvoLab {

/// What was posted on the keys that a test listens to, one line a post: "KEY value" or "KEY value parameter".
class PostLog {
public:
    /// A key whose listeners take the report value and the button's parameter.
    template <class Value>
    void ListenWithParameter(std::string key) {
        keys_.push_back(std::move(key));
        EventManager::AddEventListener(EventKey<Value, std::any>{keys_.back()},
                                       [this, key = keys_.back()](const Value& value, const std::any& parameter) {
                                           lines_.push_back(fmt::format("{} {} {}", key, Show(value), Show(parameter)));
                                       });
    }
    template <class Value>
    void Listen(std::string key) {
        keys_.push_back(std::move(key));
        EventManager::AddEventListener(EventKey<Value>{keys_.back()}, [this, key = keys_.back()](const Value& value) {
            lines_.push_back(fmt::format("{} {}", key, Show(value)));
        });
    }

    std::vector<std::string> Take() { return std::exchange(lines_, {}); }

private:
    static std::string Show(bool value) { return value ? "true" : "false"; }
    static std::string Show(int value) { return std::to_string(value); }
    static std::string Show(float value) { return fmt::format("{}", value); }
    static std::string Show(const std::string& value) { return value; }
    static std::string Show(const std::any& value) {
        if (const auto* number = std::any_cast<int>(&value)) return std::to_string(*number);
        if (const auto* text = std::any_cast<std::string>(&value)) return *text;
        return "?";
    }

    std::deque<std::string> keys_;  // The router keeps the key's text as a view.
    std::vector<std::string> lines_;
};

/// A screen with a canvas, an event system and the kit's templates, driven by touches, the mouse and typed text as a
/// person drives it. Drawing is off unless a test asks for it.
class KitTest : public RuntimeTest {
protected:
    explicit KitTest(bool drawing = false, Vec2Int screen = {1080, 720}) {
        Gpu::SetEnabled(drawing);
        Screen::Get().size = screen;
        RegisterWidgetTemplates();
        canvas = RectTransform::Create("Canvas")->GetObject().AddComponent<Canvas>();
        events = SceneObject::Create("Events")->AddComponent<EventSystem>();
        RunFrames();
    }
    ~KitTest() override { Gpu::SetEnabled(true); }

    Ref<Transform> Root() const { return canvas->GetTransform(); }

    /// A row of those buttons along the bottom of the screen, laid out.
    Ref<ButtonGroup> Row(std::vector<ButtonParams> buttons, std::vector<std::string> events = {},
                         std::vector<std::any> parameters = {}) {
        const Ref<ButtonGroup> row = ButtonGroup::Create(Root(), buttons, 0, events, parameters);
        row->GetRect().SetAnchors({0, 0});
        row->GetRect().SetPivot({0, 0});
        row->GetRect().SetAnchoredPosition({0, 0});
        canvas->Refresh();
        return row;
    }

    /// One button on its own at a place of the screen.
    Ref<CommonButton> Button(const ButtonParams& parms, Vec2 at = {100, 300}) {
        const Ref<CommonButton> button = CommonButton::Create(Root(), parms);
        button->GetRect()->SetAnchors({0, 0});
        button->GetRect()->SetAnchoredPosition(at);
        canvas->Refresh();
        return button;
    }

    /// The middle of a button on the screen, after checking that a touch there reaches it.
    Vec2 CentreOf(const CommonButton& button) {
        canvas->Refresh();
        const Vec2 centre = button.GetRect()->WorldRect().Center();
        std::vector<UiHit> hits;
        EventSystem::Raycast(centre, hits);
        EXPECT_FALSE(hits.empty()) << button.GetName() << " is not under its own centre";
        if (!hits.empty()) {
            EXPECT_TRUE(hits.front().object->GetTransform().IsChildOf(button.GetTransform()))
                << button.GetName() << " is covered by " << hits.front().object->name;
        }
        return centre;
    }

    void Touch(TouchPhase phase, Vec2 at, int finger = 0) {
        Input::FeedTouch(finger, phase, at);
        RunFrames();
    }
    void Tap(const CommonButton& button) { TapAt(CentreOf(button)); }
    void TapAt(Vec2 at) {
        Touch(TouchPhase::Began, at);
        Touch(TouchPhase::Ended, at);
    }
    /// A finger that moves by each step in its own frame, then lifts.
    void FingerDrag(Vec2 from, std::vector<float> steps) {
        Touch(TouchPhase::Began, from);
        for (const float step : steps) Touch(TouchPhase::Moved, from += Vec2{step, 0});
        Touch(TouchPhase::Ended, from);
    }
    /// The same with the mouse.
    void MouseDrag(Vec2 from, std::vector<float> steps) {
        Input::FeedMouseMove(from);
        RunFrames();
        Input::FeedMouseButton(MouseButton::Left, true);
        RunFrames();
        for (const float step : steps) {
            Input::FeedMouseMove(from += Vec2{step, 0});
            RunFrames();
        }
        Input::FeedMouseButton(MouseButton::Left, false);
        RunFrames();
    }
    /// Taps a button's text input and types into it as a keyboard commits text, then ends the edit with Return.
    void Type(const CommonButton& button, const std::string& text) {
        Tap(button);
        Input::FeedText(text);
        RunFrames();
        Input::FeedKey(Key::Return, true);
        Input::FeedKey(Key::Return, false);
        RunFrames(2);
    }

    static std::string Shown(const CommonButton& button) { return button.view->GetText(); }
    static std::string Typed(const CommonButton& button) { return button.view->inputField->GetText(); }

    Ref<Canvas> canvas;
    Ref<EventSystem> events;
    PostLog posts;
};

inline ButtonParams Params(std::string name, ButtonType type, std::string newEvent = {}, std::any eventParms = {}) {
    ButtonParams parms;
    parms.name = std::move(name);
    parms.type = type;
    parms.newEvent = std::move(newEvent);
    parms.eventParms = std::move(eventParms);
    return parms;
}

}  // namespace KuvoLab
