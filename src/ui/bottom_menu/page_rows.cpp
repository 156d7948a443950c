/*
 * Holds what the bottom bar's pages share: builders of button records, readers of the untyped
 * parameter that a click brings back, and a borrowed camera mask. PutSquareMask and RestoreMask
 * work as a pair on one optional that the caller keeps between them.
 */
#include "ui/bottom_menu/page_rows.h"

#include "core/world/world.h"
#include "scene/cameras/archive_camera.h"
#include "ui/bottom_menu/bottom_menu_pages.h"
#include "viewport/cameras/camera_com.h"

namespace KuvoLab {

namespace PageRows {

ButtonParams Button(std::string label, ButtonType type, ButtonState state, std::string_view event, std::any parameter,
                    const ButtonViews* views) {
    ButtonParams button;
    button.name = std::move(label);
    button.type = type;
    button.beginState = state;
    button.buttonViews = views;
    // Without an event the parameter is dropped too, and both fields keep their defaults.
    if (!event.empty()) {
        button.newEvent = std::string(event);
        button.eventParms = std::move(parameter);
    }
    return button;
}

ButtonParams Labelled(std::string label, ButtonType type, ButtonState state, std::string_view event,
                      const ButtonViews* views) {
    // Copied before the label is moved away below, and as a std::string, the first type that Text
    // tries.
    std::any parameter = label;
    return Button(std::move(label), type, state, event, std::move(parameter), views);
}

// any_cast matches the exact type only, so each form of text is tried in turn; anything else, an
// empty parameter included, gives an empty string.
std::string Text(const std::any& parameter) {
    if (const auto* text = std::any_cast<std::string>(&parameter)) return *text;
    if (const auto* text = std::any_cast<const char*>(&parameter)) return *text;
    if (const auto* text = std::any_cast<std::string_view>(&parameter)) return std::string(*text);
    return {};
}

int Number(const std::any& parameter) {
    if (const auto* number = std::any_cast<int>(&parameter)) return *number;
    if (const auto* type = std::any_cast<pb::ImportAssetType>(&parameter)) return *type;
    throw Error("A page parameter of type {} is no number", parameter.type().name());
}

// Keeps empty pieces: "a,,b" split at "," gives "a", "" and "b", and an empty text gives one empty
// piece. The separator must not be empty, because the search moves on by its length.
std::vector<std::string> Split(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        const size_t found = text.find(separator, start);
        if (found == std::string_view::npos) break;
        pieces.emplace_back(text.substr(start, found - start));
        start = found + separator.size();
    }
    pieces.emplace_back(text.substr(start));
    return pieces;
}

}  // namespace PageRows

bool PutSquareMask(std::optional<RememberedMask>& remembered) {
    const Ref<CameraCom> cameras = World::Com<CameraCom>();
    if (!cameras || !cameras->curArchive) return false;
    // Only the first call reads the mask. A repeated one would otherwise remember the square frame
    // itself, and the user's own mask would be lost.
    if (!remembered) {
        const int index = cameras->curArchive->cameraIndex;
        const auto [width, height, opacity, isOn] = cameras->GetHollowOutMaskByIndex(index);
        remembered = RememberedMask{index, width, height, opacity, isOn};
    }
    // The frame goes on the camera whose mask is remembered, so that the restore finds its own camera.
    cameras->SetHollowOutMaskInside(remembered->cameraIndex, 1, 1, 85, true);
    return true;
}

void RestoreMask(std::optional<RememberedMask>& remembered) {
    if (!remembered) return;
    const RememberedMask mask = *remembered;
    // Cleared before the checks, so that a second restore does nothing and the next PutSquareMask
    // reads afresh even when the camera is gone.
    remembered.reset();
    const Ref<CameraCom> cameras = World::Com<CameraCom>();
    // A camera deleted meanwhile has nothing left to restore.
    if (!cameras || !CameraCom::FindCamera(mask.cameraIndex)) return;
    cameras->SetHollowOutMaskInside(mask.cameraIndex, mask.width, mask.height, mask.opacity, mask.isOn);
}

// Refuses an empty name, either slash and two dots in a row anywhere: "a.b" passes, "a..b" does
// not.
bool IsSafeFileName(std::string_view name) {
    return !name.empty() && name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

}  // namespace KuvoLab
