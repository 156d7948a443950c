#pragma once

#include <vector>

#include "platform/canvas/canvas.h"
#include "platform/canvas/ui_events.h"
#include "platform/input/input.h"

namespace platform {

/// Turns touches and the mouse into the events of "ui_events.h", at the very start of each frame. Each finger presses
/// and drags on its own. When several event systems run, only the oldest works.
class EventSystem final : public Component {
public:
    /// Empty while none runs.
    static Ref<EventSystem> Current();

    /// How far a pressed pointer moves before it drags, in pixels at 200 dpi or less.
    float dragThreshold = 10;

    /// Whether a finger, counting one that was lifted in this frame, or the mouse is over a graphic that catches it.
    bool IsPointerOverUi() const;

    /// Replaces `hits` by the graphics under a screen point, top-most first.
    static void Raycast(Vec2 screenPoint, std::vector<UiHit>& hits);

    /// The object that takes the keyboard; empty for none, and once it is switched off.
    Ref<SceneObject> Selected() const;
    void Select(Ref<SceneObject> object);

private:
    struct Pointer {
        PointerEvent event;
        std::vector<Ref<SceneObject>> entered;  // From the outermost object inwards.
        Ref<SceneObject> pressed, clickable, draggable;
        bool isMouse = false, down = false, dragging = false, present = false;
    };

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    void Step();
    void StepMouse();
    Pointer& Track(int id, bool isMouse, Vec2 position, Vec2 delta);
    void Follow(Pointer& pointer, const Touch& touch);
    void Press(Pointer& pointer);
    void Move(Pointer& pointer);
    static void Release(Pointer& pointer, bool mayClick);
    static void Hover(Pointer& pointer, Ref<SceneObject> hit);
    void DropAbsentPointers();

    std::vector<Pointer> pointers_;
    std::vector<UiHit> hits_;
    Ref<SceneObject> selected_;
    bool stepping_ = false;
    bool mouseInUse_ = false;
};

}  // namespace platform
