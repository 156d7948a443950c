#pragma once

#include <vector>

#include "platform/canvas/canvas_element.h"

namespace platform {

/// The room between a rectangle's edges and what is laid out in it.
struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;

    float Total(int axis) const { return axis == 0 ? left + right : top + bottom; }
    void Describe(Fields& fields);
};

/// Tells layouts about its object, overriding what the object's other components would like.
class LayoutHint final : public CanvasElement {
public:
    std::optional<float> width, height;
    /// Its share of the room that is left over in a `LinearLayout` that sizes its children.
    float flex = 0;
    /// Keeps the object out of its parent's layout.
    bool ignored = false;

    std::optional<float> PreferredSize(int axis) const override { return axis == 0 ? width : height; }
    void AddState(Hasher& state) const override;
    void Describe(Fields& fields) override;
};

/// A component that sets rectangles. Its canvas has it do so at the end of a frame in which anything changed.
class Layout : public CanvasElement {
public:
    virtual void SizeSelf(int /*axis*/) {}
    virtual void ArrangeChildren(int /*axis*/) {}
};

/// Gives its own rectangle the size that its text, picture or layout group would like.
class SizeFitter final : public Layout {
public:
    bool fitWidth = false, fitHeight = false;

    void SizeSelf(int axis) override;
    void AddState(Hasher& state) const override { state.Add(fitWidth, fitHeight); }
    void Describe(Fields& fields) override;
};

/// Places its active children in sibling order from the top left, to which it anchors them.
class LayoutGroup : public Layout {
public:
    Padding padding;
    /// Where the children go when there is room to spare: (0, 0) is the bottom left and (1, 1) the top right.
    Vec2 alignment{0, 1};

    void AddState(Hasher& state) const override { state.Add(padding, alignment); }
    void Describe(Fields& fields) override;

protected:
    std::vector<Ref<RectTransform>> Children() const;
    float InnerSize(int axis) const { return GetRect().Size()[axis] - padding.Total(axis); }
    /// From the left or the top edge to where content of this size begins.
    float StartOf(int axis, float size) const;
    static void Place(RectTransform& child, int axis, float start, float size);
};

/// A row or a column.
class LinearLayout final : public LayoutGroup {
public:
    enum class Direction { Horizontal, Vertical };

    Direction direction = Direction::Horizontal;
    float spacing = 0;
    /// Gives each child the length that it would like, plus its share of the rest, instead of leaving it its own.
    bool sizeChildren = false;
    /// Makes each child as high as the row or as wide as the column.
    bool fillAcross = false;

    std::optional<float> PreferredSize(int axis) const override;
    void ArrangeChildren(int axis) override;
    void AddState(Hasher& state) const override;
    void Describe(Fields& fields) override;

private:
    bool IsAlong(int axis) const { return axis == static_cast<int>(direction); }
    float WantedBy(const RectTransform& child, int axis) const;
};

/// Equal cells, row by row.
class GridLayout final : public LayoutGroup {
public:
    Vec2 cellSize{100, 100};
    Vec2 spacing;
    /// 0 for as many as fit.
    int columns = 0;

    std::optional<float> PreferredSize(int axis) const override;
    void ArrangeChildren(int axis) override;
    void AddState(Hasher& state) const override;
    void Describe(Fields& fields) override;

private:
    int ColumnsFor(int count) const;
    float ExtentOf(int count, int axis) const;
};

/// Carries out the running layouts at and below `root`, now.
void UpdateLayouts(RectTransform& root);

}  // namespace platform
