/*
 * Builds button records for menu pages, along with the key looks, pictures and placement they
 * need. Views and colours of a key both come from StateOf, so they agree for the same channel. A
 * cached icon goes straight into its record; for a new one a request is made, whose callback fills
 * the shared cache and posts a refresh. The refresh id ties this together as cache key, asset path
 * and event target.
 */
#include "ui/widgets/helpers/kuvo_ui_utils.h"

#include <cmath>

#include "animation/keys/anim_com.h"
#include "core/events/event_manager.h"
#include "platform/base/engine_local.h"
#include "platform/canvas/rect_transform.h"
#include "platform/image/codecs.h"
#include "platform/image/image.h"
#include "scene/library/lab_assets_tools.h"
#include "ui/editor_keys.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/style/button_defines.h"

namespace KuvoLab {

namespace {

enum class KeyState { None, HasKey, CurKey };

// A missing component counts as having no keys, so callers may pass null. A null `tran` falls back
// to the component's own transform. `keyNow` is looked at only once the channel is known to have a
// key.
KeyState StateOf(AnimCom* animCom, const std::string& clipName, Ref<Transform> tran) {
    if (!animCom) return KeyState::None;
    const Ref<Transform> carrier = tran ? tran : Ref<Transform>(animCom->GetTransform());
    const auto [hasKey, keyNow] = animCom->GetKeyIsInAnimFrame(0, clipName, carrier);
    if (!hasKey) return KeyState::None;
    return keyNow ? KeyState::CurKey : KeyState::HasKey;
}

/// A white cell with rounded corners and soft edges, 64 pixels square.
Image SwatchBackground() {
    constexpr int kSize = 64;
    constexpr float kRadius = 12;
    Image image(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Distance outside the rounded square, in pixels.
            const float cx = std::max(std::abs(x + 0.5f - kSize / 2.0f) - (kSize / 2.0f - kRadius), 0.0f);
            const float cy = std::max(std::abs(y + 0.5f - kSize / 2.0f) - (kSize / 2.0f - kRadius), 0.0f);
            // Opaque up to distance 11.5, clear from 12.5, with a one pixel fade between. Pixel
            // (0, 32) is at 11.5 and gets 1; (3, 3) is at about 12.02 and gets 0.48, alpha 122;
            // (0, 0) is at about 16.26 and clamps to 0.
            const float coverage = std::clamp(kRadius - std::sqrt(cx * cx + cy * cy) + 0.5f, 0.0f, 1.0f);
            image.At(x, y) = {255, 255, 255, static_cast<uint8_t>(coverage * 255)};
        }
    }
    return image;
}

}  // namespace

const std::string& BtnBgIcon() {
    // Drawn and encoded on the first call only; the static keeps the returned reference valid
    // afterwards.
    static const std::string png = [] {
        const Bytes bytes = EncodePng(SwatchBackground());
        return std::string(bytes.begin(), bytes.end());
    }();
    return png;
}

namespace KuvoUiUtils {

namespace {

struct KeyIcons {
    std::map<std::string, std::string> byRefreshId;
};

}  // namespace

std::map<std::string, std::string>& iconDic() { return EngineLocal<KeyIcons>().byRefreshId; }

ButtonParams CreateKeyBtn(AnimCom* animCom, const std::string& clipName, const std::string& keyEvt,
                          const std::string& keyName, std::any eventParms) {
    ButtonParams parms;
    parms.name = keyName;
    parms.type = ButtonType::SingleButton;
    parms.beginState = ButtonState::Enable;
    // With no `tran` the look is that of the component's own transform, taken at this moment;
    // later key changes show only through a refresh.
    parms.buttonViews = GetKeyViews(animCom, clipName, nullptr);
    parms.eventParms = std::move(eventParms);
    parms.newEvent = keyEvt;
    parms.refreshID = clipName + "key";
    return parms;
}

const ButtonViews* GetKeyViews(AnimCom* animCom, const std::string& clipName, Ref<Transform> tran) {
    switch (StateOf(animCom, clipName, std::move(tran))) {
        case KeyState::None: return &ButtonDefines::buttonViewNotKey;
        case KeyState::HasKey: return &ButtonDefines::buttonViewHasKey;
        case KeyState::CurKey: return &ButtonDefines::buttonViewCurKey;
    }
    return &ButtonDefines::buttonViewNotKey;
}

Color GetColor(AnimCom* animCom, const std::string& clipName, Ref<Transform> tran) {
    switch (StateOf(animCom, clipName, std::move(tran))) {
        case KeyState::None: return ButtonDefines::enableColor;
        case KeyState::HasKey: return ButtonDefines::c802532;
        case KeyState::CurKey: return ButtonDefines::cFF4963;
    }
    return ButtonDefines::enableColor;
}

Ref<GroupButton> AddColorBtns(const std::string& btnName, const std::string& colorKey, Color color) {
    ButtonParams swatch;
    swatch.name = "颜色";
    swatch.type = ButtonType::SingleToggle;
    swatch.beginState = ButtonState::UnSelected;
    swatch.eventParms = btnName;
    swatch.newEvent = colorKey;
    swatch.refreshID = "颜色编辑" + btnName;
    swatch.imageBytes = BtnBgIcon();
    swatch.imageColor = color;
    const ButtonParams records[] = {swatch};
    return GroupButton::Create(btnName, records, true);
}

void SetUIPos(RectTransform& cRect, Vec2 anchoredPosition, Vec2 anchorMin, Vec2 anchorMax) {
    const Vec2 keptMin = cRect.AnchorMin(), keptMax = cRect.AnchorMax();
    cRect.SetAnchors(anchorMin, anchorMax);
    cRect.SetAnchoredPosition(anchoredPosition);
    // The world position must be read while the borrowed anchors are in force, because restoring
    // the old ones changes what the anchored position is measured from. Writing it back expresses
    // the same spot under the kept anchors. With anchors {1, 0} and position {-50, 40} the spot is
    // 50 left of and 40 above the parent's bottom right corner.
    const Vec3 world = cRect.GetTransform().Position();
    cRect.SetAnchors(keptMin, keptMax);
    cRect.GetTransform().SetPosition(world);
}

void SetUIPos(RectTransform& cRect, Vec2 anchoredPosition) { SetUIPos(cRect, anchoredPosition, {1, 0}, {1, 0}); }

ButtonParams GetUiIconButton(const std::string& uiName, const std::string& evtKey) {
    const std::string refreshId = "icon/ui/" + uiName;
    ButtonParams parms;
    parms.name = uiName;
    parms.type = ButtonType::SingleButton;
    parms.beginState = ButtonState::UnSelected;
    parms.buttonViews = &ButtonDefines::mainUiIconButton;
    parms.eventParms = uiName;
    parms.newEvent = evtKey;
    parms.refreshID = refreshId;
    parms.imageAutoSize = true;
    if (const auto cached = iconDic().find(refreshId); cached != iconDic().end()) {
        parms.imageBytes = cached->second;
        return parms;
    }
    // For "save" the id is "icon/ui/save" and the asset "icon/ui/save.png". The callback holds its
    // own copy of the id, so it does not depend on this call's locals.
    LabAssetsTools::GetIcon(refreshId + ".png", [refreshId](const std::string& name, const Bytes& png) {
        // An empty answer is not cached, so a later call for this icon asks again.
        if (png.empty()) return;
        std::string bytes(png.begin(), png.end());
        iconDic()[refreshId] = bytes;
        Log("加载图片成功 {}  {}  {}", refreshId, name, png.size());
        ButtonParams picture;
        picture.imageBytes = std::move(bytes);
        picture.imageAutoSize = true;
        EventManager::Post(UIEvent::MAIN_UI_REFRESH_BUTTON_TOP_BY_ID, 0, refreshId, picture);
    });
    return parms;
}

}  // namespace KuvoUiUtils

}  // namespace KuvoLab
