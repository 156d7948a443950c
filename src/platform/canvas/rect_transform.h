#pragma once

#include <string>

#include "platform/math/shapes.h"
#include "platform/scene/scene_object.h"

namespace platform {

/// The rectangle of a user-interface object, with y up.
///
/// Two anchors, given as fractions of the parent's rectangle, span a box. The rectangle is that box grown by the size
/// delta, and its pivot, which is the origin of the object's `Transform`, lies at the anchored position from the same
/// fraction of the box. All values follow from one another at once, on inactive objects too, and moving the `Transform`
/// changes the anchored position. A parent without a rectangle counts as a point.
///
/// Under a new parent, `Keep::World` keeps the pivot where it is and `Keep::Local` keeps the anchored position.
class RectTransform final : public Component {
public:
    /// A new object on the UI layer, 100 by 100 in the middle of its parent.
    static Ref<RectTransform> Create(std::string name, Ref<Transform> parent = nullptr);

    // Each of these four leaves the other three as they are, so new anchors or a new pivot move the rectangle.
    Vec2 AnchorMin() const { return anchorMin_; }
    Vec2 AnchorMax() const { return anchorMax_; }
    void SetAnchors(Vec2 min, Vec2 max);
    void SetAnchors(Vec2 both) { SetAnchors(both, both); }

    Vec2 Pivot() const { return pivot_; }
    void SetPivot(Vec2 pivot) { Set(pivot_, pivot); }

    /// Where the anchors coincide, this is the size itself.
    Vec2 SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vec2 delta) { Set(sizeDelta_, delta); }

    Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(Vec2 position) { Set(anchored_, position); }
    /// With the local z of the transform.
    Vec3 AnchoredPosition3D() const { return ToVec3(AnchoredPosition(), GetTransform().LocalPosition().z); }
    void SetAnchoredPosition3D(Vec3 position);

    /// From the lower anchor to the bottom-left corner, and from the upper anchor to the top-right corner.
    Vec2 OffsetMin() const { return AnchoredPosition() - sizeDelta_ * pivot_; }
    Vec2 OffsetMax() const { return OffsetMin() + sizeDelta_; }
    void SetOffsets(Vec2 min, Vec2 max);
    void SetOffsetMin(Vec2 offset) { SetOffsets(offset, OffsetMax()); }
    void SetOffsetMax(Vec2 offset) { SetOffsets(OffsetMin(), offset); }

    /// Fills the parent, but for a margin at each side, from now on.
    void Stretch(Vec2 margin = {});

    /// In the object's own space, around the pivot.
    Rect LocalRect() const;
    Vec2 Size() const { return LocalRect().Size(); }
    /// Chooses the size delta that gives this size under the present anchors.
    void SetSize(Vec2 size) { SetSizeDelta(size - (anchorMax_ - anchorMin_) * ParentRect().Size()); }
    void SetSize(int axis, float size);

    /// The box around the rectangle, along the axes of another space.
    Rect RectIn(const Mat4& worldToSpace) const;
    /// On a canvas that covers the screen, these are pixels.
    Rect WorldRect() const { return RectIn({}); }

    Ref<RectTransform> Parent() const;
    Rect ParentRect() const;

    void Describe(Fields& fields) override;

private:
    void OnCreate() override { Place(); }
    void OnParentChanged(Keep keep) override;

    void Set(Vec2& field, Vec2 value);
    /// Takes up a position that was written to the transform.
    void AdoptTransform();
    /// Brings the transform, the size and the children in line with the fields.
    void Place();
    void PlaceIn(const Rect& parent);
    Vec2 AnchorPointIn(const Rect& parent) const;

    Vec2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};
    Vec2 anchored_;

    // What the last placing found and wrote. Keeping `anchored_` apart from the transform keeps it free of rounding.
    Vec2 anchorPoint_, placedAt_;
    std::optional<Rect> rect_;
};

}  // namespace platform
