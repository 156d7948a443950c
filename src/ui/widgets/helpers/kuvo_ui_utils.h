#pragma once

#include <any>
#include <map>
#include <string>

#include "core/prelude.h"
#include "platform/math/color.h"
#include "platform/math/vec.h"
#include "ui/widgets/buttons/button_params.h"

namespace platform {
class RectTransform;
}

namespace Kuvo3 {
class AnimCom;
}

namespace KuvoLab {

class GroupButton;

/// The picture behind a colour swatch: a plain rounded cell that the swatch tints, as PNG bytes.
const std::string& BtnBgIcon();

/// The records of the buttons that menu pages keep building: the keyframe button beside an animatable value, a
/// colour swatch, an icon button whose picture comes from the asset library. Main thread only.
namespace KuvoUiUtils {

/// Icon pictures (PNG bytes) by refresh id, filled as they arrive and kept while the process runs.
std::map<std::string, std::string>& iconDic();

/// The keyframe button of a channel: its look follows the channel's key state, and refreshing the id
/// `clipName` + "key" updates it.
ButtonParams CreateKeyBtn(AnimCom* animCom, const std::string& clipName, const std::string& keyEvt,
                          const std::string& keyName, std::any eventParms);
/// The look for the channel's key state: no key, keys but none now, a key at the current frame. `tran` is the object
/// that carries the channel; none for the animation component's own.
const ButtonViews* GetKeyViews(AnimCom* animCom, const std::string& clipName, Ref<Transform> tran);
Color GetColor(AnimCom* animCom, const std::string& clipName, Ref<Transform> tran);

/// A group titled `btnName` holding one swatch of `color`, which posts `colorKey` with `btnName`.
Ref<GroupButton> AddColorBtns(const std::string& btnName, const std::string& colorKey, Color color);

/// Puts the rectangle where that anchored position would put it under those anchors, keeping its own anchors.
void SetUIPos(RectTransform& cRect, Vec2 anchoredPosition, Vec2 anchorMin, Vec2 anchorMax);
/// The same from the parent's bottom right corner.
void SetUIPos(RectTransform& cRect, Vec2 anchoredPosition);

/// An icon button labelled `uiName`. Its picture comes from the cache, or is asked for and, when it arrives, sent to
/// the button in top row 0 by `UIEvent::MAIN_UI_REFRESH_BUTTON_TOP_BY_ID`.
ButtonParams GetUiIconButton(const std::string& uiName, const std::string& evtKey);

}  // namespace KuvoUiUtils

}  // namespace KuvoLab
