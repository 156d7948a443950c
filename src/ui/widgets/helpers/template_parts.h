#pragma once

#include <string>

#include "core/prelude.h"
#include "platform/math/vec.h"
#include "ui/widgets/buttons/button_params.h"

namespace platform {
class Button;
class RectTransform;
class Slider;
class TextInput;
class Toggle;
}  // namespace platform

namespace KuvoLab {

class CommonButton;
class RecyclingList;

/// Pieces that the kit's templates share, made of the style module's builders.
namespace TemplateParts {

/// A kit button (a copy of "Prefab/UIPrefabs/ButtonView") named `name`, a cell anchored at `anchor` of its parent and
/// centred at `position` from there.
CommonButton& AddButton(SceneObject& parent, std::string name, Vec2 anchor, Vec2 position);

/// A one-line input on a rounded cell: the object `name`, with its label.
TextInput& AddInput(SceneObject& parent, std::string name, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size);

/// A plain rounded cell that is pressed like a button, showing `label`: the object `name`, centred at `position` from
/// `anchor` of its parent.
Button& AddPressCell(SceneObject& parent, std::string name, std::string label, Vec2 anchor, Vec2 position, Vec2 size);

/// A labelled switch on a rounded cell, the same way: an empty well at its right while off, filled with the accent
/// while on. It starts `on` without reporting.
Toggle& AddSwitch(SceneObject& parent, std::string name, std::string label, Vec2 anchor, Vec2 position, Vec2 size,
                  bool on = false);

/// A slider over `min`..`max`, the object `name`, on a thin track across `left`..`right` of its parent's width and
/// centred in its height: the track carries the `Slider`, its filled part "fill" and its round handle "handle".
Slider& AddSlider(SceneObject& parent, std::string name, float left, float right, float min, float max);

/// A masked window `name`, from `offsetMin` to `offsetMax` off its anchors, that scrolls a column "content" up and
/// down, with the recycling list that fills the column; the caller gives the list its row template.
RecyclingList& AddRecyclingList(SceneObject& parent, std::string name, Vec2 anchorMin, Vec2 anchorMax, Vec2 offsetMin,
                                Vec2 offsetMax);

/// A floating panel's body on `root`, `size` big, held at the right edge of the canvas and centred in its height,
/// with `title` along its top in the child "title".
void AddSidePanel(SceneObject& root, Vec2 size, std::string title);

/// The parts of a list panel's frame that its panel holds.
struct ListFrame {
    Ref<RectTransform> main, top, left;
    SceneObject& window;  ///< "scrollRect", where the list scrolls; the caller gives it its mask and scroll view.
};

/// A floating list panel's frame on `root`, `listWidth` wide inside: its rectangle (the caller places it) and
/// backdrop, a top row "topArea" of cells across it, a column "leftArea" of nine cells at its left and, right of the
/// column and below the row, the window "scrollRect".
ListFrame AddListFrame(SceneObject& root, float listWidth);

/// Applies a record to a button of a template: refreshes it, or gives it its kind first when it has none yet.
void Apply(CommonButton& button, const ButtonParams& parms);

/// The button's kind, or `None` for a button that has not been given one.
ButtonType KindOf(const CommonButton& button);

/// The rectangle of an object, which every template object has.
RectTransform& RectOf(SceneObject& object);

}  // namespace TemplateParts

}  // namespace KuvoLab
