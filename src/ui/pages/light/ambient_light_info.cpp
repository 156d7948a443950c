// The ambient page: how the scene is lit and backed where no light reaches it. The sky's angle is shown in degrees and
// stored as the engine's 0 to 100 slider.

#include <map>
#include <span>
#include <utility>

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

/// A key button of the page: the curve whose keys it shows, and the channels that it keys from the stored settings.
struct AmbientKey {
    // KeyButton and OnKeyBtnClick both find an entry by this text, so a row must pass it character
    // for character.
    std::string_view label;
    // One curve stands for the whole button. OnTimeLineChange appends "key" to this name to
    // address the button, so "ambient_scale" becomes "ambient_scalekey".
    std::string_view chanelName;
    std::span<const ANIM_CHANEL> keyed;
    // Called once for each channel in `keyed`; the readers for scale and angle ignore the channel
    // because they key just one.
    float (*value)(const Amb& stored, ANIM_CHANEL chanel);
};
constexpr ANIM_CHANEL kScale[] = {ANIM_CHANEL::ambient_scale};
constexpr ANIM_CHANEL kAngle[] = {ANIM_CHANEL::ambient_angle};
// The colour is keyed by its three parts; alpha is not among them, so a key on the fill colour
// leaves it out.
constexpr ANIM_CHANEL kFill[] = {ANIM_CHANEL::ambient_clolr_r, ANIM_CHANEL::ambient_clolr_g,
                                 ANIM_CHANEL::ambient_clolr_b};
// The fill colour's button shows the red curve alone, though a tap keys red, green and blue
// together.
constexpr AmbientKey kKeys[] = {
    {"亮度key", "ambient_scale", kScale, [](const Amb& stored, ANIM_CHANEL) { return stored.hdrscale(); }},
    {"角度key", "ambient_angle", kAngle, [](const Amb& stored, ANIM_CHANEL) { return stored.hdrangle(); }},
    {"材质颜色key", "ambient_clolr_r", kFill,
     [](const Amb& stored, ANIM_CHANEL chanel) {
         // A channel that is neither red nor green is read as blue, which holds while kFill has
         // just these three. The parts keep the record's 0 to 255 scale: a stored red of 128 is
         // keyed as 128.0, not as about 0.5.
         const pb::Color256& fill = stored.fillcolor();
         return static_cast<float>(chanel == ANIM_CHANEL::ambient_clolr_r   ? fill.r()
                                   : chanel == ANIM_CHANEL::ambient_clolr_g ? fill.g()
                                                                            : fill.b());
     }},
};

// Overwrites `last` at each ambient light of the ring, so with several the one visited last wins,
// and with none the result is null. Callers have to test it.
Ref<ArchiveAmbient> Ambient() {
    Ref<ArchiveAmbient> last;
    Ring::Get().Execute<ArchiveAmbient>([&last](ArchiveAmbient& ambient) { last = Ref<ArchiveAmbient>(ambient); });
    return last;
}

// Null when there is no ambient light or it has no animation component. The pointer owns nothing,
// so callers use it at once and do not keep it.
AnimCom* AmbientAnim() {
    const Ref<ArchiveAmbient> ambient = Ambient();
    const Ref<AnimCom> animation = ambient ? ambient->GetComponent<AnimCom>() : nullptr;
    return animation ? animation.Get() : nullptr;
}

// Throws on a label that kKeys lacks, so a misspelt one fails while the row is being built and not
// later as a button that keys nothing.
ButtonParams KeyButton(std::string_view label) {
    for (const AmbientKey& key : kKeys) {
        if (key.label != label) continue;
        return KuvoUiUtils::CreateKeyBtn(AmbientAnim(), std::string(key.chanelName),
                                         std::string(BMAmbientLightInfo::keyEvtKey), "key", std::string(label));
    }
    throw Error("No ambient key is labelled {}", label);
}

// Joins value, lower limit and upper limit with slashes: a sky turned to 90 degrees reads
// "90/0/360". The value is converted first, so the slider works in degrees and OnValue has to
// convert back through StoredAngle.
std::string AngleText(float stored) { return Whole(BMAmbientLightInfo::AngleInDegrees(stored)) + "/0/360"; }

/// The sky's angle and its brightness as values of the HDR and picture rows, under the ids that the timeline refreshes;
/// the brightness shown as `scaleText`.
std::pair<ButtonParams, ButtonParams> AngleAndScale(const Amb& amb, std::string scaleText, ButtonState scaleState) {
    using Page = BMAmbientLightInfo;
    ButtonParams angle = Button(AngleText(amb.hdrangle()), ValueButton, Enable, Page::inputKey, std::string("角度"));
    // The HDR and picture rows share this id, so a refresh of row 3 by id works for whichever of
    // the two is showing. OnTimeLineChange and OnHdrLightSubBtnClick spell the same text.
    angle.refreshID = "环境光HDR_角度";
    ButtonParams scale = Button(std::move(scaleText), ValueButton, scaleState, Page::inputKey, std::string("亮度"));
    scale.refreshID = "环境光HDR_亮度";
    return {std::move(angle), std::move(scale)};
}

// The rows that each kind of ambient light shows below the kinds, from the working copy.
void HdrRow(BMAmbientLightInfo& page) {
    using Page = BMAmbientLightInfo;
    // The row is drawn from `amb`, not from the light, so the copy must be fresh before the call;
    // OnSubBtnClick sees to that.
    auto [angle, scale] = AngleAndScale(page.amb, Decimal(page.amb.hdrscale()), Enable);
    // Shown text and parameter differ here: the first button reads "选择" but sends "选择HDR", the
    // label that OnMenuBtnClick routes on. The disabled toggles are captions for the value and key
    // beside them.
    Add(3, std::vector{Button("选择", SingleToggle, UnSelected, Page::menuEvtKey, std::string("选择HDR")),
                       Button("角度", SingleToggle, Disable), angle, KeyButton("角度key"),
                       Button("亮度", SingleToggle, Disable), scale, KeyButton("亮度key")});
}

// The page is taken only to fit the function pointer in TypeToggle. The row needs no stored value,
// since the colour is read when its editor is opened.
void FillColorRow(BMAmbientLightInfo&) {
    Add(3, std::vector{
               Button("材质颜色", SingleToggle, Disable),
               Button("编辑", SingleButton, UnSelected, BMAmbientLightInfo::menuEvtKey, std::string("材质颜色编辑")),
               KeyButton("材质颜色key")});
}

void PictureRow(BMAmbientLightInfo& page) {
    using Page = BMAmbientLightInfo;
    // For a picture the brightness can be read but not changed: its value and its key button are
    // both disabled, while the angle stays open to edits.
    auto [angle, scale] = AngleAndScale(page.amb, Whole(page.amb.hdrscale()), Disable);
    Add(3, std::vector{Button("背景开关", SingleToggle, OnOff(page.amb.isshowpicture()), Page::menuEvtKey,
                              std::string("环境光背景图片_开关")),
                       Labelled("加载图片", SingleButton, UnSelected, Page::menuEvtKey),
                       Button("删除", SingleButton, UnSelected, Page::menuEvtKey, std::string("环境光背景图片_删除")),
                       Button("角度", SingleToggle, Disable), angle, KeyButton("角度key"),
                       Button("亮度", SingleToggle, Disable), scale,
                       Button("Key", SingleButton, Disable, Page::keyEvtKey, std::string("亮度key"))});
}

/// A kind of ambient light, its toggle's label, and the row that it shows; none shows nothing.
struct TypeToggle {
    // Both the text of the toggle and the parameter it sends, by which OnSubBtnClick finds the
    // entry again.
    std::string_view label;
    Amb::AmbientType type;
    // Null for the kind without a row, so it must be tested before the call.
    void (*row)(BMAmbientLightInfo& page);
};
// The order here is the order of the toggles in row 2. A new kind needs an entry and, if it shows
// anything, a row function; OnBtnClick and OnSubBtnClick both work from the table.
constexpr TypeToggle kTypes[] = {{"关闭环境", Amb::NoneHdr, nullptr},
                                 {"HDR", Amb::HDR, HdrRow},
                                 {"填充色", Amb::FillColor, FillColorRow},
                                 {"图片", Amb::Picture, PictureRow}};

/// The encoded previews of the sky boxes, by name.
struct SkyBoxPreviews {
    // Held through EngineLocal, so the pictures belong to one engine and the next one in the
    // process begins with an empty map.
    std::map<std::string, std::string> byName;
};

/// The picture of a sky box's preview, encoded once.
std::string Preview(const std::string& name) {
    std::map<std::string, std::string>& cache = EngineLocal<SkyBoxPreviews>().byName;
    if (const auto found = cache.find(name); found != cache.end()) return found->second;
    std::string bytes;
    // `bytes` is declared outside the guarded block, so a texture that is not found leaves an
    // empty string instead of no result.
    Guarded([&] {
        if (const Shared<Texture2D> texture = Resources::Load<Texture2D>("kuvo3/skybox/" + name + "_p")) {
            const Bytes png = EncodePng(texture->Pixels());
            // Encoded pictures contain zero bytes, so they are copied by range; the string's
            // length, not a terminator, marks the end.
            bytes.assign(png.begin(), png.end());
        }
    });
    // An empty result is stored too, so a sky box without a preview is looked for once per engine
    // and then answered from the map.
    return cache[name] = bytes;
}

}  // namespace

// Asks for names by rising type number until one comes back empty, so the list follows the enum
// without a count of its own. The numbers must run without a gap, because the first unnamed one
// ends the list.
std::vector<std::string> BMAmbientLightInfo::SkyBoxNames() {
    std::vector<std::string> names;
    // Types 0 and 1 are not offered. The loop has no upper bound besides the empty name, so NameOf
    // must give one for a number past the last type.
    for (int type = 2;; ++type) {
        const std::string_view name = KuvoSceneProfile::NameOf(static_cast<KuvoSceneProfile::SkyBoxType>(type));
        if (name.empty()) break;
        names.emplace_back(name);
    }
    return names;
}

// A button reaches a handler by the event key that it was built with, and the handler then goes by
// the label. A row built under another key would have its labels looked up in the wrong place.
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

// Replaces the whole working copy with the stored node, so a field set on `amb` before the call is
// lost: the order is Fresh, change one field, Send. Without an ambient light it returns false and
// leaves `amb` as it was.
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
    // The operation must name the field that was just set. Sending SetAngle after a change to the
    // brightness would apply the unchanged angle and drop the new brightness.
    edit.set_opertype(operType);
    *edit.mutable_node() = amb;
    // The edit is queued as a command, so code that follows must not expect the light's record to
    // hold it yet.
    Queue(pb::Command::EditAmbientLight, edit);
}

void BMAmbientLightInfo::OnBtnClick(bool on, const std::any& parameter) {
    if (!OpenLightRows(on, Text(parameter), 2)) return;
    bool found = false;
    // With several ambient lights `amb` ends as the last one visited, the same light that
    // Ambient() picks for later edits.
    Ring::Get().Execute<ArchiveAmbient>([&](ArchiveAmbient& ambient) {
        pb::SelectObject select;
        select.set_object(ambient.index);
        Queue(pb::Command::SelectObject, select);
        amb = ambient.ambNode;
        found = true;
    });
    // With no light to edit, the kinds are not offered at all.
    if (!found) return;
    std::vector<ButtonParams> row;
    for (const TypeToggle& type : kTypes) {
        // The stored type decides which toggle starts on: with FillColor stored, 填充色 is on and the
        // other three are off.
        row.push_back(Labelled(std::string(type.label), GroupToggle2, OnOff(amb.ambtype() == type.type), subEvtKey));
    }
    Add(2, std::move(row));
}

void BMAmbientLightInfo::OnSubBtnClick(bool on, const std::any& parameter) {
    const std::string label = Text(parameter);
    // Cleared before any early return, so the row of the previous kind cannot stay on screen below
    // a new choice.
    Remove(3);
    // A group reports the old toggle off before the new one on; only the one last handled may switch off.
    if (label != lastSubBtnName && !on) return;
    // Going from HDR to 图片, the "HDR off" report matches the remembered name, passes this point
    // and stops at the `!on` test below; "图片 on" then becomes the remembered name and is sent.
    lastSubBtnName = label;
    if (!Fresh()) return;

    const TypeToggle* type = FindRoute(kTypes, label);
    // A label that is no kind, such as the "HDR照明" that OnHdrLightBtnClick passes, sends nothing
    // and adds an empty row 3.
    if (!type) return Add(3, std::vector<ButtonParams>{});
    // Switching a toggle off sends no edit. The type changes only when a kind is switched on, and
    // 关闭环境 is itself such a kind.
    if (!on) return;
    amb.set_ambtype(type->type);
    Send(pb::EditAmbientLight::SetAmbType);
    // Drawn at once from `amb`, as Fresh read it, without waiting for the queued command.
    if (type->row) type->row(*this);
}

void BMAmbientLightInfo::OnMenuBtnClick(bool on, const std::any& parameter) {
    using Page = BMAmbientLightInfo;
    // The lambdas capture nothing, so the table can be constant and shared; the page comes in as
    // an argument. Only 选择HDR and the picture switch look at `on`, while the other routes act on
    // any tap.
    static constexpr LabelRoute<Page, bool> kRoutes[] = {
        {"选择HDR",
         [](Page&, bool on) {
             Remove(5);
             if (!on) return;
             std::vector<ButtonParams> row;
             // The first opening loads and encodes a preview for each name; later ones take them
             // from the map in Preview.
             for (const std::string& name : SkyBoxNames()) {
                 // Built under hdrLightSubEvtKey with the name as parameter, so a tap goes to
                 // OnHdrLightSubBtnClick and not back to this table.
                 ButtonParams sky =
                     Button(name, SingleButton, Enable, hdrLightSubEvtKey, name, &ButtonDefines::mainUIHugeButton);
                 sky.imageBytes = Preview(name);
                 row.push_back(std::move(sky));
             }
             Add(5, std::move(row));
         }},
        {"材质颜色编辑",
         [](Page& page, bool) {
             if (!page.Fresh()) return;
             // The editor can be opened again before it has reported its closing. Removing the
             // earlier listener first keeps a single subscription, so one pick is handled once.
             if (page.listeningToBoard_) {
                 EventManager::RemoveEventListener(UIEvent::COLOR_BOARD_OPEARATION, &page, &Page::OnColorBoard);
             }
             // The board wants parts from 0 to 1 and the record has 0 to 255, so a stored 51 is
             // passed as 0.2.
             const pb::Color256& fill = page.amb.fillcolor();
             HSVColorBoard::Create(EditorLayer(KVUILayer::UI),
                                   Color{fill.r() / 255.0f, fill.g() / 255.0f, fill.b() / 255.0f, fill.a() / 255.0f},
                                   true);
             EventManager::AddEventListener(UIEvent::COLOR_BOARD_OPEARATION, &page, &Page::OnColorBoard);
             page.listeningToBoard_ = true;
         }},
        {"加载图片",
         [](Page& page, bool) {
             // The answer comes through a callback, so the copy is refreshed there and not at the
             // tap; settings changed while the picker was open are kept. The callback refers to
             // the page, which must still exist when it runs.
             platform::Device::Get().gallery->PickImage([&page](const std::string& path) {
                 Log("Image path: {}", path);
                 // An empty path and the text "null" both count as no picture chosen. They are
                 // tested before Fresh, so a cancelled choice leaves the copy alone.
                 if (path.empty() || path == "null" || !page.Fresh()) return;
                 page.amb.set_picturepath(path);
                 page.Send(pb::EditAmbientLight::SetPicturePath);
             });
         }},
        {"环境光背景图片_开关",
         [](Page& page, bool on) {
             if (!page.Fresh()) return;
             // Just the switch is sent and the path stays in the record, so a hidden picture can
             // be shown again without choosing it anew.
             page.amb.set_isshowpicture(on);
             page.Send(pb::EditAmbientLight::SetIsShowPicture);
         }},
        {"环境光背景图片_删除",
         [](Page& page, bool) {
             if (!page.Fresh()) return;
             // Deleting is the path operation with the path cleared; the switch for showing the
             // picture is not changed.
             page.amb.clear_picturepath();
             page.Send(pb::EditAmbientLight::SetPicturePath);
         }},
    };
    if (const auto* route = FindRoute(kRoutes, Text(parameter))) route->run(*this, on);
}

void BMAmbientLightInfo::OnColorBoard(const bool&, const std::any& message) {
    const std::optional<ColorBoardReport> report = ReadColorBoard(message);
    if (!report) return;
    // Unsubscribing and clearing the flag belong together, because the colour route of
    // OnMenuBtnClick decides by the flag whether there is a listener to remove.
    if (report->tag == "关闭") {
        EventManager::RemoveEventListener(UIEvent::COLOR_BOARD_OPEARATION, this, &BMAmbientLightInfo::OnColorBoard);
        listeningToBoard_ = false;
        return;
    }
    // Even a 取色 report may come without a colour, so it is tested before it is read. Fresh stands
    // last, so a report that is ignored does not touch the copy.
    if (report->tag != "取色" || !report->colour || !Fresh()) return;
    *amb.mutable_fillcolor() = ProtocalTools::Color32ToColor256(*report->colour);
    Send(pb::EditAmbientLight::SetFillColor);
}

void BMAmbientLightInfo::OnHdrLightSubBtnClick(bool on, const std::any& parameter) {
    const std::string label = Text(parameter);
    if (!on) return;
    Log("OnHDRLightSubBtnClick:{}", label);
    // 添加 comes in under the same event key as the sky names; without this test it would be stored
    // as the name of a sky.
    if (label == "添加" || !Fresh()) return;
    amb.set_hdrname(label);
    Send(pb::EditAmbientLight::SetHdrName);
    // The two labels are redrawn from the record after a delay, which gives the queued edit time
    // to be carried out. Another choice within the delay takes the place of the waiting redraw, as
    // the name is the same.
    GlobalTimeCom::RunOnce(std::string("OnHDRLightSubBtnClick"), 50, [this] {
        // The light is looked up again because it may have been deleted during the delay.
        if (!Fresh()) return;
        RefreshById(3, "环境光HDR_角度", LabelOnly(AngleText(amb.hdrangle())));
        RefreshById(3, "环境光HDR_亮度", LabelOnly(Whole(amb.hdrscale())));
    });
}

void BMAmbientLightInfo::OnValue(const int& value, const std::any& parameter) {
    const std::string label = Text(parameter);
    if (!Fresh()) return;
    if (label == "角度") {
        // The slider gives degrees. Stored as they are, 180 would lie outside the record's 0 to
        // 100 scale.
        amb.set_hdrangle(StoredAngle(static_cast<float>(value)));
        Send(pb::EditAmbientLight::SetAngle);
    } else if (label == "亮度") {
        // Brightness needs no conversion: the slider's whole number 3 is stored as 3.0.
        amb.set_hdrscale(static_cast<float>(value));
        Send(pb::EditAmbientLight::SetScale);
    }
}

void BMAmbientLightInfo::OnKeyBtnClick(bool, const std::any& parameter) {
    const std::string label = Text(parameter);
    // Keys are taken from the light's own record and not from `amb`, which may be older than the
    // last undo or timeline move.
    const Ref<ArchiveAmbient> target = Ambient();
    if (!target) return;
    if (const AmbientKey* key = FindRoute(kKeys, label)) {
        if (key->label == "角度key") Log("角度key   {}", target->ambNode.hdrangle());
        // One key for each channel, so a tap on 材质颜色key adds three keys at the same moment while
        // the other two buttons add one.
        for (const ANIM_CHANEL chanel : key->keyed) {
            const std::any values[] = {key->value(target->ambNode, chanel)};
            AnimCom::AddExtraKey(0, target->GetTransform(), nullptr, chanel, values);
        }
    }
    // Posted after the loop, so the panel is refreshed once for the three colour channels and not
    // three times.
    EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
}

void BMAmbientLightInfo::OnTimeLineChange() {
    AnimCom* animation = AmbientAnim();
    const Ref<ArchiveAmbient> ambient = Ambient();
    if (!animation || !ambient) return;
    for (const AmbientKey& key : kKeys) {
        const std::string chanel(key.chanelName);
        // The id is the channel name with "key" added, such as "ambient_anglekey", and has to
        // agree with what CreateKeyBtn forms from the same two parts.
        RefreshById(3, chanel + "key", ViewsOnly(KuvoUiUtils::GetKeyViews(animation, chanel, ambient->GetTransform())));
    }
    // Read straight from the light, as the timeline may have moved the values. The working copy
    // can stay behind, since an edit calls Fresh before it changes anything.
    RefreshById(3, "环境光HDR_角度", LabelOnly(AngleText(ambient->ambNode.hdrangle())));
    RefreshById(3, "环境光HDR_亮度", LabelOnly(Whole(ambient->ambNode.hdrscale())));
}

void BMAmbientLightInfo::OnHdrLightBtnClick(bool on, const std::any& parameter) {
    const std::string label = Text(parameter);
    // The result is not tested: without an ambient light the copy keeps its last values and the
    // list below is built from them.
    Fresh();
    Log("OnHDRLightBtnClick:{}", label);
    if (label == "选择") {
        if (!on) return Remove(4);
        // An empty name is compared as "None", so a light without a sky marks the entry of that
        // name if the list has one.
        const std::string current = amb.hdrname().empty() ? std::string("None") : amb.hdrname();
        std::vector<ButtonParams> row{Labelled("添加", SingleButton, UnSelected, hdrLightSubEvtKey)};
        for (const std::string& name : SkyBoxNames()) {
            row.push_back(Labelled(name, GroupToggle, OnOff(name == current), hdrLightSubEvtKey));
        }
        Refresh(4, std::move(row));
    } else if (label == "开关") {
        // Whether the HDR sky is shown is a setting of the camera in use, so this edit bypasses
        // `amb` and Send.
        pb::EditCameraNode edit;
        edit.set_opertype(pb::EditCameraNode::SetIsShowHdr);
        edit.set_optbool(on);
        edit.set_ctype(pb::EditCameraNode::CurUse);
        Queue(pb::Command::EditCameraNode, edit);
        // Passed as switched on whatever `on` is, so the call always gets past the test for a late
        // "off" report.
        OnSubBtnClick(true, std::any(std::string("HDR照明")));
    }
}

// The row is cleared on both switch directions; switching on then only logs the label.
void BMAmbientLightInfo::OnHdrShadowBtnClick(bool on, const std::any& parameter) {
    Remove(4);
    if (on) Log("OnHDRShadowBtnClick:{}", Text(parameter));
}

}  // namespace KuvoLab
