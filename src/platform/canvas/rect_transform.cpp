/*
 * Turns anchors, pivot, size delta and anchored position into a local position and a rectangle,
 * and hands that rectangle down to the children. Setters of these fields go through `Set`, which
 * first takes up any outside move of the transform, then writes the field and places again.
 * `placedAt_` holds the position last written or taken up, so a transform that differs from it has
 * been moved by other code.
 */
#include "platform/canvas/rect_transform.h"

#include "platform/base/log.h"
#include "platform/scene/fields.h"

namespace platform {

Ref<RectTransform> RectTransform::Create(std::string name, Ref<Transform> parent) {
    const Ref<SceneObject> object = SceneObject::Create(std::move(name), parent);
    object->SetLayer(kUiLayer);
    const Ref<RectTransform> rect = object->AddComponent<RectTransform>();
    rect->Place();
    return rect;
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    Set(anchorMin_, min);
    Set(anchorMax_, max);
}

Vec2 RectTransform::AnchoredPosition() const {
    const Vec2 position = GetTransform().LocalPosition().XY();
    return position == placedAt_ ? anchored_ : position - anchorPoint_;
}

void RectTransform::SetAnchoredPosition3D(Vec3 position) {
    SetAnchoredPosition(position.XY());
    GetTransform().SetLocalPosition(ToVec3(GetTransform().LocalPosition().XY(), position.z));
}

void RectTransform::SetOffsets(Vec2 min, Vec2 max) {
    // The size delta goes first because the anchored position is worked out from it. Offsets of 10
    // and -10 with a pivot of 0.5 give a delta of -20 and a position of 10 - 20 * 0.5 = 0.
    SetSizeDelta(max - min);
    SetAnchoredPosition(min + sizeDelta_ * pivot_);
}

void RectTransform::Stretch(Vec2 margin) {
    SetAnchors({0, 0}, {1, 1});
    SetOffsets(margin, -margin);
}

Rect RectTransform::LocalRect() const {
    if (rect_) return *rect_;
    const Vec2 corner = -sizeDelta_ * pivot_;  // Never placed, so the anchors still coincide.
    return {corner.x, corner.y, sizeDelta_.x, sizeDelta_.y};
}

void RectTransform::SetSize(int axis, float size) {
    Vec2 delta = sizeDelta_;
    // Under anchors 0 and 1 in a parent 200 wide, a size of 150 needs a delta of -50.
    delta[axis] = size - (anchorMax_ - anchorMin_)[axis] * ParentRect().Size()[axis];
    SetSizeDelta(delta);
}

Rect RectTransform::RectIn(const Mat4& worldToSpace) const {
    const Rect rect = LocalRect();
    const Bounds box =
        Bounds{ToVec3(rect.Min()), ToVec3(rect.Max())}.Transformed(worldToSpace * GetTransform().LocalToWorld());
    return Rect::Between(box.min.XY(), box.max.XY());
}

Ref<RectTransform> RectTransform::Parent() const {
    const Ref<Transform> parent = GetTransform().Parent();
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::ParentRect() const {
    const Ref<RectTransform> parent = Parent();
    return parent ? parent->LocalRect() : Rect{};
}

void RectTransform::Describe(Fields& fields) {
    // Saving then sees the present position, and in loading, `Place` finds the transform unmoved
    // and keeps the anchored position just read.
    AdoptTransform();
    fields("anchorMin", anchorMin_);
    fields("anchorMax", anchorMax_);
    fields("pivot", pivot_);
    fields("sizeDelta", sizeDelta_);
    fields("anchoredPosition", anchored_);
    if (fields.IsLoading()) Place();
}

void RectTransform::OnParentChanged(Keep keep) {
    if (keep == Keep::World) {
        // Measured afresh from the new parent's anchor point, so that `Place` leaves the pivot
        // where it stands.
        anchorPoint_ = AnchorPointIn(ParentRect());
        placedAt_ = GetTransform().LocalPosition().XY();
        anchored_ = placedAt_ - anchorPoint_;
    }
    Place();
}

void RectTransform::Set(Vec2& field, Vec2 value) {
    if (!IsFinite(value)) return LogError("The rectangle of \"{}\" was given {}, and stays as it is", GetName(), value);
    AdoptTransform();
    // An equal value costs no placing, except before the first one.
    if (std::exchange(field, value) != value || !rect_) Place();
}

void RectTransform::AdoptTransform() {
    anchored_ = AnchoredPosition();
    placedAt_ = GetTransform().LocalPosition().XY();
}

void RectTransform::Place() { PlaceIn(ParentRect()); }

void RectTransform::PlaceIn(const Rect& parent) {
    AdoptTransform();
    Transform& transform = GetTransform();
    anchorPoint_ = AnchorPointIn(parent);
    transform.SetLocalPosition(ToVec3(anchorPoint_ + anchored_, transform.LocalPosition().z));
    placedAt_ = transform.LocalPosition().XY();

    const Vec2 size = (anchorMax_ - anchorMin_) * parent.Size() + sizeDelta_;
    const Rect rect{-size.x * pivot_.x, -size.y * pivot_.y, size.x, size.y};
    // Children depend on this object's fields only through its rectangle, so an unchanged one ends
    // the descent; a mere move stops here.
    if (std::exchange(rect_, rect) == rect) return;
    for (int i = 0; i < transform.ChildCount(); ++i) {
        if (const auto child = transform.Child(i).GetComponent<RectTransform>()) child->PlaceIn(rect);
    }
}

Vec2 RectTransform::AnchorPointIn(const Rect& parent) const {
    return parent.Min() + parent.Size() * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
}

}  // namespace platform
