/*
 * Gives canvas tests a small screen, helpers that build elements on it, and a finger to touch them
 * with. Input is fed and then a frame is run, so a test can check the outcome as soon as a helper
 * returns. Positions are in screen pixels, while element boxes are in units of their parent.
 */
#pragma once

#include "platform/canvas/event_system.h"
#include "platform/canvas/picture.h"
#include "platform/device/screen.h"
#include "platform/graphics/gpu.h"
#include "support/runtime_test.h"

namespace platform {

/// A screen of 400 by 300 with a canvas and an event system, and with drawing switched off.
class CanvasTest : public RuntimeTest {
protected:
    CanvasTest() {
        Gpu::SetEnabled(false);
        Screen::Get().size = {400, 300};
        canvas = RectTransform::Create("Canvas")->GetObject().AddComponent<Canvas>();
        events = SceneObject::Create("Events")->AddComponent<EventSystem>();
    }
    // The switch is global and would otherwise stay off for tests that follow.
    ~CanvasTest() override { Gpu::SetEnabled(true); }

    /// A graphic over `box`, which is measured from the bottom left of its parent.
    template <class T = RawImage>
    Ref<T> Add(const Rect& box, Ref<Component> parent = nullptr, Color color = kWhite) {
        const Ref<RectTransform> rect = RectTransform::Create("Element", (parent ? *parent : *canvas).GetTransform());
        // Both anchors sit in the parent's bottom left corner, so the offsets set next are plain
        // coordinates from there and the size does not depend on the parent's.
        rect->SetAnchors({0, 0});
        rect->SetOffsets(box.Min(), box.Max());
        const Ref<T> graphic = rect->GetObject().AddComponent<T>();
        graphic->color = color;
        return graphic;
    }

    template <class T>
    static Ref<T> With(Ref<Component> beside) {
        return beside->GetObject().AddComponent<T>();
    }

    // Each phase gets a frame of its own, so that a press and its release are never handled
    // together.
    void Touch(TouchPhase phase, Vec2 at, int finger = 0) {
        Input::FeedTouch(finger, phase, at);
        RunFrames();
    }
    void Tap(Vec2 at) {
        Touch(TouchPhase::Began, at);
        Touch(TouchPhase::Ended, at);
    }
    /// In ten steps, leaving the finger down.
    void DragAndHold(Vec2 from, Vec2 to) {
        Touch(TouchPhase::Began, from);
        // From 180 to 60 this moves 12 a frame, and the last step lands exactly on `to`.
        for (int step = 1; step <= 10; ++step) Touch(TouchPhase::Moved, Lerp(from, to, step / 10.0f));
    }
    void Drag(Vec2 from, Vec2 to) {
        DragAndHold(from, to);
        Touch(TouchPhase::Ended, to);
    }

    Ref<Canvas> canvas;
    Ref<EventSystem> events;
};

inline testing::Matcher<Rect> IsNear(const Rect& expected) {
    return testing::AllOf(testing::Property("Min", &Rect::Min, IsNear(expected.Min(), 0.01f)),
                          testing::Property("Size", &Rect::Size, IsNear(expected.Size(), 0.01f)));
}

inline std::ostream& operator<<(std::ostream& out, const Rect& rect) {
    return out << rect.Min() << " + " << rect.Size();
}

}  // namespace platform
