// The shadow page of the chosen light: shadow type and strength, the scene's shadow distance, and the pattern that the
// light projects, built in or taken from the gallery.

#include <algorithm>

#include "animation/keys/anim_com.h"
#include "common/timers/global_time_com.h"
#include "core/world/world.h"
#include "platform/device/device.h"
#include "scene/lights/archive_light.h"
#include "scene/lights/light_com.h"
#include "ui/pages/light/light_pages.h"
#include "ui/pages/page_rows.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/helpers/kuvo_ui_utils.h"

namespace KuvoLab {

using namespace PageRows;
using namespace PageRows::Kinds;
using enum ButtonState;

namespace {

struct ShadowKey {
    std::string_view label;
    ANIM_CHANEL chanel;
    std::string_view chanelName;
};
constexpr ShadowKey kShadowKeys[] = {
    {"灯光阴影类型key", ANIM_CHANEL::light_shadow_enabled, "light_shadow_enabled"},
    {"灯光阴影硬度key", ANIM_CHANEL::light_shadow_strength, "light_shadow_strength"},
};

ButtonParams KeyButton(const ShadowKey& key) {
    return KuvoUiUtils::CreateKeyBtn(BMLightInfo::AnimOf(), std::string(key.chanelName),
                                     std::string(BMLightShadowInfo::subEvtKey), "key", std::string(key.label));
}

}  // namespace

BMLightShadowInfo::BMLightShadowInfo() {
    for (const std::string_view name : LightCom::kBuiltInCookies) lightCookiesPaths.emplace_back(name);
    EventManager::AddEventListener(Clicks(evtKey), this, &BMLightShadowInfo::OnBtnClick);
    EventManager::AddEventListener(Clicks(subEvtKey), this, &BMLightShadowInfo::OnSubBtnClick);
    EventManager::AddEventListener(Clicks(selectEvtKey), this, &BMLightShadowInfo::OnSelectBtnClick);
    EventManager::AddEventListener(Values(inputKey), this, &BMLightShadowInfo::OnValue);
    EventManager::AddEventListener(UIEvent::TIME_LINE_CHANGE_UPDATE_KEY_EVT, this, &BMLightShadowInfo::OnUpdateKeyUI);
}

void BMLightShadowInfo::Send() {
    pb::EditLightNode edit;
    *edit.mutable_node() = BMLightInfo::node();
    Queue(pb::Command::EditLightNode, edit);
    GlobalTimeCom::RunOnce(std::string("BMLightShadowInfoSenLightNodeMsg"), 50, [] { BMLightInfo::ReadNode(); });
}

void BMLightShadowInfo::OnBtnClick(bool on, const std::any& parameter) {
    if (!OpenLightRows(on, Text(parameter), 3) || !BMLightInfo::ReadNode()) return;
    const pb::LightNode& node = BMLightInfo::node();
    const Ref<LightCom> lights = World::Com<LightCom>();
    const float maxShadowDis = lights ? lights->ambNode().maxshadowdis() : 0;

    ButtonParams type =
        Button(BMLightInfo::ShadowLabel(node.shadows()), SingleButton, Enable, subEvtKey, std::string("灯光_阴影类型"));
    type.refreshID = "灯光_阴影类型";
    ButtonParams strength = Button(Decimal(node.shadowstrength()), ValueButton, Enable, inputKey, std::string("硬度"));
    strength.refreshID = "灯光_阴影_硬度值";
    ButtonParams distance = Button(Decimal(maxShadowDis), ValueButton, Enable, inputKey, std::string("阴影_最大距离"));
    distance.refreshID = "阴影_最大距离";

    Combines row{GroupButton::Create("阴影类型", std::vector{type, KeyButton(kShadowKeys[0])}),
                 ManyButton::Create(
                     std::vector{Button("透明度", SingleButton, UnSelected), strength, KeyButton(kShadowKeys[1])}, 3),
                 ManyButton::Create(std::vector{Button("最大距离", SingleButton, UnSelected), distance}, 3)};
    if (node.ltype() != pb::Point) {
        row.push_back(ManyButton::Create(std::vector{Labelled("纹理选择", ExtendToggle, UnSelected, subEvtKey),
                                                     Button("纹理开关", SingleToggle, OnOff(node.coolieactive()),
                                                            subEvtKey, std::string("阴影纹理开关"))},
                                         3));
    }
    Refresh(3, std::move(row));
}

void BMLightShadowInfo::OnSubBtnClick(bool on, const std::any& parameter) {
    const std::string label = Text(parameter);
    TappedFeedback(label);
    if (!BMLightInfo::lightNode()) return;
    pb::LightNode& node = BMLightInfo::node();
    if (label == "灯光_阴影类型") {
        node.set_shadows(node.shadows() == pb::LightNode::None   ? pb::LightNode::Hard
                         : node.shadows() == pb::LightNode::Hard ? pb::LightNode::Soft
                                                                 : pb::LightNode::None);
        Send();
        RefreshById(3, "灯光_阴影类型", LabelOnly(BMLightInfo::ShadowLabel(node.shadows())));
        return;
    }
    if (label == "阴影纹理开关") {
        node.set_coolieactive(on);
        Send();
        return;
    }
    Remove(4);
    if (!on) return;
    Log("OnSubBtnClick:{}", label);
    if (label == "纹理选择") return ShowCookieRow();
    for (const ShadowKey& key : kShadowKeys) {
        if (label != key.label) continue;
        const Ref<ArchiveLight> light = BMLightInfo::LightNumbered(node.lightindex());
        if (!light) return;
        // The shadow type keys as a list of one; the strength as a plain number.
        const std::any values[] = {key.chanel == ANIM_CHANEL::light_shadow_enabled
                                       ? std::any(std::vector<float>{static_cast<float>(node.shadows())})
                                       : std::any(node.shadowstrength())};
        AnimCom::AddExtraKey(0, light->GetTransform(), nullptr, key.chanel, values);
        EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
    }
}

void BMLightShadowInfo::ShowCookieRow() {
    std::vector<ButtonParams> row{Labelled("添加", SingleButton, UnSelected, selectEvtKey)};
    for (int i = 0; i < std::ssize(lightCookiesPaths); ++i) {
        const bool chosen = lightCookiesPaths[i] == BMLightInfo::node().cookiepath();
        row.push_back(Button("纹理" + std::to_string(i), GroupToggle, OnOff(chosen), selectEvtKey, i));
    }
    Add(4, std::move(row));
}

void BMLightShadowInfo::OnSelectBtnClick(bool on, const std::any& parameter) {
    if (!on || !BMLightInfo::lightNode()) return;
    if (Text(parameter) == "添加") {
        Log("OnTextureSelectBtnClick:添加");
        platform::Device::Get().gallery->PickImage([this](const std::string& path) { UsePicture(path); });
        return;
    }
    const int index = Number(parameter);
    Log("OnTextureSelectBtnClick:{}", index);
    if (index < 0 || index >= std::ssize(lightCookiesPaths)) return;
    BMLightInfo::node().set_cookiepath(lightCookiesPaths[index]);
    Send();
}

void BMLightShadowInfo::UsePicture(const std::string& path) {
    Log("Image path: {}", path);
    if (path.empty() || path == "null" || !BMLightInfo::lightNode()) return;
    if (!ArchiveLight::GetCookieTexture(path)) return Feedback(std::string(kNotSquare));
    if (std::ranges::count(lightCookiesPaths, path) == 0) lightCookiesPaths.push_back(path);
    BMLightInfo::node().set_cookiepath(path);
    ShowCookieRow();
    Send();
}

void BMLightShadowInfo::OnValue(const int& value, const std::any& parameter) {
    const std::string label = Text(parameter);
    if (label == "硬度") {
        if (!BMLightInfo::lightNode()) return;
        BMLightInfo::node().set_shadowstrength(static_cast<float>(value));
        Send();
    } else if (label == "阴影_最大距离") {
        const Ref<LightCom> lights = World::Com<LightCom>();
        if (!lights) return;
        pb::EditAmbientLight edit;
        edit.set_opertype(pb::EditAmbientLight::SetMaxShadowDis);
        *edit.mutable_node() = lights->ambNode();
        edit.mutable_node()->set_maxshadowdis(static_cast<float>(value));
        Queue(pb::Command::EditAmbientLight, edit);
    }
}

void BMLightShadowInfo::OnUpdateKeyUI() {
    AnimCom* animation = BMLightInfo::AnimOf();
    if (!animation) return;
    for (const ShadowKey& key : kShadowKeys) {
        const std::string chanel(key.chanelName);
        RefreshById(3, chanel + "key",
                    ViewsOnly(KuvoUiUtils::GetKeyViews(animation, chanel, BMLightInfo::lightNode()->GetTransform())));
    }
}

}  // namespace KuvoLab
