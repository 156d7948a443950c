// The ambient page: how the scene is lit and backed where no light reaches it. The sky's angle is shown in degrees and
// stored as the engine's 0 to 100 slider.

#include <map>

#include "animation/keys/anim_com.h"
#include "common/timers/global_time_com.h"
#include "core/bus/protocal_tools.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "platform/assets/resources.h"
#include "platform/base/engine_local.h"
#include "platform/device/device.h"
#include "platform/graphics/texture.h"
#include "platform/image/codecs.h"
#include "scene/assets/kuvo_scene_profile.h"
#include "scene/lights/archive_ambient.h"
#include "scene/lights/light_com.h"
#include "ui/coordinator/ui_layer.h"
#include "ui/editor_keys.h"
#include "ui/pages/light/light_pages.h"
#include "ui/pages/page_rows.h"
#include "ui/widgets/colour/hsv_color_board.h"
#include "ui/widgets/helpers/kuvo_ui_utils.h"
#include "ui/widgets/style/button_defines.h"

namespace KuvoLab {

using namespace PageRows;
using namespace PageRows::Kinds;
using enum ButtonState;
using Amb = pb::AmbientLightNode;

namespace {

struct AmbientKey {
    std::string_view label;
    std::string_view chanelName;
};
constexpr AmbientKey kKeys[] = {
    {"亮度key", "ambient_scale"}, {"角度key", "ambient_angle"}, {"材质颜色key", "ambient_clolr_r"}};

struct TypeToggle {
    const char* label;
    Amb::AmbientType type;
};
constexpr TypeToggle kTypes[] = {
    {"关闭环境", Amb::NoneHdr}, {"HDR", Amb::HDR}, {"填充色", Amb::FillColor}, {"图片", Amb::Picture}};

Ref<ArchiveAmbient> Ambient() {
    Ref<ArchiveAmbient> last;
    Ring::Get().Execute<ArchiveAmbient>([&last](ArchiveAmbient& ambient) { last = Ref<ArchiveAmbient>(ambient); });
    return last;
}

AnimCom* AmbientAnim() {
    const Ref<ArchiveAmbient> ambient = Ambient();
    const Ref<AnimCom> animation = ambient ? ambient->GetComponent<AnimCom>() : nullptr;
    return animation ? animation.Get() : nullptr;
}

ButtonParams KeyButton(std::string_view label) {
    for (const AmbientKey& key : kKeys) {
        if (key.label != label) continue;
        return KuvoUiUtils::CreateKeyBtn(AmbientAnim(), std::string(key.chanelName),
                                         std::string(BMAmbientLightInfo::keyEvtKey), "key", std::string(label));
    }
    throw Error("No ambient key is labelled {}", label);
}

std::string AngleText(float stored) { return Whole(BMAmbientLightInfo::AngleInDegrees(stored)) + "/0/360"; }

/// The encoded previews of the sky boxes, by name.
struct SkyBoxPreviews {
    std::map<std::string, std::string> byName;
};

/// The picture of a sky box's preview, encoded once.
std::string Preview(const std::string& name) {
    std::map<std::string, std::string>& cache = EngineLocal<SkyBoxPreviews>().byName;
    if (const auto found = cache.find(name); found != cache.end()) return found->second;
    std::string bytes;
    Guarded([&] {
        if (const Shared<Texture2D> texture = Resources::Load<Texture2D>("kuvo3/skybox/" + name + "_p")) {
            const Bytes png = EncodePng(texture->Pixels());
            bytes.assign(png.begin(), png.end());
        }
    });
    return cache[name] = bytes;
}

}  // namespace

std::vector<std::string> BMAmbientLightInfo::SkyBoxNames() {
    std::vector<std::string> names;
    for (int type = 2;; ++type) {
        const std::string_view name = KuvoSceneProfile::NameOf(static_cast<KuvoSceneProfile::SkyBoxType>(type));
        if (name.empty()) break;
        names.emplace_back(name);
    }
    return names;
}

BMAmbientLightInfo::BMAmbientLightInfo() {
    EventManager::AddEventListener(Clicks(evtKey), this, &BMAmbientLightInfo::OnBtnClick);
    EventManager::AddEventListener(Clicks(subEvtKey), this, &BMAmbientLightInfo::OnSubBtnClick);
    EventManager::AddEventListener(Clicks(menuEvtKey), this, &BMAmbientLightInfo::OnMenuBtnClick);
    EventManager::AddEventListener(Clicks(keyEvtKey), this, &BMAmbientLightInfo::OnKeyBtnClick);
    EventManager::AddEventListener(Clicks(hdrLightEvtKey), this, &BMAmbientLightInfo::OnHdrLightBtnClick);
    EventManager::AddEventListener(Clicks(hdrLightSubEvtKey), this, &BMAmbientLightInfo::OnHdrLightSubBtnClick);
    EventManager::AddEventListener(Clicks(hdrShadowEvtKey), this, &BMAmbientLightInfo::OnHdrShadowBtnClick);
    EventManager::AddEventListener(Values(inputKey), this, &BMAmbientLightInfo::OnValue);
    EventManager::AddEventListener(UIEvent::TIME_LINE_CHANGE_UPDATE_KEY_EVT, this,
                                   &BMAmbientLightInfo::OnTimeLineChange);
}

bool BMAmbientLightInfo::Fresh() {
    const Ref<ArchiveAmbient> ambient = Ambient();
    if (!ambient) return false;
    amb = ambient->ambNode;
    return true;
}

// The ambient light stores the whole record it is sent but applies only the named setting, so the record must be the
// stored one with that one setting changed: an undo may have replaced any other since the page last looked.
void BMAmbientLightInfo::Send(pb::EditAmbientLight::OperType operType) {
    pb::EditAmbientLight edit;
    edit.set_opertype(operType);
    *edit.mutable_node() = amb;
    Queue(pb::Command::EditAmbientLight, edit);
}

void BMAmbientLightInfo::OnBtnClick(bool on, const std::any& parameter) {
    if (!OpenLightRows(on, Text(parameter), 2)) return;
    bool found = false;
    Ring::Get().Execute<ArchiveAmbient>([&](ArchiveAmbient& ambient) {
        pb::SelectObject select;
        select.set_object(ambient.index);
        Queue(pb::Command::SelectObject, select);
        amb = ambient.ambNode;
        found = true;
    });
    if (!found) return;
    std::vector<ButtonParams> row;
    for (const TypeToggle& type : kTypes) {
        row.push_back(Labelled(type.label, GroupToggle2, OnOff(amb.ambtype() == type.type), subEvtKey));
    }
    Add(2, std::move(row));
}

void BMAmbientLightInfo::OnSubBtnClick(bool on, const std::any& parameter) {
    const std::string label = Text(parameter);
    Remove(3);
    // A group reports the old toggle off before the new one on; only the one last handled may switch off.
    if (label != lastSubBtnName && !on) return;
    lastSubBtnName = label;
    if (!Fresh()) return;

    if (label == "关闭环境") {
        if (!on) return;
        amb.set_ambtype(Amb::NoneHdr);
        return Send(pb::EditAmbientLight::SetAmbType);
    }
    if (label == "HDR") {
        if (!on) return;
        amb.set_ambtype(Amb::HDR);
        Send(pb::EditAmbientLight::SetAmbType);
        ButtonParams angle = Button(AngleText(amb.hdrangle()), ValueButton, Enable, inputKey, std::string("角度"));
        angle.refreshID = "环境光HDR_角度";
        ButtonParams scale = Button(Decimal(amb.hdrscale()), ValueButton, Enable, inputKey, std::string("亮度"));
        scale.refreshID = "环境光HDR_亮度";
        Add(3, std::vector{Button("选择", SingleToggle, UnSelected, menuEvtKey, std::string("选择HDR")),
                           Button("角度", SingleToggle, Disable), angle, KeyButton("角度key"),
                           Button("亮度", SingleToggle, Disable), scale, KeyButton("亮度key")});
        return;
    }
    if (label == "填充色") {
        if (!on) return;
        amb.set_ambtype(Amb::FillColor);
        Send(pb::EditAmbientLight::SetAmbType);
        Add(3, std::vector{Button("材质颜色", SingleToggle, Disable),
                           Button("编辑", SingleButton, UnSelected, menuEvtKey, std::string("材质颜色编辑")),
                           KeyButton("材质颜色key")});
        return;
    }
    if (label == "图片") {
        if (!on) return;
        amb.set_ambtype(Amb::Picture);
        Send(pb::EditAmbientLight::SetAmbType);
        ButtonParams angle = Button(AngleText(amb.hdrangle()), ValueButton, Enable, inputKey, std::string("角度"));
        angle.refreshID = "环境光HDR_角度";
        ButtonParams scale = Button(Whole(amb.hdrscale()), ValueButton, Disable, inputKey, std::string("亮度"));
        scale.refreshID = "环境光HDR_亮度";
        Add(3, std::vector{Button("背景开关", SingleToggle, OnOff(amb.isshowpicture()), menuEvtKey,
                                  std::string("环境光背景图片_开关")),
                           Labelled("加载图片", SingleButton, UnSelected, menuEvtKey),
                           Button("删除", SingleButton, UnSelected, menuEvtKey, std::string("环境光背景图片_删除")),
                           Button("角度", SingleToggle, Disable), angle, KeyButton("角度key"),
                           Button("亮度", SingleToggle, Disable), scale,
                           Button("Key", SingleButton, Disable, keyEvtKey, std::string("亮度key"))});
        return;
    }
    Add(3, std::vector<ButtonParams>{});
}

void BMAmbientLightInfo::OnMenuBtnClick(bool on, const std::any& parameter) {
    const std::string label = Text(parameter);
    if (label == "选择HDR") {
        Remove(5);
        if (!on) return;
        std::vector<ButtonParams> row;
        for (const std::string& name : SkyBoxNames()) {
            ButtonParams sky =
                Button(name, SingleButton, Enable, hdrLightSubEvtKey, name, &ButtonDefines::mainUIHugeButton);
            sky.imageBytes = Preview(name);
            row.push_back(std::move(sky));
        }
        Add(5, std::move(row));
    } else if (label == "材质颜色编辑") {
        if (!Fresh()) return;
        if (listeningToBoard_) {
            EventManager::RemoveEventListener(UIEvent::COLOR_BOARD_OPEARATION, this, &BMAmbientLightInfo::OnColorBoard);
        }
        const pb::Color256& fill = amb.fillcolor();
        HSVColorBoard::Create(EditorLayer(KVUILayer::UI),
                              Color{fill.r() / 255.0f, fill.g() / 255.0f, fill.b() / 255.0f, fill.a() / 255.0f}, true);
        EventManager::AddEventListener(UIEvent::COLOR_BOARD_OPEARATION, this, &BMAmbientLightInfo::OnColorBoard);
        listeningToBoard_ = true;
    } else if (label == "加载图片") {
        platform::Device::Get().gallery->PickImage([this](const std::string& path) {
            Log("Image path: {}", path);
            if (path.empty() || path == "null" || !Fresh()) return;
            amb.set_picturepath(path);
            Send(pb::EditAmbientLight::SetPicturePath);
        });
    } else if (label == "环境光背景图片_开关") {
        if (!Fresh()) return;
        amb.set_isshowpicture(on);
        Send(pb::EditAmbientLight::SetIsShowPicture);
    } else if (label == "环境光背景图片_删除") {
        if (!Fresh()) return;
        amb.clear_picturepath();
        Send(pb::EditAmbientLight::SetPicturePath);
    }
}

void BMAmbientLightInfo::OnColorBoard(const bool&, const std::any& message) {
    const std::optional<ColorBoardReport> report = ReadColorBoard(message);
    if (!report) return;
    if (report->tag == "关闭") {
        EventManager::RemoveEventListener(UIEvent::COLOR_BOARD_OPEARATION, this, &BMAmbientLightInfo::OnColorBoard);
        listeningToBoard_ = false;
        return;
    }
    if (report->tag != "取色" || !report->colour || !Fresh()) return;
    *amb.mutable_fillcolor() = ProtocalTools::Color32ToColor256(*report->colour);
    Send(pb::EditAmbientLight::SetFillColor);
}

void BMAmbientLightInfo::OnHdrLightSubBtnClick(bool on, const std::any& parameter) {
    const std::string label = Text(parameter);
    if (!on) return;
    Log("OnHDRLightSubBtnClick:{}", label);
    if (label == "添加" || !Fresh()) return;
    amb.set_hdrname(label);
    Send(pb::EditAmbientLight::SetHdrName);
    GlobalTimeCom::RunOnce(std::string("OnHDRLightSubBtnClick"), 50, [this] {
        if (!Fresh()) return;
        RefreshById(3, "环境光HDR_角度", LabelOnly(AngleText(amb.hdrangle())));
        RefreshById(3, "环境光HDR_亮度", LabelOnly(Whole(amb.hdrscale())));
    });
}

void BMAmbientLightInfo::OnValue(const int& value, const std::any& parameter) {
    const std::string label = Text(parameter);
    if (!Fresh()) return;
    if (label == "角度") {
        amb.set_hdrangle(StoredAngle(static_cast<float>(value)));
        Send(pb::EditAmbientLight::SetAngle);
    } else if (label == "亮度") {
        amb.set_hdrscale(static_cast<float>(value));
        Send(pb::EditAmbientLight::SetScale);
    }
}

void BMAmbientLightInfo::OnKeyBtnClick(bool, const std::any& parameter) {
    const std::string label = Text(parameter);
    const Ref<ArchiveAmbient> target = Ambient();
    if (!target) return;
    const pb::AmbientLightNode& stored = target->ambNode;
    const auto key = [&target](ANIM_CHANEL chanel, float value) {
        const std::any values[] = {value};
        AnimCom::AddExtraKey(0, target->GetTransform(), nullptr, chanel, values);
    };
    if (label == "亮度key") {
        key(ANIM_CHANEL::ambient_scale, stored.hdrscale());
    } else if (label == "角度key") {
        Log("角度key   {}", stored.hdrangle());
        key(ANIM_CHANEL::ambient_angle, stored.hdrangle());
    } else if (label == "材质颜色key") {
        key(ANIM_CHANEL::ambient_clolr_r, static_cast<float>(stored.fillcolor().r()));
        key(ANIM_CHANEL::ambient_clolr_g, static_cast<float>(stored.fillcolor().g()));
        key(ANIM_CHANEL::ambient_clolr_b, static_cast<float>(stored.fillcolor().b()));
    }
    EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
}

void BMAmbientLightInfo::OnTimeLineChange() {
    AnimCom* animation = AmbientAnim();
    const Ref<ArchiveAmbient> ambient = Ambient();
    if (!animation || !ambient) return;
    for (const AmbientKey& key : kKeys) {
        const std::string chanel(key.chanelName);
        RefreshById(3, chanel + "key", ViewsOnly(KuvoUiUtils::GetKeyViews(animation, chanel, ambient->GetTransform())));
    }
    RefreshById(3, "环境光HDR_角度", LabelOnly(AngleText(ambient->ambNode.hdrangle())));
    RefreshById(3, "环境光HDR_亮度", LabelOnly(Whole(ambient->ambNode.hdrscale())));
}

void BMAmbientLightInfo::OnHdrLightBtnClick(bool on, const std::any& parameter) {
    const std::string label = Text(parameter);
    Fresh();
    Log("OnHDRLightBtnClick:{}", label);
    if (label == "选择") {
        if (!on) return Remove(4);
        const std::string current = amb.hdrname().empty() ? std::string("None") : amb.hdrname();
        std::vector<ButtonParams> row{Labelled("添加", SingleButton, UnSelected, hdrLightSubEvtKey)};
        for (const std::string& name : SkyBoxNames()) {
            row.push_back(Labelled(name, GroupToggle, OnOff(name == current), hdrLightSubEvtKey));
        }
        Refresh(4, std::move(row));
    } else if (label == "开关") {
        pb::EditCameraNode edit;
        edit.set_opertype(pb::EditCameraNode::SetIsShowHdr);
        edit.set_optbool(on);
        edit.set_ctype(pb::EditCameraNode::CurUse);
        Queue(pb::Command::EditCameraNode, edit);
        OnSubBtnClick(true, std::any(std::string("HDR照明")));
    }
}

void BMAmbientLightInfo::OnHdrShadowBtnClick(bool on, const std::any& parameter) {
    Remove(4);
    if (on) Log("OnHDRShadowBtnClick:{}", Text(parameter));
}

}  // namespace KuvoLab
