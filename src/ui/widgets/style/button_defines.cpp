/*
 * Defines the look presets that the header declares, each a set of three ButtonView values
 * beginning with a disabled look. Having their single definition here gives each preset one
 * address across the program, which comparing them by identity depends on.
 */
#include "ui/widgets/style/button_defines.h"

namespace KuvoLab {

using enum ButtonView;

const ButtonViews ButtonDefines::buttonViewSelectA{Disable, UnSelectedA, SelectedA};
const ButtonViews ButtonDefines::buttonViewSelectB{Disable, UnSelectedB, SelectedB};
const ButtonViews ButtonDefines::buttonViewSmallFont{Disable, Click1, Selected1};
const ButtonViews ButtonDefines::buttonViewSmallFont2{Disable, Click2, Selected1};
const ButtonViews ButtonDefines::mainUIToggleColor{Disable, UnSelectedB, SelectedA};
const ButtonViews ButtonDefines::mainUILockColor{Disable, UnLock, Lock};
const ButtonViews ButtonDefines::mainUiIconButton{IconDisable, IconUnSelect, IconSelect};
const ButtonViews ButtonDefines::mainUIHugeButton{DisableHuge, HugeButton, HugeButtonSelected};
const ButtonViews ButtonDefines::mainUIHugeButton2{DisableHuge, DiyPreUnSelected, DiyPreSelected};
// Its second and third looks are the same, so the preset itself makes no difference between those
// two states.
const ButtonViews ButtonDefines::buttonViewCurKey{Disable, CurKeyButton, CurKeyButton};
const ButtonViews ButtonDefines::buttonViewNotKey{Disable, UnSelectedB, CurKeyButton};
const ButtonViews ButtonDefines::buttonViewHasKey{Disable, HasKeyButton, HasKeyButton};
const ButtonViews ButtonDefines::openUIView{Disable, OpenUIOnSelcted, OpenUIUnSelcted};

}  // namespace KuvoLab
