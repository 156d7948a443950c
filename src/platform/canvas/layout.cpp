/*
 * Lays out a tree of rectangles one axis at a time: a sweep from the leaves lets rectangles take
 * the size of their content, then a sweep from the root places children inside parents whose size
 * is settled. Wanted sizes travel upwards through PreferredSizeOf, where a nested group answers by
 * asking its own children. Results travel down through Place, which writes one axis and leaves the
 * other as it was.
 */
#include "platform/canvas/layout.h"

#include <ranges>

#include "platform/scene/fields.h"

namespace platform {
namespace {

// A hint that is not running counts as none, so callers need no test of their own.
Ref<LayoutHint> HintOf(const RectTransform& rect) {
    const Ref<LayoutHint> hint = rect.GetComponent<LayoutHint>();
    return hint && hint->IsRunning() ? hint : nullptr;
}

float FlexOf(const RectTransform& rect) {
    const Ref<LayoutHint> hint = HintOf(rect);
    // A negative flex counts as 0, so it cannot shrink a child or upset the total that shares are
    // divided by.
    return hint ? std::max(hint->flex, 0.0f) : 0;
}

/// The hint decides, then a layout group, and only then what is drawn, which beside a group is just its background.
std::optional<float> PreferredSizeOf(const RectTransform& rect, int axis) {
    // A hint with no value for this axis falls through, so it can fix the width and leave the
    // height to the content.
    if (const Ref<LayoutHint> hint = HintOf(rect); hint && hint->PreferredSize(axis)) return hint->PreferredSize(axis);
    std::optional<float> size;
    for (const Ref<CanvasElement>& element : rect.GetComponents<CanvasElement>()) {
        if (!element->IsRunning()) continue;
        if (element.As<LayoutGroup>()) return element->PreferredSize(axis);
        // An empty optional compares below every value, so elements without a wish do not matter,
        // and the result stays empty if none has one.
        size = std::max(size, element->PreferredSize(axis));
    }
    return size;
}

// Three items 10 apart have gaps of 20. The count is unsigned, so without the test 0 - 1 would
// wrap round to a huge number.
float Gaps(size_t count, float spacing) { return count > 1 ? spacing * (count - 1) : 0; }

}  // namespace

void UpdateLayouts(RectTransform& root) {
    const std::vector<Ref<Layout>> layouts = root.GetComponentsInChildren<Layout>();
    const auto each = [&layouts](void (Layout::*step)(int), int axis, auto&& order) {
        for (const Ref<Layout>& layout : order(layouts)) {
            if (layout->IsRunning()) ((*layout).*step)(axis);
        }
    };
    // The whole tree finishes its widths before heights begin, since a height may depend on the
    // width, as the number of rows in a grid does.
    for (const int axis : {0, 1}) {
        // Sizes rise from the leaves, and places then descend from the root.
        each(&Layout::SizeSelf, axis, std::views::reverse);
        each(&Layout::ArrangeChildren, axis, std::views::all);
    }
}

void Padding::Describe(Fields& fields) {
    fields("left", left);
    fields("right", right);
    fields("top", top);
    fields("bottom", bottom);
}

// An empty size is hashed as -1, which keeps it apart from a size of 0.
void LayoutHint::AddState(Hasher& state) const { state.Add(width.value_or(-1), height.value_or(-1), flex, ignored); }

void LayoutHint::Describe(Fields& fields) {
    fields("width", width);
    fields("height", height);
    fields("flex", flex);
    fields("ignored", ignored);
}

void SizeFitter::SizeSelf(int axis) {
    if (!(axis == 0 ? fitWidth : fitHeight)) return;
    // Without a preferred size the rectangle keeps the one it has.
    if (const std::optional<float> size = PreferredSizeOf(GetRect(), axis)) GetRect().SetSize(axis, *size);
}

void SizeFitter::Describe(Fields& fields) {
    fields("fitWidth", fitWidth);
    fields("fitHeight", fitHeight);
}

std::vector<Ref<RectTransform>> LayoutGroup::Children() const {
    std::vector<Ref<RectTransform>> children;
    for (int i = 0; i < GetTransform().ChildCount(); ++i) {
        const Ref<RectTransform> child = GetTransform().Child(i).GetComponent<RectTransform>();
        if (!child || !child->GetObject().IsActive()) continue;
        if (const Ref<LayoutHint> hint = HintOf(*child); !hint || !hint->ignored) children.push_back(child);
    }
    return children;
}

// Content of 120 in an inner width of 200 with 10 of left padding and an alignment of 0.5 starts
// at 10 + 80 * 0.5 = 50. Vertically the alignment is turned round, because it counts from the
// bottom and the result from the top. Content that is too large makes the spare room negative and
// sticks out on the side away from its alignment.
float LayoutGroup::StartOf(int axis, float size) const {
    const float spare = InnerSize(axis) - size;
    return axis == 0 ? padding.left + spare * alignment.x : padding.top + spare * (1 - alignment.y);
}

void LayoutGroup::Place(RectTransform& child, int axis, float start, float size) {
    // Read before the anchors move, because the size of a stretched child depends on them. Once
    // they meet in one point, the size delta is the size itself.
    const Vec2 earlierSize = child.Size();
    child.SetAnchors({0, 1});
    child.SetSizeDelta(axis == 0 ? Vec2{size, earlierSize.y} : Vec2{earlierSize.x, size});
    Vec2 position = child.AnchoredPosition();
    // Turns an edge distance into a pivot position, with y pointing up. A start of 10, a size of
    // 40 and a pivot of 0.5 give 30 across, but -10 - 40 + 20 = -30 down.
    position[axis] = (axis == 0 ? start : -start - size) + size * child.Pivot()[axis];
    child.SetAnchoredPosition(position);
}

void LayoutGroup::Describe(Fields& fields) {
    fields("padding", padding);
    fields("alignment", alignment);
}

float LinearLayout::WantedBy(const RectTransform& child, int axis) const {
    const float own = child.Size()[axis];
    if (!(IsAlong(axis) ? sizeChildren : fillAcross)) return own;
    // The present size of a child that grows is the result of this layout, so it cannot be its input too.
    return PreferredSizeOf(child, axis).value_or(IsAlong(axis) && FlexOf(child) > 0 ? 0 : own);
}

std::optional<float> LinearLayout::PreferredSize(int axis) const {
    const std::vector<Ref<RectTransform>> children = Children();
    float size = IsAlong(axis) ? Gaps(children.size(), spacing) : 0;
    for (const Ref<RectTransform>& child : children) {
        // Lengths add up along the direction, while across it the largest child decides. Without
        // children just the padding remains.
        size = IsAlong(axis) ? size + WantedBy(*child, axis) : std::max(size, WantedBy(*child, axis));
    }
    return size + padding.Total(axis);
}

void LinearLayout::ArrangeChildren(int axis) {
    const std::vector<Ref<RectTransform>> children = Children();
    if (!IsAlong(axis)) {
        for (const Ref<RectTransform>& child : children) {
            // Across the direction each child is aligned by itself, so children of different sizes
            // can start at different places.
            const float size = fillAcross ? InnerSize(axis) : child->Size()[axis];
            Place(*child, axis, StartOf(axis, size), size);
        }
        return;
    }
    const float wanted = *PreferredSize(axis) - padding.Total(axis);
    float totalFlex = 0;
    for (const Ref<RectTransform>& child : children) totalFlex += sizeChildren ? FlexOf(*child) : 0;
    // With 300 inside, children wanting 100 and 50 and a gap of 10, 140 is left over; flex 1 and 3
    // split it into 35 and 105. The row is then full and alignment has no effect. When room is
    // short nothing is shared, and the children keep their wanted lengths and overflow.
    const float shared = totalFlex > 0 ? std::max(InnerSize(axis) - wanted, 0.0f) : 0;
    float start = StartOf(axis, wanted + shared);
    for (const Ref<RectTransform>& child : children) {
        const float size = WantedBy(*child, axis) + (shared > 0 ? shared * FlexOf(*child) / totalFlex : 0);
        Place(*child, axis, start, size);
        start += size + spacing;
    }
}

void LinearLayout::AddState(Hasher& state) const {
    LayoutGroup::AddState(state.Add(direction, spacing, sizeChildren, fillAcross));
}

void LinearLayout::Describe(Fields& fields) {
    LayoutGroup::Describe(fields);
    fields("direction", direction);
    fields("spacing", spacing);
    fields("sizeChildren", sizeChildren);
    fields("fillAcross", fillAcross);
}

int GridLayout::ColumnsFor(int count) const {
    constexpr float kRoundingSlack = 0.001f;
    // n cells have n - 1 gaps, so one more spacing on top makes a plain division work: 320 inside
    // with cells of 100 and gaps of 10 gives 330 / 110 = 3. The slack keeps a rounding error from
    // losing the last column.
    const int fitting = FloorToInt((InnerSize(0) + spacing.x + kRoundingSlack) / (cellSize.x + spacing.x));
    // At least 1 even for no children or a narrow rectangle, because callers divide by it.
    return std::max(std::min(columns > 0 ? columns : fitting, count), 1);
}

float GridLayout::ExtentOf(int count, int axis) const {
    const int across = ColumnsFor(count);
    // Rows are rounded up: 7 cells in 3 columns take (7 + 2) / 3 = 3 rows.
    const int cells = axis == 0 ? std::min(across, count) : (count + across - 1) / across;
    return cells * cellSize[axis] + Gaps(cells, spacing[axis]);
}

std::optional<float> GridLayout::PreferredSize(int axis) const {
    return ExtentOf(static_cast<int>(Children().size()), axis) + padding.Total(axis);
}

void GridLayout::ArrangeChildren(int axis) {
    const std::vector<Ref<RectTransform>> children = Children();
    const int count = static_cast<int>(children.size()), across = ColumnsFor(count);
    const float start = StartOf(axis, ExtentOf(count, axis));
    for (int i = 0; i < count; ++i) {
        // In 3 columns, child 4 lands in column 1 of row 1, both counted from 0.
        const int cell = axis == 0 ? i % across : i / across;
        Place(*children[i], axis, start + cell * (cellSize[axis] + spacing[axis]), cellSize[axis]);
    }
}

void GridLayout::AddState(Hasher& state) const { LayoutGroup::AddState(state.Add(cellSize, spacing, columns)); }

void GridLayout::Describe(Fields& fields) {
    LayoutGroup::Describe(fields);
    fields("cellSize", cellSize);
    fields("spacing", spacing);
    fields("columns", columns);
}

}  // namespace platform
