#pragma once

#include <any>
#include <string>
#include <vector>

#include "platform/math/color.h"

namespace KuvoLab {

/// Which kind of button a record makes. The numbers are what the kit stores and compares.
enum class ButtonType {
    None = 0,
    SingleButton = 1,
    ValueButton = 2,
    InputButton = 3,
    SmallButton = 4,
    GroupToggle = 5,
    GroupToggle2 = 6,
    SingleToggle = 7,
    ExtendToggle = 8,
    EmptyButton = 9,
    SwitchButton = 10,
};

enum class ButtonState { None = 0, Enable = 1, Disable = 2, Pressing = 3, Selected = 4, UnSelected = 5, Input = 6 };

/// One look of a button; a preset is three of them: disabled, normal, active.
enum class ButtonView {
    SelectedA = 0,
    SelectedB = 1,
    UnSelectedA = 2,
    UnSelectedB = 3,
    Pressed = 4,
    Disable = 5,
    DisablePurple = 6,
    Click1 = 7,
    Click2 = 8,
    Selected1 = 9,
    Feedback = 10,
    InputValue = 11,
    InputFree = 12,
    InputFloat = 13,
    OverViewHide = 14,
    OverViewShow = 15,
    Setting = 16,
    Lock = 17,
    UnLock = 18,
    IconDisable = 19,
    IconSelect = 20,
    IconUnSelect = 21,
    HugeButton = 22,
    HugeButtonSelected = 23,
    DiyPreUnSelected = 24,
    DiyPreSelected = 25,
    HasKeyButton = 26,
    CurKeyButton = 27,
    OpenUIOnSelcted = 28,
    OpenUIUnSelcted = 29,
    DisableHuge = 30,
};

/// The platform badge in a button's corner.
enum class ResState { None = 0, iOS = 1, Android = 2, Both = 3 };

/// A look preset: [0] disabled, [1] normal, [2] active. Presets are shared, and a button compares them by identity.
using ButtonViews = std::vector<ButtonView>;

/// What a page says about one button. A plain value, copied wherever it goes; a record whose fields are all empty
/// refreshes nothing but the kind's own refresh.
struct ButtonParams {
    /// The label, split at "/" into the parts that the kinds read ("暂停/播放", "50/0/100"). It names the button's
    /// object, unless a part holds "$$": then that part does, without the marker.
    std::string name;
    ButtonType type = ButtonType::None;
    /// Taken at creation; on a refresh only when it is not `None`.
    ButtonState beginState = ButtonState::None;
    /// Null for the kind's own preset; usually one of `ButtonDefines`'.
    const ButtonViews* buttonViews = nullptr;
    /// Posted with `newEvent`; empty to post the report value alone.
    std::any eventParms;
    /// The event that the button posts when it reports; empty for only the row's extra events.
    std::string newEvent;
    std::string refreshID;
    /// An encoded PNG or JPEG shown on the button.
    std::string imageBytes;
    /// Tints the image when its alpha is above 0.
    platform::Color imageColor{0, 0, 0, 0};
    /// The image takes its own pixel size, centred.
    bool imageAutoSize = false;
    /// A local video played on the button, when the file exists; at creation only.
    std::string videoPath;
    ResState resState = ResState::None;
    /// A label longer than its cell ends in an ellipsis, measured against the whole cell, instead of reaching over its
    /// neighbours: for names that come from outside, such as an imported model's. At creation only.
    bool shortensLabel = false;
};

}  // namespace KuvoLab
