#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/prelude.h"
#include "platform/math/shapes.h"

namespace KuvoLab {

/// A tap or a look that cannot be carried out as asked: no such button, several, or one that something covers. Its
/// text names the label.
class UiProbeError : public Error {
public:
    using Error::Error;
};

/// One element of the visible canvas, as a person sees it.
struct UiElement {
    std::string name;        ///< The object's name.
    std::string kind;        ///< The type of the component that makes it what it is: "CommonButton", "Toggle", "Text".
    std::string label;       ///< The text that it shows; for a control without text, its name.
    Rect rect;               ///< In screen pixels from the bottom left.
    std::optional<bool> on;  ///< For a control that is switched on or off.
    bool interactable = true;
    std::optional<std::string> value;  ///< The text of an input, the number of a slider.
    std::vector<UiElement> children;
};

/// Finds, taps and reads what the editor shows, as a person would: by the labels on the screen. The tests and the
/// scripts of the program share it, so that both see the screen alike.
///
/// A *pressable* is an object with a component that takes a click or a release: the kit's buttons, toggles, inputs.
/// Its label is the text shown inside it, or its name; a name of two states ("关闭浮动/显示浮动") is found by either
/// half or by the whole. Only pressables that are active, and whose rectangle shows on the screen and inside every
/// mask above them, are found.
namespace UiProbe {

/// The visible pressables with that label, in reading order: top to bottom, then left to right.
std::vector<Ref<SceneObject>> Find(std::string_view label);

/// A visible pressable and what it shows, its children left out.
struct Pressable {
    Ref<SceneObject> object;
    UiElement element;
};

/// Every visible pressable, in reading order.
std::vector<Pressable> Pressables();

/// The centre of the `nth` match (from 1), or of the only one when `nth` is 0. Throws `UiProbeError` when there is
/// none, when there are several and no `nth`, or when something else would take a press at that point.
Vec2 Locate(std::string_view label, int nth = 0);

/// Presses and releases finger 0 at a point; the press shows in the next frame and the release in the one after.
void FeedTap(Vec2 point);

/// What the running canvases show, the bottom-most canvas first.
std::vector<UiElement> Snapshot();

/// `Snapshot` as `{"elements": [...]}`, each element with `name`, `kind`, `label`, `rect` ([x, y, width, height]),
/// `on`, `interactable`, `value` (only where it has one) and `children`.
std::string SnapshotJson();

}  // namespace UiProbe
}  // namespace KuvoLab
