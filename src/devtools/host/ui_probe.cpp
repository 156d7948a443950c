#include "devtools/host/ui_probe.h"

#include <algorithm>

#include "platform/base/text.h"
#include "platform/base/type_name.h"
#include "platform/canvas/button.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/event_system.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/slider.h"
#include "platform/canvas/text.h"
#include "platform/canvas/text_input.h"
#include "platform/device/screen.h"
#include "platform/input/input.h"
#include "platform/io/json.h"
#include "platform/scene/fields.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/list_rows/list_row_buttons.h"

namespace KuvoLab {
namespace {

// Rows of a grid differ by far more than this, and the centres of one row by far less.
constexpr float kSameRow = 1;

bool IsPressable(const SceneObject& object) {
    return object.GetComponent<ClickHandler>() || object.GetComponent<PointerUpHandler>();
}

/// The part of the rectangle that shows: on the screen, inside every running mask above it, and under no faded-out
/// group.
Rect ShownRect(const RectTransform& rect) {
    const Vec2Int screen = Screen::Get().size;
    Rect shown = rect.WorldRect().Intersection({0, 0, static_cast<float>(screen.x), static_cast<float>(screen.y)});
    for (Ref<Transform> above = rect.GetTransform().Parent(); above; above = above->Parent()) {
        const SceneObject& object = above->GetObject();
        if (const Ref<CanvasGroup> group = object.GetComponent<CanvasGroup>(); group && group->alpha <= 0) return {};
        // As the canvas clips: by a running mask, along its height only where it leaves its sides.
        if (const Ref<RectMask> mask = object.GetComponent<RectMask>(); mask && mask->IsRunning()) {
            if (const Ref<RectTransform> window = object.GetComponent<RectTransform>()) {
                Rect clip = window->WorldRect();
                if (!mask->clipsSides) {
                    clip.x = shown.x;
                    clip.width = shown.width;
                }
                shown = shown.Intersection(clip);
            }
        }
    }
    return shown;
}

bool Shows(const RectTransform& rect) {
    const Rect shown = ShownRect(rect);
    return rect.GetObject().IsActiveInHierarchy() && shown.width > 0 && shown.height > 0;
}

/// The texts shown inside a pressable, or inside any object, that belong to no pressable nested within it.
void CollectTexts(const Transform& transform, bool isRoot, std::vector<std::string>& texts) {
    const SceneObject& object = transform.GetObject();
    if (!object.IsActiveInHierarchy() || (!isRoot && IsPressable(object))) return;
    // A glyph of the icon font stands beside the label; it is not part of it.
    if (const Ref<Text> text = object.GetComponent<Text>();
        text && text->IsEnabled() && !text->GetText().empty() && text->fontFamily.empty()) {
        texts.push_back(text->GetText());
    }
    for (const Ref<Transform>& child : transform.Children()) CollectTexts(*child, false, texts);
}

std::string ShownLabel(const SceneObject& object) {
    std::vector<std::string> texts;
    CollectTexts(object.GetTransform(), true, texts);
    return texts.empty() ? object.name : fmt::format("{}", fmt::join(texts, " "));
}

bool HasLabel(const SceneObject& object, std::string_view label) {
    if (object.name == label || ShownLabel(object) == label) return true;
    // A field too narrow for its text shows only its beginning; it is found by all of it too.
    if (const Ref<TextInput> input = object.GetComponent<TextInput>(); input && input->GetText() == label) return true;
    const std::vector<std::string> halves = Split(object.name, "/");
    return halves.size() == 2 && std::ranges::find(halves, label) != halves.end();
}

bool ComesFirst(const Rect& a, const Rect& b) {
    const Vec2 ca = a.Center(), cb = b.Center();
    if (std::abs(ca.y - cb.y) > kSameRow) return ca.y > cb.y;
    return ca.x < cb.x;
}

void CollectPressables(const Transform& transform, std::string_view label, std::vector<Ref<SceneObject>>& found) {
    SceneObject& object = transform.GetObject();
    if (!object.IsActiveInHierarchy()) return;
    if (IsPressable(object) && HasLabel(object, label)) {
        if (const Ref<RectTransform> rect = object.GetComponent<RectTransform>(); rect && Shows(*rect)) {
            found.emplace_back(&object);
        }
    }
    for (const Ref<Transform>& child : transform.Children()) CollectPressables(*child, label, found);
}

/// The kit's kinds of button that stay on or off after a press.
bool IsTwoState(ButtonType type) {
    constexpr ButtonType kTwoState[] = {ButtonType::GroupToggle, ButtonType::GroupToggle2, ButtonType::SingleToggle,
                                        ButtonType::ExtendToggle, ButtonType::SwitchButton};
    return std::ranges::count(kTwoState, type) > 0;
}

/// The fields that a component describes, as a record.
FieldValue::Record Described(Component& component) {
    FieldValue stored = Fields::Save(component);
    return std::holds_alternative<FieldValue::Record>(stored.value) ? stored.As<FieldValue::Record>()
                                                                    : FieldValue::Record{};
}

std::optional<bool> DescribedFlag(const FieldValue::Record& record, std::initializer_list<std::string_view> names) {
    for (const auto& [name, value] : record) {
        if (std::ranges::count(names, name) && std::holds_alternative<bool>(value.value)) return value.As<bool>();
    }
    return std::nullopt;
}

/// The component that says what the object is: its control, else its graphic, else its rectangle.
Component* MainComponent(const SceneObject& object) {
    Component* graphic = nullptr;
    for (const Ref<Component>& component : object.GetComponents<Component>()) {
        if (dynamic_cast<ClickHandler*>(component.Get()) || dynamic_cast<PointerUpHandler*>(component.Get()) ||
            dynamic_cast<Control*>(component.Get())) {
            return component.Get();
        }
        if (!graphic && dynamic_cast<Graphic*>(component.Get())) graphic = component.Get();
    }
    return graphic;
}

void DescribeChildren(const Transform& parent, std::vector<UiElement>& described);

/// Whether the object is the field of a button that is disabled: the button's kind refuses its edits.
bool InDisabledButton(const SceneObject& object) {
    for (Ref<Transform> parent = object.GetTransform().Parent(); parent; parent = parent->Parent()) {
        if (const Ref<CommonButton> button = parent->GetObject().GetComponent<CommonButton>(); button && button->button)
            return button->CurrentState() == ButtonState::Disable;
    }
    return false;
}

/// The element without its children.
UiElement DescribeOne(const RectTransform& rect) {
    const SceneObject& object = rect.GetObject();
    UiElement element{.name = object.name, .kind = "Rect", .rect = rect.WorldRect()};
    Component* const main = MainComponent(object);
    if (main) element.kind = TypeName(typeid(*main));
    const bool pressable = IsPressable(object);
    if (pressable) {
        element.label = ShownLabel(object);
    } else if (const Ref<Text> text = object.GetComponent<Text>()) {
        element.label = text->GetText();
    }
    for (const Ref<Component>& component : object.GetComponents<Component>()) {
        const FieldValue::Record fields = Described(*component);
        if (const auto on = DescribedFlag(fields, {"on", "isOn", "isSelected"})) element.on = on;
        if (const auto interactable = DescribedFlag(fields, {"interactable"})) {
            element.interactable = element.interactable && *interactable;
        }
    }
    if (const Ref<CommonButton> button = object.GetComponent<CommonButton>(); button && button->button) {
        element.interactable = element.interactable && button->CurrentState() != ButtonState::Disable;
        if (IsTwoState(button->Type())) element.on = button->IsSelected();
    }
    // A row of a list stays chosen after its press, as a two-state button stays on.
    if (const Ref<ClipsViewButton> row = object.GetComponent<ClipsViewButton>()) element.on = row->isSelected;
    if (const Ref<TextInput> input = object.GetComponent<TextInput>()) {
        element.value = input->GetText();
        element.interactable = element.interactable && input->IsInteractable() && !InDisabledButton(object);
    }
    if (const Ref<Slider> slider = object.GetComponent<Slider>()) element.value = fmt::format("{}", slider->Value());
    return element;
}

UiElement Describe(const RectTransform& rect) {
    UiElement element = DescribeOne(rect);
    DescribeChildren(rect.GetTransform(), element.children);
    return element;
}

void CollectAllPressables(const Transform& transform, std::vector<Ref<SceneObject>>& found) {
    SceneObject& object = transform.GetObject();
    if (!object.IsActiveInHierarchy()) return;
    if (IsPressable(object)) {
        if (const Ref<RectTransform> rect = object.GetComponent<RectTransform>(); rect && Shows(*rect)) {
            found.emplace_back(&object);
        }
    }
    for (const Ref<Transform>& child : transform.Children()) CollectAllPressables(*child, found);
}

/// The children of `parent` that show, each described; a container that has no area of its own (a layout group of
/// zero size) is passed through, and what shows inside it is listed in its place.
void DescribeChildren(const Transform& parent, std::vector<UiElement>& described) {
    for (const Ref<Transform>& child : parent.Children()) {
        if (!child->GetObject().IsActiveInHierarchy()) continue;
        const Ref<RectTransform> childRect = child->GetObject().GetComponent<RectTransform>();
        if (childRect && Shows(*childRect)) {
            described.push_back(Describe(*childRect));
        } else {
            DescribeChildren(*child, described);
        }
    }
}

Json ToJson(const UiElement& element) {
    Json json{{"name", element.name},
              {"kind", element.kind},
              {"label", element.label},
              {"rect", {element.rect.x, element.rect.y, element.rect.width, element.rect.height}},
              {"on", element.on ? Json(*element.on) : Json()},
              {"interactable", element.interactable}};
    if (element.value) json["value"] = *element.value;
    Json children = Json::array();
    for (const UiElement& child : element.children) children.push_back(ToJson(child));
    json["children"] = std::move(children);
    return json;
}

/// What takes a press in another button's place, as the author of a script can find it: the button that it is part
/// of, by its label, and its path from the canvas. A part's own name, as "Background", says little, since every button
/// has one.
std::string NameCover(const SceneObject& cover) {
    std::string path = cover.name;
    for (Ref<Transform> above = cover.GetTransform().Parent(); above && above->Parent(); above = above->Parent()) {
        path = above->GetObject().name + "/" + path;
    }
    for (const Transform* part = &cover.GetTransform(); part; part = part->Parent().Get()) {
        if (IsPressable(part->GetObject())) {
            return fmt::format("the button \"{}\" ({})", ShownLabel(part->GetObject()), path);
        }
    }
    return path;
}

}  // namespace

namespace UiProbe {

std::vector<Ref<SceneObject>> Find(std::string_view label) {
    std::vector<Ref<SceneObject>> found;
    for (const Ref<Canvas>& canvas : Canvas::All()) {
        if (canvas->mode != Canvas::Mode::World) CollectPressables(canvas->GetTransform(), label, found);
    }
    std::ranges::stable_sort(found, ComesFirst, [](const Ref<SceneObject>& object) {
        return ShownRect(*object->GetComponent<RectTransform>());
    });
    return found;
}

std::vector<Pressable> Pressables() {
    std::vector<Ref<SceneObject>> found;
    for (const Ref<Canvas>& canvas : Canvas::All()) {
        if (canvas->mode != Canvas::Mode::World) CollectAllPressables(canvas->GetTransform(), found);
    }
    std::ranges::stable_sort(found, ComesFirst, [](const Ref<SceneObject>& object) {
        return ShownRect(*object->GetComponent<RectTransform>());
    });
    std::vector<Pressable> pressables;
    pressables.reserve(found.size());
    for (const Ref<SceneObject>& object : found) {
        pressables.push_back({object, DescribeOne(*object->GetComponent<RectTransform>())});
    }
    return pressables;
}

Vec2 Locate(std::string_view label, int nth) {
    const std::vector<Ref<SceneObject>> found = Find(label);
    if (found.empty()) throw UiProbeError("No button labelled \"{}\" shows", label);
    if (nth == 0 && found.size() > 1) {
        throw UiProbeError("{} buttons are labelled \"{}\"; say which with \"nth\"", found.size(), label);
    }
    if (nth < 0 || nth > static_cast<int>(found.size())) {
        throw UiProbeError("There is no button \"{}\" number {}: {} show", label, nth, found.size());
    }
    const Ref<SceneObject>& target = found[nth == 0 ? 0 : nth - 1];
    // The button's own centre, not that of the part which shows: a button whose centre lies under something else,
    // or off the screen, cannot be tapped as a person would.
    const Vec2 centre = target->GetComponent<RectTransform>()->WorldRect().Center();
    if (!ShownRect(*target->GetComponent<RectTransform>()).Contains(centre)) {
        throw UiProbeError(
            "The button \"{}\" is covered at its centre ({}, {}) by the edge of the screen or of its view", label,
            centre.x, centre.y);
    }
    std::vector<UiHit> hits;
    EventSystem::Raycast(centre, hits);
    // The button's own parts, as its background, take its taps.
    const bool reachable = !hits.empty() && hits.front().object->GetTransform().IsChildOf(&target->GetTransform());
    if (!reachable) {
        throw UiProbeError("The button \"{}\" is covered at its centre ({}, {}) by {}", label, centre.x, centre.y,
                           hits.empty() ? std::string("nothing that takes a press") : NameCover(*hits.front().object));
    }
    return centre;
}

void FeedTap(Vec2 point) {
    Input::FeedTouch(0, TouchPhase::Began, point);
    Input::FeedTouch(0, TouchPhase::Ended, point);
}

std::vector<UiElement> Snapshot() {
    std::vector<UiElement> elements;
    for (const Ref<Canvas>& canvas : Canvas::All()) {
        if (canvas->mode != Canvas::Mode::World) elements.push_back(Describe(canvas->GetRect()));
    }
    return elements;
}

std::string SnapshotJson() {
    Json elements = Json::array();
    for (const UiElement& element : Snapshot()) elements.push_back(ToJson(element));
    return ToText(Json{{"elements", std::move(elements)}});
}

}  // namespace UiProbe
}  // namespace KuvoLab
