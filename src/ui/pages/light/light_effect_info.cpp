// The effect page of the chosen light: its fog, and a lens flare of one of three kinds. These edits go to the light
// alone, addressed by its number, and take no undo step.

#include "animation/keys/anim_com.h"
#include "common/timers/global_time_com.h"
#include "core/world/world.h"
#include "platform/base/text.h"
#include "scene/lights/archive_light.h"
#include "scene/lights/light_com.h"
#include "ui/pages/light/light_pages.h"
#include "ui/pages/light/light_value.h"
#include "ui/pages/page_rows.h"
#include "ui/pages/page_selection.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/helpers/kuvo_ui_utils.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace KuvoLab {

using namespace PageRows;
using namespace PageRows::Kinds;
using enum ButtonState;
using Flare = pb::KVLightLensFlare;

namespace {

/// The kind a flare label names; any other name stands for the light's own kind.
Flare::LensFlareType KindOf(const std::string& name, const pb::LightNode& stored) {
    // The names are compared exactly, so they must stay the same as the labels that OnBtnClick
    // puts in row 3.
    if (name == "光晕") return Flare::Halo;
    if (name == "光斑") return Flare::Facula;
    if (name == "辉光") return Flare::Glow;
    // Reached with a texture's name after a texture was chosen, or with an empty name; in both
    // cases the light's kind must stay as it is.
    return stored.lensflare().type();
}

// The flare is sent whole, so callers start from the stored one and change what they need.
// Starting from an empty record would reset the kind, texture, strength and scale.
void SendFlare(int lightIndex, const Flare& flare) {
    pb::EditLightLensFlare edit;
    edit.set_lightindex(lightIndex);
    *edit.mutable_lensflare() = flare;
    Queue(pb::Command::EditLightLensFlare, edit);
}

// The fog goes whole as well: a caller that changes the switch must carry the brightness, falloff
// and shadow over from the stored fog.
void SendFog(int lightIndex, const pb::KVLightVolumetic& fog) {
    pb::EditLightVolumetic edit;
    edit.set_lightindex(lightIndex);
    *edit.mutable_volumetic() = fog;
    Queue(pb::Command::EditLightVolumetic, edit);
}

}  // namespace

BMLightEffectInfo::BMLightEffectInfo() {
    EventManager::AddEventListener(Clicks(evtKey), this, &BMLightEffectInfo::OnBtnClick);
    EventManager::AddEventListener(Clicks(subEvtKey), this, &BMLightEffectInfo::OnSubBtnClick);
    EventManager::AddEventListener(Clicks(fogEvtKey), this, &BMLightEffectInfo::OnFogBtnClick);
    EventManager::AddEventListener(Clicks(lenEvtKey), this, &BMLightEffectInfo::OnLenBtnClick);
    // Flare numbers are typed and arrive as text, while fog values come from sliders as whole
    // numbers. That is why they have separate events and handlers.
    EventManager::AddEventListener(Texts(lenValueEvtKey), this, &BMLightEffectInfo::OnLenValue);
    EventManager::AddEventListener(Values(volValueEvtKey), this, &BMLightEffectInfo::OnVolValue);
    EventManager::AddEventListener(Values(inputKey), this, &BMLightEffectInfo::OnInput);
}

void BMLightEffectInfo::OnBtnClick(bool on, const std::any& parameter) {
    if (!OpenLightRows(on, Text(parameter), 3)) return;
    // Chosen anew at each opening. Without the reset, a selection that holds no light would leave
    // the edits going to the light of an earlier visit.
    curLight = nullptr;
    for (const Shared<ObjTranInfo>& entry : SelectionList()) {
        // With several lights selected, the last one in the selection list is edited.
        if (const Ref<ArchiveLight> light = entry->archiveBase->GetComponent<ArchiveLight>()) curLight = light;
    }
    if (!curLight) return;
    std::vector<ButtonParams> row;
    // A directional light gets no fog button; the three flare kinds are offered for each type of
    // light.
    if (curLight->curNode().ltype() != pb::Directional)
        row.push_back(Labelled("灯光雾", ExtendToggle, UnSelected, subEvtKey));
    for (const char* label : {"辉光", "光晕", "光斑"})
        row.push_back(Labelled(label, ExtendToggle, UnSelected, subEvtKey));
    Refresh(3, std::move(row));
}

void BMLightEffectInfo::OnSubBtnClick(bool on, const std::any& parameter) {
    const std::string label = Text(parameter);
    // Cleared before the tests, so switching a category off, or having no light, leaves no old row
    // behind.
    Remove(4);
    if (!on || !curLight) return;
    TappedFeedback(label);
    if (label != "灯光雾") return ShowFlareRow(label);

    const pb::KVLightVolumetic& fog = curLight->curNode().volumetic();
    ButtonParams toggle =
        Button("开关", SingleToggle, OnOff(fog.isvolumeticon()), fogEvtKey, std::string("灯光雾_开关"));
    // BMLightInfo::RefreshValues writes to this id and to the readout's id in row 4, so an undo or
    // a timeline move reaches these buttons although another page built them.
    toggle.refreshID = "灯光雾_开关";
    ButtonParams value = LightReadout(fog.isvolumeticon() ? "1" : "0");
    value.refreshID = "灯光雾_开关值";
    AnimCom* animation = BMLightInfo::AnimOf();
    const ButtonParams triple[] = {toggle, value,
                                   KuvoUiUtils::CreateKeyBtn(animation, "light_fog_enable", std::string(fogEvtKey),
                                                             "key", std::string("灯光雾_开关key"))};
    // The labels of the fog values carry the prefix "灯光雾_", which SetFog splits off and checks
    // before it takes a number.
    Refresh(4, Combines{
                   TripleButton::Create("灯光雾", 4, triple),
                   GroupButton::Create("亮度", std::vector{Button(Decimal(fog.intensity()) + "/0/100", ValueButton,
                                                                  Enable, volValueEvtKey, std::string("灯光雾_亮度"))}),
                   GroupButton::Create("衰减", std::vector{Button(Decimal(fog.falloff()) + "/0/100", ValueButton,
                                                                  Enable, volValueEvtKey, std::string("灯光雾_衰减"))}),
                   GroupButton::Create("阴影", std::vector{Button("关/开", SingleToggle, OnOff(fog.isshadowon()),
                                                                  fogEvtKey, std::string("灯光雾_阴影"))})});
}

void BMLightEffectInfo::ShowFlareRow(const std::string& name) {
    if (!curLight) return;
    // A copy, so that `flare` below refers to a record that stays put while the row is built.
    const pb::LightNode stored = curLight->curNode();
    const Flare::LensFlareType kind = KindOf(name, stored);
    // A light holds one flare, so a kind that is not the stored one shows as off. With Halo stored
    // and switched on, 光晕 shows on while 光斑 and 辉光 show off. The texture, strength and scale below
    // are disabled along with it.
    const bool on = kind == stored.lensflare().type() && stored.lensflare().islenflareon();
    const Flare& flare = stored.lensflare();
    Refresh(
        4,
        Combines{
            GroupButton::Create("开关",
                                std::vector{Button("关/开", SingleToggle, OnOff(on), lenEvtKey, "开关_" + name)}),
            GroupButton::Create("贴图", std::vector{Button(flare.lensflaretexturename(), ExtendToggle,
                                                           on ? UnSelected : Disable, lenEvtKey, "贴图_" + name)}),
            GroupButton::Create("强度", std::vector{Button(Decimal(flare.intensity()), InputButton,
                                                           on ? Input : Disable, lenValueEvtKey, std::string("强度"))}),
            GroupButton::Create("缩放", std::vector{Button(Decimal(flare.scale()), InputButton, on ? Input : Disable,
                                                           lenValueEvtKey, std::string("缩放"))})});
}

void BMLightEffectInfo::OnLenBtnClick(bool on, const std::any& parameter) {
    if (!curLight) return;
    const std::string text = Text(parameter);
    // The parameter is an action, an underscore and a name. Only the first underscore splits, so
    // "tex_a_b" gives "tex" and "a_b" and texture names may contain underscores. Without one, the
    // whole text is the action and the name is empty.
    const size_t split = text.find('_');
    const std::string action = text.substr(0, split);
    const std::string name = split == std::string::npos ? std::string() : text.substr(split + 1);
    const pb::LightNode stored = curLight->curNode();
    const Flare::LensFlareType kind = KindOf(name, stored);
    const Ref<LightCom> lights = World::Com<LightCom>();
    // Keeps the light of this tap, so the delayed redraw can tell whether it is still the chosen
    // one.
    const Ref<ArchiveLight> light = curLight;
    const auto rebuildLater = [this, light](std::string rowName) {
        // The edit is only queued, so the row is rebuilt from the record after a delay. Quick taps
        // share the timer's name and end in one redraw.
        GlobalTimeCom::RunOnce(std::string("RefreshLensFlareUI"), 50, [this, light, rowName] {
            // If another light was chosen meanwhile, row 4 belongs to that one and must not be
            // redrawn for this tap.
            if (light && light == curLight) ShowFlareRow(rowName);
        });
    };

    if (action == "开关") {
        Flare flare = stored.lensflare();
        // The kind travels with the switch: turning on 光斑 while Halo is stored replaces the halo,
        // since there is no room for both.
        flare.set_type(kind);
        flare.set_islenflareon(on);
        // Textures are listed by kind, so a change of kind takes the first of the new list, as
        // does switching on a flare that has none. The same kind with a texture keeps it, and if
        // the list is empty the old name stays.
        if ((on && stored.lensflare().lensflaretexturename().empty()) || kind != stored.lensflare().type()) {
            const std::vector<std::string> textures =
                lights ? lights->GetLensFlareTextures(kind) : std::vector<std::string>{};
            if (!textures.empty()) flare.set_lensflaretexturename(textures.front());
        }
        SendFlare(stored.lightindex(), flare);
        rebuildLater(name);
    } else if (action == "贴图") {
        // Only the texture list is removed; row 4 with the flare's settings stays open.
        if (!on) return Remove(5);
        std::vector<ButtonParams> row;
        // Without the light service the list is empty, and so is the row.
        for (const std::string& texture : lights ? lights->GetLensFlareTextures(kind) : std::vector<std::string>{}) {
            row.push_back(Button(texture, GroupToggle2, OnOff(texture == stored.lensflare().lensflaretexturename()),
                                 lenEvtKey, "tex_" + texture));
        }
        // The buttons send "tex_" and the texture's name back to this same handler, where the last
        // branch takes them.
        Refresh(5, std::move(row));
    } else if (action == "tex" && on) {
        Flare flare = stored.lensflare();
        // In this branch `name` is a texture and not a kind.
        flare.set_lensflaretexturename(name);
        SendFlare(stored.lightindex(), flare);
        rebuildLater(name);
    }
}

void BMLightEffectInfo::OnLenValue(const std::string& text, const std::any& parameter) {
    // Text that is not a number changes nothing and sends nothing.
    const std::optional<float> number = platform::TryParse<float>(text);
    if (!number || !curLight) return;
    pb::LightNode stored = curLight->curNode();
    const std::string label = Text(parameter);
    if (label == "强度") {
        stored.mutable_lensflare()->set_intensity(*number);
    } else if (label == "缩放") {
        stored.mutable_lensflare()->set_scale(*number);
    } else {
        // Leaves before the send, so an unknown label does not cause an edit with unchanged
        // values.
        return;
    }
    SendFlare(stored.lightindex(), stored.lensflare());
}

void BMLightEffectInfo::OnFogBtnClick(bool on, const std::any& parameter) {
    const std::string label = Text(parameter);
    Log("OnFogBtnClick:{}", label);
    if (!curLight) return;
    const pb::LightNode stored = curLight->curNode();
    pb::KVLightVolumetic fog = stored.volumetic();
    if (label == "灯光雾_开关") {
        fog.set_isvolumeticon(on);
        SendFog(stored.lightindex(), fog);
        // The readout follows the tap and not the record, which may not hold the queued change
        // yet.
        RefreshById(4, "灯光雾_开关值", LabelOnly(on ? "1" : "0"));
    } else if (label == "灯光雾_阴影") {
        fog.set_isshadowon(on);
        SendFog(stored.lightindex(), fog);
    } else if (label == "灯光雾_开关key") {
        const Ref<ArchiveLight> keyed = BMLightInfo::LightNumbered(stored.lightindex());
        if (!keyed) return;
        // The key takes the state stored in the light, as a list of one number: 1 for fog on, 0
        // for off.
        const std::any values[] = {std::vector<float>{keyed->curNode().volumetic().isvolumeticon() ? 1.0f : 0.0f}};
        AnimCom::AddExtraKey(0, keyed->GetTransform(), nullptr, ANIM_CHANEL::light_fog_enable, values);
        EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
    }
}

void BMLightEffectInfo::SetFog(int value, const std::string& label) {
    if (!curLight) return;
    pb::LightNode stored = curLight->curNode();
    const std::vector<std::string> parts = Split(label, "_");
    // "灯光雾_亮度" splits into "灯光雾" and "亮度". Any text without the prefix or a second part is
    // ignored, which matters because two events lead here.
    if (parts.size() < 2 || parts[0] != "灯光雾") return;
    if (parts[1] == "亮度") stored.mutable_volumetic()->set_intensity(static_cast<float>(value));
    if (parts[1] == "衰减") stored.mutable_volumetic()->set_falloff(static_cast<float>(value));
    // Both values are sent together with the rest of the fog; a second part that is neither 亮度 nor
    // 衰减 sends the stored fog unchanged.
    SendFog(stored.lightindex(), stored.volumetic());
}

void BMLightEffectInfo::OnVolValue(const int& value, const std::any& parameter) {
    Log("OnFogBtnClick:{}", Text(parameter));
    SetFog(value, Text(parameter));
}

// Takes the same path as OnVolValue, for sliders that report under the general input key.
void BMLightEffectInfo::OnInput(const int& value, const std::any& parameter) { SetFog(value, Text(parameter)); }

}  // namespace KuvoLab
