/*
 * Keeps a button's event keys, each with an optional parameter, and posts the button's value to
 * them when a kind reports a click or a change. Kinds are built by type, then initialised on their
 * scene object before any state is shown.
 */
#include "core/events/event_manager.h"
#include "ui/editor_keys.h"
#include "ui/widgets/buttons/button_kinds.h"
#include "ui/widgets/style/button_defines.h"

namespace KuvoLab {
namespace {

template <class Value>
void PostValue(std::string_view key, const std::optional<std::any>& parameter, const Value& value) {
    // A page's key comes as text, so its signature is the report value with the parameter or without it.
    if (parameter) {
        EventManager::Post(EventKey<Value, std::any>{key}, value, *parameter);
    } else {
        EventManager::Post(EventKey<Value>{key}, value);
    }
}

}  // namespace

BaseButton::BaseButton() : buttonViews(&ButtonDefines::buttonViewSelectA) {}

// The kinds call this before their own setup, which may already use the view.
void BaseButton::Init(SceneObject& gameObject) {
    curState = ButtonState::None;
    view = gameObject.GetComponent<BaseButtonView>();
}

void BaseButton::OnClick(bool isOn) { Report(isOn, false); }

// The first registration of a key wins: adding it again returns false and keeps the old parameter.
bool BaseButton::AddEvent(const std::string& e) { return eventDic.try_emplace(e, std::nullopt).second; }

bool BaseButton::AddEvent(const std::string& e, std::any parmas) {
    return eventDic.try_emplace(e, std::move(parmas)).second;
}

bool BaseButton::RemoveEvent(const std::string& e) { return eventDic.erase(e) > 0; }

void BaseButton::Clear() {
    eventDic.clear();
    // Stays set, so keys added afterwards are not reported either; a toggle also checks it after
    // its click, since a listener may have cleared it.
    cleared = true;
}

template <class Value>
void BaseButton::Report(const Value& value, bool valueKind) {
    if (cleared) return;
    // A listener may refresh this very button, which replaces the event set: walk a copy.
    const auto events = eventDic;
    for (const auto& [key, parameter] : events) {
        // Only event errors are caught per key; another exception ends the walk.
        try {
            // For this key with a parameter, listeners get true instead of the value: a report of
            // 5 posts true and the parameter.
            if (valueKind && parameter && key == UIEvent::CURRENT_SELETCED_ROW_BOTTOM.text) {
                EventManager::Post(UIEvent::CURRENT_SELETCED_ROW_BOTTOM, true, *parameter);
            } else {
                PostValue(key, parameter, value);
            }
        } catch (const EventException& failure) {
            // The other keys still hear of it.
            LogError("The button {} cannot report on {}: {}", names.empty() ? "" : names.front(), key, failure.what());
        }
    }
}

// The template's body is in this file, so other files can link only against the value types listed
// here; a kind reporting a new type needs its own line.
template void BaseButton::Report(const bool&, bool);
template void BaseButton::Report(const int&, bool);
template void BaseButton::Report(const std::string&, bool);

// None gives a null pointer, which the caller must expect, while a number outside the enum throws.
std::unique_ptr<BaseButton> MakeButtonKind(ButtonType type) {
    switch (type) {
        case ButtonType::None: return nullptr;
        case ButtonType::SingleButton: return std::make_unique<SingleButton>();
        case ButtonType::ValueButton: return std::make_unique<ValueButton>();
        case ButtonType::InputButton: return std::make_unique<InputButton>();
        case ButtonType::SmallButton: return std::make_unique<SmallButton>();
        case ButtonType::GroupToggle:
        case ButtonType::GroupToggle2: return std::make_unique<GroupToggle>();
        case ButtonType::SingleToggle: return std::make_unique<SingleToggle>();
        case ButtonType::ExtendToggle: return std::make_unique<ExtendToggle>();
        case ButtonType::EmptyButton: return std::make_unique<EmptyButton>();
        case ButtonType::SwitchButton: return std::make_unique<SwitchButton>();
    }
    throw Error("There is no button of type {}", static_cast<int>(type));
}

}  // namespace KuvoLab
