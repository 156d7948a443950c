/*
 * Turns pointer events into held, clicked and switched states for canvas controls. A press
 * recolours the background, and a release or disabling undoes that. A toggle and its group refer
 * to each other, and `SetGroup` keeps both sides in step. Clicks and the setters end in `Switch`,
 * which changes a toggle's own state before any event is raised, so listeners already see the new
 * one.
 */
#include "platform/canvas/button.h"

#include "platform/scene/fields.h"

namespace platform {

namespace {

/// How far a held control's background goes towards white: a dark cell of the kit comes out at about the grey of its
/// pressed buttons.
constexpr float kPressedLightening = 0.3f;

}  // namespace

void Control::OnPointerDown(const PointerEvent&) {
    if (interactable) Hold(true);
}

void Control::OnPointerUp(const PointerEvent&) { Hold(false); }

void Control::OnDisable() { Hold(false); }

void Control::Hold(bool held) {
    // A repeated press must stop here, or the lightened colour would be saved as the released one.
    if (held == held_) return;
    held_ = held;
    const Ref<Graphic> background = GetComponent<Graphic>();
    if (!background) return;
    if (held) {
        releasedColor_ = background->color;
        const Color& from = releasedColor_;
        // A channel of 0.2 becomes 0.2 + 0.8 * 0.3 = 0.44.
        pressedColor_ = {from.r + (1 - from.r) * kPressedLightening, from.g + (1 - from.g) * kPressedLightening,
                         from.b + (1 - from.b) * kPressedLightening, from.a};
        background->color = pressedColor_;
    } else if (background->color == pressedColor_) {
        // An owner that changed the colour meanwhile has shown its own state, which stays.
        background->color = releasedColor_;
    }
}

void Control::Describe(Fields& fields) { fields("interactable", interactable); }

void Button::OnClick(const PointerEvent&) {
    if (interactable) clicked.Raise();
}

void Toggle::SetGroup(Ref<ToggleGroup> group) {
    // Leaving first means that setting the same group again does not list the toggle twice.
    if (group_) std::erase(group_->members_, Ref(this));
    group_ = group;
    if (!group_) return;
    std::erase_if(group_->members_, [](const Ref<Toggle>& member) { return !member; });
    group_->members_.emplace_back(this);
}

void Toggle::JoinGroupInParents() { SetGroup(GetComponentInParent<ToggleGroup>(Inactive::Include)); }

void Toggle::SetMark(Ref<Graphic> mark) {
    mark_ = mark;
    if (mark_) mark_->SetEnabled(on_);
}

void Toggle::OnClick(const PointerEvent&) {
    if (interactable) SetOn(!on_);
}

void Toggle::Switch(bool on, bool report) {
    const bool grouped = group_ && group_->IsEnabled();
    if (on == on_) return;
    on_ = on;
    // `on_` is already false here, so `Current` can only find another member. If none is on, the
    // switch is undone without a report.
    if (!on && report && grouped && !group_->allowAllOff && !group_->Current()) {
        on_ = true;
        return;
    }
    SetMark(mark_);
    if (on && grouped) {
        // Walks a copy, because a listener may join or leave the group during the loop.
        for (const Ref<Toggle>& other : std::vector(group_->members_)) {
            if (!other || other.Get() == this || !std::exchange(other->on_, false)) continue;
            other->SetMark(other->mark_);
            if (report) other->changed.Raise(false);
        }
    }
    // A listener of another member may have destroyed this one, or have chosen differently.
    if (report && IsAlive() && on_ == on) changed.Raise(on);
}

void Toggle::Describe(Fields& fields) {
    Control::Describe(fields);
    // Loads into a copy, so that `SetGroup` still finds the old group in `group_` and can leave
    // it.
    Ref<ToggleGroup> group = group_;
    fields("group", group);
    fields("mark", mark_);
    fields("on", on_);
    if (fields.IsLoading()) SetGroup(group);
}

Ref<Toggle> ToggleGroup::Current() const {
    const auto on = std::ranges::find_if(members_, [](const Ref<Toggle>& member) { return member && member->IsOn(); });
    return on != members_.end() ? *on : nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool report) {
    for (const Ref<Toggle>& member : std::vector(members_)) {
        if (!member || !std::exchange(member->on_, false)) continue;
        member->SetMark(member->mark_);
        if (report) member->changed.Raise(false);
    }
}

void ToggleGroup::Describe(Fields& fields) { fields("allowAllOff", allowAllOff); }

}  // namespace platform
