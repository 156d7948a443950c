#pragma once

#include <string>

#include "core/prelude.h"
#include "platform/math/vec.h"

namespace platform {
class RectTransform;
class TextInput;
}  // namespace platform

namespace KuvoLab {

class CommonButton;

/// Pieces that the kit's templates share, made of the style module's builders.
namespace TemplateParts {

/// A kit button (a copy of "Prefab/UIPrefabs/ButtonView") named `name`, a cell anchored at `anchor` of its parent and
/// centred at `position` from there.
CommonButton& AddButton(SceneObject& parent, std::string name, Vec2 anchor, Vec2 position);

/// A one-line input on a rounded cell: the object `name`, with its label.
TextInput& AddInput(SceneObject& parent, std::string name, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size);

/// The rectangle of an object, which every template object has.
RectTransform& RectOf(SceneObject& object);

}  // namespace TemplateParts

}  // namespace KuvoLab
