/*
 * Turns a record into a working button on a copy of a template, and applies later records to it.
 * The component keeps what belongs to the object (view, rectangle, press routine) and passes
 * state, events and press calls to one kind object, which a refresh with a type swaps for another.
 * Swapping and clearing keep one order: end the press, clear the kind, then hold it until the end
 * of the frame, because it may still be running further up the call stack. After a clear the state
 * queries still answer, while changing the state or an event throws.
 */
#include "ui/widgets/buttons/common_button.h"

#include <filesystem>

#include "platform/assets/resources.h"
#include "platform/base/bytes.h"
#include "platform/base/text.h"
#include "platform/canvas/rect_transform.h"
#include "platform/graphics/texture.h"
#include "platform/image/codecs.h"
#include "ui/widgets/style/button_defines.h"

namespace KuvoLab {
namespace {

constexpr std::string_view kTemplate = "Prefab/UIPrefabs/ButtonView";

/// The object's name: the whole label, or the last part that carries the marker, without it.
std::string ObjectName(const std::string& name, const std::vector<std::string>& parts) {
    std::string objectName = name;
    for (const std::string& part : parts) {
        // The loop does not stop at the first match, so a later marked part wins: "1/$$Speed"
        // names the object "Speed", and "$$A/$$B" names it "B".
        if (Contains(part, ButtonDefines::nameDefine)) objectName = ReplaceAll(part, ButtonDefines::nameDefine, "");
    }
    return objectName;
}

std::string_view BadgeName(ResState state) {
    switch (state) {
        case ResState::iOS: return "iOS";
        case ResState::Android: return "Android";
        case ResState::Both: return "Both";
        case ResState::None: break;
    }
    throw Error("There is no badge for the platform state {}", static_cast<int>(state));
}

/// None, and logged, for bytes that are no picture: the button shows without it.
Shared<Texture> DecodeTexture(const std::string& bytes, const std::string& buttonName) {
    // A null result hides the image at creation, but on a refresh it leaves the present one in
    // place.
    try {
        return MakeShared<Texture2D>(DecodeImage(AsBytes(bytes), "a button's image"));
    } catch (const Error& failure) {
        LogError("The button {} shows no image: {}", buttonName, failure.what());
        return nullptr;
    }
}

}  // namespace

Ref<CommonButton> CommonButton::Create(Ref<Transform> parent, const ButtonParams& parms,
                                       std::span<const std::string> events, std::span<const std::any> parameters) {
    const Ref<SceneObject> object = Resources::Instantiate(kTemplate, parent);
    const Ref<CommonButton> button = object->GetComponent<CommonButton>();
    try {
        if (!button) throw Error("The template {} has no CommonButton", kTemplate);
        button->Init(parms, events, parameters);
    } catch (...) {
        // The copy already hangs under the parent, so a failed `Init` has to take it away or a
        // half-built button would stay there.
        object->DestroyNow();
        throw;
    }
    return button;
}

void CommonButton::Init(const ButtonParams& parms, std::span<const std::string> events,
                        std::span<const std::any> parameters) {
    // Checked before anything is changed, so a record without a kind leaves the object as it was.
    if (parms.type == ButtonType::None) throw Error("The button {} is given no kind", parms.name);
    if (!rect) rect = GetComponent<RectTransform>();
    GetObject().name = parms.name;
    refreshID = parms.refreshID;
    view->SetName(parms.name);

    button = MakeButtonKind(parms.type);
    button->Init(GetObject());
    button->type = parms.type;
    // After the kind's own `Init`, so that the record's preset replaces the one chosen there.
    if (parms.buttonViews) button->buttonViews = parms.buttonViews;

    button->names = Split(parms.name, "/");
    GetObject().name = ObjectName(parms.name, button->names);

    // Lists of unequal length are left out whole. The row's keys go in before the record's own, so
    // they are posted first, and a key named in both keeps the row's parameter.
    if (!events.empty() && events.size() == parameters.size()) {
        for (size_t i = 0; i < events.size(); ++i) AddEvent(events[i], parameters[i]);
    }
    if (!parms.newEvent.empty()) AddEvent(parms.newEvent, parms.eventParms);

    view->SetImage(parms.imageBytes.empty() ? nullptr : DecodeTexture(parms.imageBytes, parms.name),
                   parms.imageAutoSize);
    if (!parms.videoPath.empty()) ShowVideo(parms.videoPath);
    if (parms.imageColor.a > 0) view->SetImageColor(parms.imageColor);
    if (parms.shortensLabel) view->ShortenLabel();

    // Comes once the preset and label parts are in place, since a kind picks its look and label
    // from them. Unlike a refresh, creation passes `None` on too.
    button->SwitchState(parms.beginState);

    if (parms.resState != ResState::None) {
        // Made in place under the rectangle, so it keeps its corner whatever the button's size.
        Resources::Instantiate(fmt::format("UI/ResState{}", BadgeName(parms.resState)), rect->GetTransform());
    }
}

void CommonButton::Refesh(const ButtonParams& parms) {
    if (!button) throw Error("The button {} has been cleared and has no kind", GetName());
    if (parms.type != ButtonType::None) {
        // The new kind did not see the press begin, so the press ends with the old one.
        EndPress();
        button->Clear();
        Retire(std::move(button));
        // A value kind puts its input up again as it starts.
        view->HideInput();
        button = MakeButtonKind(parms.type);
        button->Init(GetObject());
        button->type = parms.type;
        // The old kind's keys, the row's extra ones included, are not carried over. A record
        // without a type adds no event.
        if (!parms.newEvent.empty()) AddEvent(parms.newEvent, parms.eventParms);
    }
    if (!parms.name.empty()) {
        button->names = Split(parms.name, "/");
        // A label that is not empty splits into at least one part, so `front()` exists: "50/0/100"
        // shows "50".
        view->SetName(button->names.front());
        GetObject().name = ObjectName(parms.name, button->names);
    }
    if (parms.beginState != ButtonState::None) button->SwitchState(parms.beginState);
    if (parms.buttonViews && !parms.buttonViews->empty()) {
        button->buttonViews = parms.buttonViews;
        // Setting the preset draws nothing, so the state is entered again; by now it is the
        // record's `beginState`, if it gave one.
        button->SwitchState(button->curState);
    }
    if (parms.imageColor.a > 0) view->SetImageColor(parms.imageColor);
    if (!parms.imageBytes.empty()) {
        if (Shared<Texture> texture = DecodeTexture(parms.imageBytes, GetName())) {
            view->SetImage(std::move(texture), parms.imageAutoSize);
        }
    }
    // While the button is held its kind is not refreshed, so a page's update cannot replace a
    // value in the middle of a drag. A record with a type has ended the press above, so the new
    // kind does get its refresh.
    if (!pressCoroutine.IsRunning()) button->Refresh(parms);
}

void CommonButton::ShowVideo(const std::string& videoPath) {
    // The player takes an address, which has to hold the whole path.
    std::error_code failure;
    const std::filesystem::path path = std::filesystem::absolute(videoPath, failure);
    // A path that cannot be resolved or does not exist is passed over silently; only a file that
    // fails to play is logged.
    if (failure || !std::filesystem::exists(path, failure)) return;
    try {
        view->SetVideo(path.string());
    } catch (const Error& error) {
        LogError("The button {} shows no video: {}", GetName(), error.what());
    }
}

BaseButton& CommonButton::Kind() const {
    if (!button) throw Error("The button {} has been cleared and has no kind", GetName());
    return *button;
}

void CommonButton::SwitchState(ButtonState state) { Kind().SwitchState(state); }

ButtonState CommonButton::CurrentState() const { return button ? button->curState : ButtonState::None; }

ButtonType CommonButton::Type() const { return button ? button->type : ButtonType::None; }

bool CommonButton::IsSelected() const { return button && button->isSelected; }

void CommonButton::AddEvent(const std::string& e, std::any parmas) {
    // An empty `any` must not be stored as a parameter, or listeners would get (value, empty)
    // instead of (value).
    if (parmas.has_value()) {
        Kind().AddEvent(e, std::move(parmas));
    } else {
        Kind().AddEvent(e);
    }
}

void CommonButton::AddEvent(const std::string& e) { Kind().AddEvent(e); }

void CommonButton::AddEvents(std::span<const std::string> events) {
    for (const std::string& e : events) Kind().AddEvent(e);
}

void CommonButton::RemoveEvent(const std::string& e) { Kind().RemoveEvent(e); }

void CommonButton::RemoveEvents(std::span<const std::string> events) {
    for (const std::string& e : events) Kind().RemoveEvent(e);
}

void CommonButton::Clear() {
    EndPress();
    if (button) button->Clear();
    // The move leaves `button` null, which is what marks the button as cleared; a second `Clear`
    // finds nothing to do.
    Retire(std::move(button));
}

void CommonButton::Retire(std::unique_ptr<BaseButton> kind) {
    if (!kind) return;
    retired_.push_back(std::move(kind));
    // One routine empties the whole list, so kinds retired while it waits go with it.
    if (releasing_.IsRunning()) return;
    releasing_ = StartRoutine([this]() -> Routine {
        co_await EndOfFrame();
        retired_.clear();
    });
}

float CommonButton::GetWidth() const { return rect->Size().x; }

float CommonButton::GetHeight() const { return rect->Size().y; }

void CommonButton::OnPointerDown(const PointerEvent&) {
    if (!button) return;
    // A second press without a release ends the first, so that each begin is paired with an end.
    EndPress();
    pressed_ = button.get();
    button->OnPressBegin();
    pressCoroutine = StartRoutine([this]() -> Routine {
        for (;;) {
            // Tested anew each frame, because a listener of the kind's report may have cleared the
            // button.
            if (button) button->OnPress();
            co_await NextFrame();
        }
    });
}

void CommonButton::OnPointerUp(const PointerEvent&) { EndPress(); }

void CommonButton::EndPress() {
    // Does nothing when no press is held, so callers need not check. `pressed_` is emptied before
    // `OnPressEnd` runs, so a listener that refreshes or clears the button from there cannot end
    // the same press twice.
    pressCoroutine.Stop();
    pressCoroutine = {};
    // The kind that was pressed is told, also when it has been replaced since: it is kept until the frame's end.
    if (BaseButton* const kind = std::exchange(pressed_, nullptr)) kind->OnPressEnd();
}

void CommonButton::OnCreate() { rect = GetComponent<RectTransform>(); }

// A button hidden or destroyed under the finger hears no release: the press ends here, so that what it changed for
// its length (a value's stopped rows, a pressed look) is put back.
void CommonButton::OnDisable() { EndPress(); }

void CommonButton::OnDestroy() { EndPress(); }

}  // namespace KuvoLab
