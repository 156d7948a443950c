#pragma once

#include <vector>

#include "platform/base/event.h"
#include "platform/canvas/graphic.h"
#include "platform/canvas/ui_events.h"

namespace platform {

/// Something that the user operates by pressing it. It keeps the press from the objects around it, and leaves its
/// look to its owner, but for one thing: while a pointer holds it down, the graphic on its own object (its background)
/// is drawn lighter, so that a press shows at once, before the release acts. An owner that draws the press itself
/// keeps its graphics on other objects.
class Control : public Component, public PointerDownHandler, public PointerUpHandler {
public:
    /// Switched off, it still catches the pointer but ignores it.
    bool interactable = true;

    /// Whether a pointer holds it down now.
    bool IsHeld() const { return held_; }

    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override;
    void OnDisable() override;
    void Describe(Fields& fields) override;

private:
    void Hold(bool held);

    bool held_ = false;
    /// The background's colour before the press, and the one that the press gave it.
    Color releasedColor_, pressedColor_;
};

class Button : public Control, public ClickHandler {
public:
    Event<> clicked;

    void OnClick(const PointerEvent& event) override;
};

class ToggleGroup;

/// A switch that a click flips.
class Toggle : public Control, public ClickHandler {
public:
    Event<bool> changed;

    /// While one member of an enabled group is on, the others are off.
    Ref<ToggleGroup> Group() const { return group_; }
    void SetGroup(Ref<ToggleGroup> group);
    /// Joins the nearest group on its object or above it, if there is one.
    void JoinGroupInParents();

    /// A graphic that is drawn only while the toggle is on.
    void SetMark(Ref<Graphic> mark);

    bool IsOn() const { return on_; }
    /// The other members report that they went off before this one reports. A group may refuse, silently.
    void SetOn(bool on) { Switch(on, true); }
    /// No toggle reports, in the group either. No group refuses, so an owner can always show its own state.
    void SetOnSilently(bool on) { Switch(on, false); }

    void OnClick(const PointerEvent& event) override;
    void Describe(Fields& fields) override;

private:
    friend ToggleGroup;

    void Switch(bool on, bool report);

    Ref<ToggleGroup> group_;
    Ref<Graphic> mark_;
    bool on_ = false;
};

class ToggleGroup final : public Component {
public:
    /// Otherwise the member that is on stays on until another takes over.
    bool allowAllOff = false;

    /// The member that is on.
    Ref<Toggle> Current() const;
    /// Switches every member off, even where the group would keep one on; with `report` each that was on reports it.
    void SetAllTogglesOff(bool report = true);

    void Describe(Fields& fields) override;

private:
    friend Toggle;

    std::vector<Ref<Toggle>> members_;
};

}  // namespace platform
