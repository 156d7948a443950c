/*
 * Builds the basic pieces of the editor's templates: child rectangles, rounded patches, panel
 * frames, labels and icons. Each builder adds a child or a component to the scene object it is
 * given and returns the new piece, where the caller may need it, for further changes. Panels are
 * stacks of the same rounded patch, and an icon is a label whose font and colour are replaced.
 */
#include "ui/widgets/style/style.h"

#include <algorithm>

#include "platform/canvas/picture.h"
#include "platform/canvas/text.h"
#include "ui/widgets/style/icons.h"

namespace KuvoLab::Style {
namespace {

// The shadow is a few widening rounded layers, each fainter, which reads as a soft edge.
constexpr int kShadowLayers = 4;
// Each layer reaches this much further out than the one before, so the fourth stands 12 units
// beyond the panel.
constexpr float kShadowStep = 3;
constexpr float kShadowDrop = 4;

RawImage& AddPatch(SceneObject& object, Color color, float radius) {
    RawImage& patch = *object.AddComponent<RawImage>();
    patch.color = color;
    patch.cornerRadius = radius;
    return patch;
}

}  // namespace

SceneObject& AddRect(SceneObject& parent, std::string name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position,
                     Vec2 size) {
    RectTransform& rect = *RectTransform::Create(std::move(name), parent.GetTransform());
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetPivot(pivot);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return rect.GetObject();
}

SceneObject& AddFill(SceneObject& parent, std::string name, float margin) {
    RectTransform& rect = *RectTransform::Create(std::move(name), parent.GetTransform());
    rect.Stretch({margin, margin});
    return rect.GetObject();
}

void AddCellBackground(SceneObject& object, Color color, float radius) { AddPatch(object, color, radius); }

// A square canvas counts as landscape, since only a width below the height selects the portrait
// band.
float RowBand(Vec2 size) { return size.x < size.y ? kPortraitRowBand : kLandscapeRowBand; }

// A canvas lower than its two bands gives 0, never a negative height.
float RoomBetweenRows(Vec2 size) { return std::max(0.0f, size.y - 2 * RowBand(size)); }

void AddPanelFrame(SceneObject& object) {
    // Children are added from back to front: the widest shadow first, then the narrower ones, the
    // ring and the body.
    for (int layer = kShadowLayers; layer >= 1; --layer) {
        SceneObject& shadow = AddFill(object, "Shadow", -kShadowStep * layer);
        shadow.GetComponent<RectTransform>()->SetAnchoredPosition({0, -kShadowDrop});
        // The radius grows by the same amount as the margin, which keeps the corners concentric
        // with the panel's.
        RawImage& patch = AddPatch(shadow, kShadowColor, kPanelRadius + kShadowStep * layer);
        // Each layer gets 0.45 / 5 = 0.09; where all four overlap they add up to about 0.31.
        patch.color.a = kShadowColor.a / (kShadowLayers + 1);
        patch.catchesPointer = false;
    }
    // One unit larger than the body on every side; the opaque body covers the rest, leaving a thin
    // line.
    AddPatch(AddFill(object, "Ring", -1), kRingColor, kPanelRadius + 1);
    AddPatch(AddFill(object, "Body"), kPanelColor, kPanelRadius);
}

Text& AddLabel(SceneObject& object, std::string text, int size, Vec2 alignment) {
    Text& label = *object.AddComponent<Text>();
    label.SetText(std::move(text));
    label.fontSize = size;
    label.alignment = alignment;
    label.wrap = false;
    label.color = kTextColor;
    return label;
}

Text& AddIcon(SceneObject& object, std::string_view icon, int size, Color color) {
    const std::optional<std::string> glyph = Icons::Glyph(icon);
    // Checked before the label is added, so an unknown name leaves the object without a stray
    // Text.
    if (!glyph) throw Error("There is no icon {}", icon);
    Text& text = AddLabel(object, *glyph, size);
    text.fontFamily = Icons::FontFamily();
    text.color = color;
    return text;
}

}  // namespace KuvoLab::Style
