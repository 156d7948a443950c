// The shadow page of the chosen light: shadow type and strength, the scene's shadow distance, and the pattern that the
// light projects, built in or taken from the gallery.

#include <algorithm>

#include "animation/keys/anim_com.h"
#include "common/timers/global_time_com.h"
#include "core/events/model_event.h"
#include "core/world/world.h"
#include "platform/device/device.h"
#include "scene/lights/archive_light.h"
#include "scene/lights/light_com.h"
#include "ui/pages/light/light_pages.h"
#include "ui/pages/light/light_value.h"
#include "ui/pages/page_rows.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/helpers/kuvo_ui_utils.h"

namespace KuvoLab {

using namespace PageRows;
using namespace PageRows::Kinds;
using enum ButtonState;

namespace {

/// The shadow values, each a slider of the light's record, in the order of their rows.
constexpr LightValue kShadowValues[] = {
    {"透明度", "硬度", "灯光_阴影_硬度值", "灯光阴影硬度key", ANIM_CHANEL::light_shadow_strength, 3,
     LightValue::kEveryKind},
};

/// The shadow type's key button, which keys the type as a value of its own.
constexpr std::string_view kTypeKey = "灯光阴影类型key";
// The key button's look and the key that OnSubBtnClick adds both take their channel from here, so
// they can't drift apart.
constexpr ANIM_CHANEL kTypeChanel = ANIM_CHANEL::light_shadow_enabled;

// A tap has to come back under subEvtKey with kTypeKey as its label, because OnSubBtnClick
// compares against that text.
ButtonParams TypeKeyButton() {
    return KuvoUiUtils::CreateKeyBtn(BMLightInfo::AnimOf(), std::string(ChanelName(kTypeChanel)),
                                     std::string(BMLightShadowInfo::subEvtKey), "key", std::string(kTypeKey));
}

}  // namespace

BMLightShadowInfo::BMLightShadowInfo() {
    // The built-in patterns go in first and pictures are appended later. A cookie button carries
    // its index in this list, so reordering entries while the row is shown would make a button
    // pick another pattern.
    for (const std::string_view name : LightCom::kBuiltInCookies) lightCookiesPaths.emplace_back(name);
    EventManager::AddEventListener(Clicks(evtKey), this, &BMLightShadowInfo::OnBtnClick);
    EventManager::AddEventListener(Clicks(subEvtKey), this, &BMLightShadowInfo::OnSubBtnClick);
    EventManager::AddEventListener(Clicks(selectEvtKey), this, &BMLightShadowInfo::OnSelectBtnClick);
    EventManager::AddEventListener(Values(inputKey), this, &BMLightShadowInfo::OnValue);
    EventManager::AddEventListener(UIEvent::TIME_LINE_CHANGE_UPDATE_KEY_EVT, this, &BMLightShadowInfo::OnUpdateKeyUI);
    EventManager::AddEventListener(MODEL_EVENT::OnUndoFinish, this, &BMLightShadowInfo::OnUndoFinish);
}

// Callers change BMLightInfo::node() first; the whole copy goes out, not just the changed field.
void BMLightShadowInfo::Send() {
    pb::EditLightNode edit;
    *edit.mutable_node() = BMLightInfo::node();
    Queue(pb::Command::EditLightNode, edit);
    // The edit is only queued above, so reading back at once could fetch the old settings over the
    // new ones. The callback captures nothing and uses only BMLightInfo's static state.
    GlobalTimeCom::RunOnce(std::string("BMLightShadowInfoSenLightNodeMsg"), 50, [] { BMLightInfo::ReadNode(); });
}

// OpenLightRows stands first in the test, so its feedback and clearing happen even when no light
// can be read.
void BMLightShadowInfo::OnBtnClick(bool on, const std::any& parameter) {
    if (!OpenLightRows(on, Text(parameter), 3) || !BMLightInfo::ReadNode()) return;
    const pb::LightNode& node = BMLightInfo::node();
    // The shadow distance belongs to the scene's ambient settings, not to the chosen light;
    // without a LightCom the button shows 0.
    const Ref<LightCom> lights = World::Com<LightCom>();
    const float maxShadowDis = lights ? lights->ambNode().maxshadowdis() : 0;

    ButtonParams type =
        Button(BMLightInfo::ShadowLabel(node.shadows()), SingleButton, Enable, subEvtKey, std::string("灯光_阴影类型"));
    // OnSubBtnClick and RefreshValues find this button by the refresh id to change its label, so
    // the text must match theirs.
    type.refreshID = "灯光_阴影类型";
    ButtonParams distance = Button(Decimal(maxShadowDis), ValueButton, Enable, inputKey, std::string("阴影_最大距离"));
    distance.refreshID = "阴影_最大距离";

    Combines row{GroupButton::Create("阴影类型", std::vector{type, TypeKeyButton()})};
    for (const LightValue& value : kShadowValues) {
        if (value.row == 3 && value.Shows(node.ltype())) row.push_back(value.Row(inputKey, subEvtKey));
    }
    row.push_back(ManyButton::Create(std::vector{Button("最大距离", SingleButton, UnSelected), distance}, 3));
    // Point lights get no pattern buttons, so their page never opens row 4 from here.
    if (node.ltype() != pb::Point) {
        row.push_back(ManyButton::Create(std::vector{Labelled("纹理选择", ExtendToggle, UnSelected, subEvtKey),
                                                     Button("纹理开关", SingleToggle, OnOff(node.coolieactive()),
                                                            subEvtKey, std::string("阴影纹理开关"))},
                                         3));
    }
    Refresh(3, std::move(row));
}

// The shadow type and the pattern switch are handled before the test of `on`: the type steps on
// with every tap, and the switch must also send its off state. Both return early and so leave an
// open row 4 alone.
void BMLightShadowInfo::OnSubBtnClick(bool on, const std::any& parameter) {
    const std::string label = Text(parameter);
    TappedFeedback(label);
    if (!BMLightInfo::lightNode()) return;
    pb::LightNode& node = BMLightInfo::node();
    if (label == "灯光_阴影类型") {
        // Steps None, Hard, Soft and back to None; a type outside these three also becomes None.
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
    // Comes before the test of `on`, so that switching "纹理选择" off closes the pattern row.
    Remove(4);
    if (!on) return;
    Log("OnSubBtnClick:{}", label);
    if (label == "纹理选择") return ShowCookieRow();
    if (const LightValue* value = FindLightValue(kShadowValues, label, true)) return value->Key();
    if (label == kTypeKey) {
        // The light is looked up again by the copy's number, and no key is added when it is gone.
        // The value keyed is the working copy's type, as a single float.
        const Ref<ArchiveLight> light = BMLightInfo::LightNumbered(node.lightindex());
        if (!light) return;
        const std::any values[] = {std::vector<float>{static_cast<float>(node.shadows())}};
        AnimCom::AddExtraKey(0, light->GetTransform(), nullptr, kTypeChanel, values);
        EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
    }
}

void BMLightShadowInfo::ShowCookieRow() {
    std::vector<ButtonParams> row{Labelled("添加", SingleButton, UnSelected, selectEvtKey)};
    for (int i = 0; i < std::ssize(lightCookiesPaths); ++i) {
        // Compared by path, so no button is on when the light's pattern is not in the list.
        const bool chosen = lightCookiesPaths[i] == BMLightInfo::node().cookiepath();
        // The third entry, for example, is labelled "纹理2" and sends 2, its index in
        // lightCookiesPaths.
        row.push_back(Button("纹理" + std::to_string(i), GroupToggle, OnOff(chosen), selectEvtKey, i));
    }
    Add(4, std::move(row));
}

void BMLightShadowInfo::OnSelectBtnClick(bool on, const std::any& parameter) {
    // Off events are dropped, so a pattern button that goes off sends no edit.
    if (!on || !BMLightInfo::lightNode()) return;
    if (Text(parameter) == "添加") {
        Log("OnTextureSelectBtnClick:添加");
        // The light may no longer be chosen when the picture arrives, so UsePicture checks for it
        // again.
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
    // Tested before anything is changed, so a refused picture leaves the list and the light as
    // they were.
    if (!ArchiveLight::GetCookieTexture(path)) return Feedback(std::string(kNotSquare));
    // A picture picked twice keeps its one button.
    if (std::ranges::count(lightCookiesPaths, path) == 0) lightCookiesPaths.push_back(path);
    // Must precede ShowCookieRow, which marks the button whose path equals the copy's.
    BMLightInfo::node().set_cookiepath(path);
    ShowCookieRow();
    Send();
}

void BMLightShadowInfo::OnValue(const int& number, const std::any& parameter) {
    const std::string label = Text(parameter);
    if (const LightValue* value = FindLightValue(kShadowValues, label)) {
        if (!BMLightInfo::lightNode()) return;
        value->Take(static_cast<float>(number));
        Send();
    } else if (label == "阴影_最大距离") {
        // This branch needs no chosen light, since the distance applies to the scene.
        const Ref<LightCom> lights = World::Com<LightCom>();
        if (!lights) return;
        pb::EditAmbientLight edit;
        // The edit carries a full copy of the ambient settings with one field replaced; the stored
        // node itself is not touched here.
        edit.set_opertype(pb::EditAmbientLight::SetMaxShadowDis);
        *edit.mutable_node() = lights->ambNode();
        edit.mutable_node()->set_maxshadowdis(static_cast<float>(number));
        Queue(pb::Command::EditAmbientLight, edit);
    }
}

void BMLightShadowInfo::OnUpdateKeyUI() {
    AnimCom* animation = BMLightInfo::AnimOf();
    // Also guards the lambda below, which dereferences the chosen light without a test of its own.
    if (!animation) return;
    const auto showKeys = [&](int row, const std::string& chanel) {
        RefreshById(row, chanel + "key",
                    ViewsOnly(KuvoUiUtils::GetKeyViews(animation, chanel, BMLightInfo::lightNode()->GetTransform())));
    };
    showKeys(3, std::string(ChanelName(kTypeChanel)));
    for (const LightValue& value : kShadowValues) showKeys(value.row, value.ShownChanel());
    RefreshValues();
}

void BMLightShadowInfo::OnUndoFinish(const pb::Command::Method& method) {
    if (method == pb::Command::EditLightNode) RefreshValues();
}

// ReadNode replaces the working copy first, so the labels show stored values; with no light left
// the rows stay as they are.
void BMLightShadowInfo::RefreshValues() {
    if (!BMLightInfo::ReadNode()) return;
    BMLightInfo::UpdateBtnText(3, "灯光_阴影类型", BMLightInfo::ShadowLabel(BMLightInfo::node().shadows()));
    for (const LightValue& value : kShadowValues) value.Refresh();
}

}  // namespace KuvoLab
