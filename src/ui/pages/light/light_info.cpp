// The light list's page: new lights, copy and delete through the selection, and the chosen light's type, lighting and
// layer rows, with keys for the animatable values.

#include "animation/curves/channel_table.h"
#include "animation/keys/anim_com.h"
#include "common/timers/global_time_com.h"
#include "core/bus/protocal_tools.h"
#include "core/events/model_event.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "platform/base/engine_local.h"
#include "platform/base/text.h"
#include "platform/rendering/light.h"
#include "scene/lights/archive_light.h"
#include "scene/lights/light_com.h"
#include "ui/coordinator/ui_layer.h"
#include "ui/editor_keys.h"
#include "ui/pages/light/light_pages.h"
#include "ui/pages/light/light_value.h"
#include "ui/pages/page_rows.h"
#include "ui/widgets/colour/hsv_color_board.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/helpers/kuvo_ui_utils.h"

namespace KuvoLab {

using namespace PageRows;
using namespace PageRows::Kinds;
using enum ButtonState;

namespace {

/// The lighting values, each a slider of the light's record, in the order of their rows.
constexpr LightValue kLightingValues[] = {
    {"强度", "照明强度", "照明_强度值", "灯光_强度key", ANIM_CHANEL::light_intensity, 3, LightValue::kEveryKind, true},
    {"衰减", "照明衰减", "照明_衰减值", "灯光_衰减key", ANIM_CHANEL::light_range, 4, LightValue::kPoint, false, true},
    {"角度", "照明角度", "照明_角度值", "灯光_角度key", ANIM_CHANEL::light_outer_angle, 4, LightValue::kSpot, false,
     true},
    {"硬度", "照明硬度", "照明_硬度值", "灯光_硬度key", ANIM_CHANEL::light_inner_angle, 4, LightValue::kSpot},
};

/// A key button of the page beside a switch or a colour: the channel that it keys, whose row says how its values are
/// read.
struct KeyName {
    // The text the button sends back; OnTypeBtnClick and OnLightBtnClick lead from it to the
    // entry, so it must be unique here.
    std::string_view label;
    ANIM_CHANEL chanel;
    int row;  ///< Where its key button is shown.
};

// 灯光_开关key and 灯光_照明key share the channel light_enable but take their value differently: the first
// keys the switch in the working copy, the second whether the light shines.
constexpr KeyName kKeyNames[] = {
    {"灯光_类型key", ANIM_CHANEL::light_type, 3},         {"灯光_开关key", ANIM_CHANEL::light_enable, 3},
    {"灯光_照明key", ANIM_CHANEL::light_enable, 3},       {"灯光_颜色key", ANIM_CHANEL::light_color, 3},
    {"灯光雾_开关key", ANIM_CHANEL::light_fog_enable, 4},
};

// For labels written in this code, where a miss is a spelling mistake and throws. KeyLighting
// searches the table itself, because there an unknown label is simply ignored.
const KeyName& KeyNamed(std::string_view label) {
    for (const KeyName& key : kKeyNames) {
        if (key.label == label) return key;
    }
    throw Error("No light key is labelled {}", label);
}

/// The channel whose keys a button shows: a colour shows those of its first part.
std::string ShownChanelName(ANIM_CHANEL chanel) {
    const ChannelRow& row = ChannelRowOf(chanel);
    // The first part may be read only when there are parts; a channel without any, such as a
    // switch, goes by its own name.
    return std::string(ChanelName(row.parts.empty() ? chanel : row.parts.front()));
}

std::string TypeName(pb::KVLightType type) {
    // Searched with `find`, so asking for an unlisted type gives an empty name and does not add an
    // entry to the shared table.
    const auto found = BMLightInfo::lightNameDic.find(type);
    return found != BMLightInfo::lightNameDic.end() ? found->second : "";
}

/// The key button of a label in the light's current key looks.
ButtonParams KeyButton(std::string_view label, std::string_view event) {
    // The event is left to the caller because such buttons stand in both the type rows and the
    // lighting rows, which have different handlers.
    return KuvoUiUtils::CreateKeyBtn(BMLightInfo::AnimOf(), ShownChanelName(KeyNamed(label).chanel), std::string(event),
                                     "key", std::string(label));
}

/// The light with the working copy's number, as the light service finds it for an edit.
Ref<ArchiveLight> LightWithWorkingNumber() { return BMLightInfo::LightNumbered(BMLightInfo::node().lightindex()); }

std::string OneOrZero(bool on) { return on ? "1" : "0"; }

/// Keys the type or the switch as the working copy has it, on the light with the copy's number.
void KeyWorkingCopy(std::string_view label) {
    // The light is looked up by number through the ring, and may be missing if it was deleted
    // since the copy was read.
    const Ref<ArchiveLight> light = LightWithWorkingNumber();
    if (!light) return;
    const pb::LightNode& node = BMLightInfo::node();
    // A type is keyed as its enum number, a switch as 1 or 0. Any label other than 灯光_类型key is
    // taken to be the switch.
    const float value = label == "灯光_类型key" ? static_cast<float>(node.ltype()) : node.active() ? 1 : 0;
    const std::any values[] = {std::vector<float>{value}};
    AnimCom::AddExtraKey(0, light->GetTransform(), nullptr, KeyNamed(label).chanel, values);
    EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
}

// The layer toggles, by display type: bit n of the culling mask lights layer n.
struct Layer {
    const char* label;
    // The enum's number is the bit's position in the mask, so what a toggle does depends on that
    // number and not on its place in the table.
    pb::SwitchDisplay::DisplayType type;
};
// The order only sets the order of the buttons and may be changed freely.
constexpr Layer kLayers[] = {
    {"角色", pb::SwitchDisplay::Actor},  {"道具", pb::SwitchDisplay::Prop},      {"面片", pb::SwitchDisplay::Quad},
    {"特效", pb::SwitchDisplay::Effect}, {"摄像机", pb::SwitchDisplay::Camera},  {"灯光", pb::SwitchDisplay::Light},
    {"路径", pb::SwitchDisplay::Path},   {"定位器", pb::SwitchDisplay::Locator},
};

}  // namespace

// The common first step when a light page is tapped. It clears the row whether the toggle went on
// or off and hands `on` back, so a caller that returns on false has already closed its row.
bool OpenLightRows(bool on, const std::string& label, int row) {
    TappedFeedback(label);
    Remove(row);
    return on;
}

BMLightInfo::BMLightInfo() {
    EventManager::AddEventListener(Clicks(evtKey), this, &BMLightInfo::OnBtnClick);
    EventManager::AddEventListener(Clicks(clickItemEvtKey), this, &BMLightInfo::OnClickItem);
    EventManager::AddEventListener(Clicks(subEvtKey), this, &BMLightInfo::OnSubBtnClick);
    EventManager::AddEventListener(Clicks(disTypeKey), this, &BMLightInfo::OnDisTypeClick);
    EventManager::AddEventListener(Clicks(typeEvtKey), this, &BMLightInfo::OnTypeBtnClick);
    EventManager::AddEventListener(Clicks(lightEvtKey), this, &BMLightInfo::OnLightBtnClick);
    // Sliders report whole numbers under inputKey and typed fields report text under inputKey2. A
    // value's `typed` flag decides under which of the two its row is built and which handler
    // accepts it.
    EventManager::AddEventListener(Values(inputKey), this, &BMLightInfo::OnValue);
    EventManager::AddEventListener(Texts(inputKey2), this, &BMLightInfo::OnText);
    EventManager::AddEventListener(MODEL_EVENT::OnUndoFinish, this, &BMLightInfo::OnUndoFinish);
    EventManager::AddEventListener(UIEvent::TIME_LINE_CHANGE_UPDATE_KEY_EVT, this, &BMLightInfo::OnTimeLineChange);
}

// ---- The working copy

bool BMLightInfo::ReadNode() {
    // Without a chosen light the copy keeps its old content and the result is false, so callers
    // that build rows have to test it.
    if (!lightNode()) return false;
    // Replaces the whole copy, so a change that was made in it but not sent is lost.
    node() = lightNode()->curNode();
    return true;
}

// Sends the complete working copy, so the other fields must be up to date as well: a stale one
// would overwrite what the light has stored. Callers change one setting in node() and then call
// this.
void BMLightInfo::SenLightNodeMsg() {
    pb::EditLightNode edit;
    *edit.mutable_node() = node();
    Queue(pb::Command::EditLightNode, edit);
    // The light service may adjust what it stores; the copy follows it once the edits pause.
    GlobalTimeCom::RunOnce(std::string("SenLightNodeMsg"), 50, [] { ReadNode(); });
}

// A shadow kind that the table lacks gives an empty label.
std::string BMLightInfo::ShadowLabel(pb::LightNode::KVLightShadows shadows) {
    const auto found = shadowDesDic.find(shadows);
    return found != shadowDesDic.end() ? found->second : "";
}

// This and the next two helpers each change one aspect of a button found by row and id: its text,
// its state or its key looks.
void BMLightInfo::UpdateBtnText(int row, const std::string& id, std::string text) {
    RefreshById(row, id, LabelOnly(std::move(text)));
}
void BMLightInfo::UpdateBtnButtonState(int row, const std::string& id, ButtonState state) {
    RefreshById(row, id, StateOnly(state));
}
void BMLightInfo::UpdateBtnViews(int row, const std::string& id, const ButtonViews* views) {
    RefreshById(row, id, ViewsOnly(views));
}

// Visits each light of the ring and compares its number. Null means no light has it, and if two
// shared a number the last one visited would win.
Ref<ArchiveLight> BMLightInfo::LightNumbered(int lightIndex) {
    Ref<ArchiveLight> found;
    Ring::Get().Execute<ArchiveLight>([&found, lightIndex](ArchiveLight& light) {
        if (light.lightIndex == lightIndex) found = Ref<ArchiveLight>(light);
    });
    return found;
}

// Null both when no light is chosen and when the light has no animation. The pointer owns nothing,
// so it is used at once and not stored.
AnimCom* BMLightInfo::AnimOf() {
    if (!lightNode()) return nullptr;
    const Ref<AnimCom> animation = lightNode()->GetComponent<AnimCom>();
    return animation ? animation.Get() : nullptr;
}

// ---- The list row

void BMLightInfo::OnBtnClick(bool on, const std::any& parameter) {
    const std::string label = Text(parameter);
    // A label with an underscore clears row 2 like the others but opens nothing in its place.
    if (!OpenLightRows(on, label, 2) || label.find('_') != std::string::npos) return;
    if (label == "新建") {
        std::vector<ButtonParams> row;
        for (const char* type : {"平行光", "聚光", "点光"}) {
            // The button shows "聚光" but sends "新建聚光", the key under which OnSubBtnClick finds the
            // type to create.
            row.push_back(Button(type, SmallButton, UnSelected, subEvtKey, std::string("新建") + type));
        }
        Add(2, std::move(row));
    } else if (label == "右键") {
        // Only 复制 and 删除 are enabled, the two that OnSubBtnClick acts on. The prefix 右键 in the
        // parameters sets them apart from other labels under the same event.
        Add(2, std::vector<ButtonParams>{Button("复制", SingleButton, UnSelected, subEvtKey, std::string("右键复制")),
                                         Button("粘贴", SingleButton, Disable, subEvtKey, std::string("右键粘贴")),
                                         Button("删除", SingleButton, UnSelected, subEvtKey, std::string("右键删除")),
                                         Button("重命名", SingleButton, Disable, subEvtKey, std::string("右键重命名")),
                                         Button("动画", SingleButton, Disable, subEvtKey, std::string("右键动画"))});
    }
}

void BMLightInfo::OnClickItem(bool on, const std::any& parameter) {
    // The list sends the object's number as parameter; it is turned into text below just for the
    // tap feedback.
    const int object = Number(parameter);
    if (!OpenLightRows(on, std::to_string(object), 2)) return;
    const Ref<ArchiveLight> light = Ring::Get().Find<ArchiveLight>(object);
    // A light deleted since the list was built leaves the choice as it was.
    if (!light) return;
    // The choice must be set before ReadNode, which copies from the chosen light; the other way
    // round the copy would hold the previous light's settings.
    lightNode() = light;
    ReadNode();

    pb::SelectObject select;
    // The selection matters beyond the highlight: copy and delete name no object in their messages
    // and work on what is selected.
    select.set_object(object);
    select.set_ntype(pb::Light);
    Queue(pb::Command::SelectObject, select);
    ShowLightOneUI();
    // Posted after a delay, so the queued selection has time to take effect before the overview
    // reads it.
    GlobalTimeCom::RunOnce(std::string("OVER_VIEW_UPDATE_SELECT_OnCameraBtnClick"), 50,
                           [] { EventManager::Post(UIEvent::OVER_VIEW_UPDATE_SELECT); });
}

void BMLightInfo::ShowLightOneUI() {
    // Reads the record again, so the method can also be called by itself and still decides on the
    // light's present type.
    if (!ReadNode()) return;
    std::vector<ButtonParams> row{Labelled("类型", ExtendToggle, UnSelected, subEvtKey),
                                  Labelled("照明", ExtendToggle, UnSelected, subEvtKey),
                                  Labelled("阴影", ExtendToggle, UnSelected, BMLightShadowInfo::evtKey)};
    // A directional light gets no button for the effect page.
    if (node().ltype() != pb::Directional) {
        row.push_back(Labelled("效果", ExtendToggle, UnSelected, BMLightEffectInfo::evtKey));
    }
    row.push_back(Labelled("关联", ExtendToggle, UnSelected, subEvtKey));
    // This button and the next go to the main interface's bottom bar event and are not handled by
    // this page.
    row.push_back(Labelled("关系", ExtendToggle, UnSelected, UIEvent::MAIN_UI_ON_BOTTOM_BUTTON_CLICK.text));
    row.push_back(Labelled("位置", ExtendToggle, UnSelected, UIEvent::MAIN_UI_ON_BOTTOM_BUTTON_CLICK.text));
    Add(2, std::move(row));
}

// ---- New lights, copy and delete, and the category row

void BMLightInfo::OnSubBtnClick(bool on, const std::any& parameter) {
    const std::string label = Text(parameter);
    TappedFeedback(label);

    // The keys must match the parameters that OnBtnClick forms from "新建" and the type's name.
    static const std::map<std::string, pb::KVLightType, std::less<>> kNew{
        {"新建平行光", pb::Directional}, {"新建聚光", pb::Spot}, {"新建点光", pb::Point}};
    if (const auto found = kNew.find(label); found != kNew.end()) {
        pb::CreateLight create;
        create.set_ltype(found->second);
        Queue(pb::Command::CreateLight, create);
        // The light does not exist until the queued command has run, so the list is reopened after
        // a delay, by posting the same event as a tap on 灯光 in the bottom bar.
        GlobalTimeCom::RunOnce(std::string("UpdateCameraList"), 50, [] {
            EventManager::Post(UIEvent::MAIN_UI_ON_BOTTOM_BUTTON_CLICK, true, std::any(std::string("灯光")));
            EventManager::Post(UIEvent::OVER_VIEW_REFRESH);
        });
        return;
    }
    if (label == "右键复制" || label == "右键删除") {
        // A chosen light is required as a condition only: neither message below names it.
        if (!lightNode()) return;
        if (label == "右键复制") {
            pb::CopyObject copy;
            copy.set_opertype(pb::CopyObject::CopySelf);
            Queue(pb::Command::CopyObject, copy);
        } else {
            Queue(pb::Command::DelObject, pb::DelObject{});
        }
        // Copy and delete share one timer name, so two quick operations lead to one refresh of the
        // list.
        GlobalTimeCom::RunOnce(std::string("Refresh_右键删除"), 50,
                               [] { EventManager::Post(UIEvent::BOTTOM_ON_LIGHT_LIST_INFO_CHANGE); });
        return;
    }
    // The category rows, which each fill row 3 and down.
    static constexpr LabelRoute<BMLightInfo> kRows[] = {
        {"类型", [](BMLightInfo& page) { page.ShowTypeRow(); }},
        {"照明", [](BMLightInfo& page) { page.ShowLightingRows(); }},
        {"关联", [](BMLightInfo& page) { page.ShowLayerRow(); }},
    };
    const auto* rows = FindRoute(kRows, label);
    if (!rows) return;
    // Done only once the label is known to be a category, so other labels leave the open rows as
    // they are.
    Remove(3);
    // The copy is read before the row is built, so the row shows the stored settings even after an
    // undo or an edit made elsewhere.
    if (!on || !ReadNode()) return;
    rows->run(*this);
}

void BMLightInfo::ShowTypeRow() {
    // The button shows the type's name but sends 切换灯光类型, so the label it sends stays the same as
    // the type changes.
    ButtonParams typeValue =
        Button(TypeName(node().ltype()), SingleButton, UnSelected, typeEvtKey, std::string("切换灯光类型"));
    // RefreshValues addresses the buttons of this row by these ids, and a different spelling there
    // would leave the text behind after an undo.
    typeValue.refreshID = "灯光_类型_值";
    ButtonParams toggle = Button("开关", SingleToggle, OnOff(node().active()), typeEvtKey, std::string("开关"));
    toggle.refreshID = "灯光_类型_开关";
    ButtonParams value = LightReadout(OneOrZero(node().active()), inputKey, std::string("灯光类型"));
    value.refreshID = "灯光_类型_开关值";
    // Switch, readout and key button, in the order in which TripleButton shows them.
    const ButtonParams triple[] = {toggle, value, KeyButton("灯光_开关key", typeEvtKey)};
    Refresh(3, Combines{ManyButton::Create(std::vector{typeValue, KeyButton("灯光_类型key", typeEvtKey)}, 3),
                        TripleButton::Create("开启", 3, triple),
                        ManyButton::Create(std::vector{Labelled("显示", ExtendToggle, UnSelected, typeEvtKey)}, 3)});
}

void BMLightInfo::ShowLightingRows() {
    ButtonParams toggle = Button("开关", SingleToggle, OnOff(node().active()), lightEvtKey, std::string("开关"));
    toggle.refreshID = "照明_开关";
    ButtonParams value = LightReadout(OneOrZero(node().active()), inputKey, std::string("照明开关"));
    value.refreshID = "照明_开关值";
    const ButtonParams triple[] = {toggle, value, KeyButton("灯光_照明key", lightEvtKey)};
    // Index 0 collects row 3 and index 1 collects row 4. Row 3 starts with the switch and the
    // colour, while row 4 starts empty.
    Combines rows[2]{{TripleButton::Create("照明", 3, triple),
                      ManyButton::Create(std::vector{Button("照明颜色", SingleToggle, Disable),
                                                     Button("编辑", SingleToggle, UnSelected, lightEvtKey,
                                                            std::string("照明颜色编辑")),
                                                     KeyButton("灯光_颜色key", lightEvtKey)},
                                         3)}};
    for (const LightValue& value : kLightingValues) {
        if (value.Shows(node().ltype())) {
            // The row number less 3 is the index: 强度 in row 3 goes to rows[0], 衰减 in row 4 to
            // rows[1]. A value with any other row number would fall outside the array.
            rows[value.row - 3].push_back(value.Row(value.typed ? inputKey2 : inputKey, lightEvtKey));
        }
    }
    Refresh(3, std::move(rows[0]));
    // Row 4 is left out when no value applies, as for a directional light: 衰减 is for point lights,
    // 角度 and 硬度 are for spots.
    if (!rows[1].empty()) Refresh(4, std::move(rows[1]));
}

void BMLightInfo::ShowLayerRow() {
    std::vector<ButtonParams> row;
    for (const Layer& layer : kLayers) {
        // The shift binds before the `&`, so this tests one bit: a mask of 5, binary 101, shows
        // layers 0 and 2 as lit.
        const bool lit = (node().cullingmask() >> layer.type & 1) != 0;
        // The parameter is the enum value itself and not a text; OnDisTypeClick casts it back to
        // exactly this type.
        row.push_back(Button(layer.label, SingleToggle, OnOff(lit), disTypeKey, layer.type));
    }
    Add(3, std::move(row));
}

void BMLightInfo::OnDisTypeClick(bool on, const std::any& parameter) {
    if (!lightNode()) return;
    // Casting through a pointer gives null for a parameter of another type, where casting by value
    // would throw.
    const auto* type = std::any_cast<pb::SwitchDisplay::DisplayType>(&parameter);
    if (!type) return;
    // The remainder keeps the shift within the 32 bits of the mask.
    const uint32_t bit = 1u << (static_cast<int>(*type) % 32);
    const uint32_t mask = static_cast<uint32_t>(node().cullingmask());
    // Worked out unsigned, so that the top bit behaves like the others, then stored signed as the
    // record wants it. From a mask of 5, switching layer 1 on gives 7 and switching layer 0 off
    // gives 4.
    node().set_cullingmask(static_cast<int32_t>(on ? mask | bit : mask & ~bit));
    SenLightNodeMsg();
}

// ---- Type rows

void BMLightInfo::OnTypeBtnClick(bool on, const std::any& parameter) {
    using Route = LabelRoute<BMLightInfo, bool, std::string_view>;
    // The working copy and its send are static, so the routes need the page only where a row is
    // redrawn, as the change of type does. The label is passed on for the two key routes, which
    // share one function.
    static constexpr Route kRoutes[] = {
        {"切换灯光类型",
         [](BMLightInfo& page, bool, std::string_view) {
             // Spot, point, directional, and round again.
             node().set_ltype(node().ltype() == pb::Spot    ? pb::Point
                              : node().ltype() == pb::Point ? pb::Directional
                                                            : pb::Spot);
             // Has to come before the timer below. Both use the same name and the later one stays,
             // so in the other order the plain re-read would win and the row would not be redrawn.
             SenLightNodeMsg();
             // This replaces the re-read of the send: the type row and the list are built from what was stored.
             GlobalTimeCom::RunOnce(std::string("SenLightNodeMsg"), 50, [&page] {
                 // The choice may have been lost during the delay; then neither the list nor the
                 // row is touched.
                 if (!ReadNode()) return;
                 EventManager::Post(UIEvent::BOTTOM_ON_LIGHT_LIST_INFO_CHANGE);
                 Remove(3);
                 page.ShowTypeRow();
             });
         }},
        {"开关",
         [](BMLightInfo&, bool on, std::string_view) {
             node().set_active(on);
             SenLightNodeMsg();
             // The light's switch is also shown in the top bar, which is told at once and does not
             // wait for the stored value.
             EventManager::Post(UIEvent::MAIN_UI_REFRESH_BUTTON_TOP, 0, std::string("灯光开关"), StateOnly(OnOff(on)));
         }},
        {"显示",
         [](BMLightInfo&, bool on, std::string_view) {
             // 显示 opens row 4 with 功能, which in turn opens row 5 with the two range toggles. Each
             // closes the row directly below itself.
             if (!on) return Remove(4);
             Refresh(4, std::vector{Labelled("功能", ExtendToggle, UnSelected, typeEvtKey)});
         }},
        {"功能",
         [](BMLightInfo&, bool on, std::string_view) {
             if (!on) return Remove(5);
             ButtonParams range = Button("光照区域", SingleToggle, OnOff(node().isshowrangesubline()), typeEvtKey,
                                         std::string("光照区域"));
             // RefreshValues finds the toggle by this id in row 5, so an undo also corrects it.
             range.refreshID = "类型_光照区域开关";
             ButtonParams fill = Button("填充颜色", SingleToggle, OnOff(node().isshowrangesublinefillcolor()),
                                        typeEvtKey, std::string("填充颜色"));
             fill.refreshID = "类型_填充颜色开关";
             Refresh(5, std::vector{range, fill});
         }},
        {"光照区域",
         [](BMLightInfo&, bool on, std::string_view) {
             node().set_isshowrangesubline(on);
             SenLightNodeMsg();
         }},
        {"填充颜色",
         [](BMLightInfo&, bool on, std::string_view) {
             node().set_isshowrangesublinefillcolor(on);
             SenLightNodeMsg();
         }},
        {"灯光_类型key", [](BMLightInfo&, bool, std::string_view label) { KeyWorkingCopy(label); }},
        {"灯光_开关key", [](BMLightInfo&, bool, std::string_view label) { KeyWorkingCopy(label); }},
    };
    const std::string label = Text(parameter);
    // Tested once for all routes, so none of them edits or sends a copy that belongs to no light.
    if (!lightNode()) return;
    // The route receives a view of `label`, which stays alive here until the call returns.
    if (const Route* route = FindRoute(kRoutes, label)) route->run(*this, on, label);
}

// ---- Lighting rows

void BMLightInfo::OnLightBtnClick(bool on, const std::any& parameter) {
    const std::string label = Text(parameter);
    if (!lightNode()) return;
    if (label == "开关") {
        node().set_active(on);
        SenLightNodeMsg();
    } else if (label == "照明颜色编辑") {
        Log("照明颜色编辑");
        const pb::Color256& colour = node().color();
        // The board works with parts from 0 to 1, so a stored 255 is passed as 1.0 and 51 as 0.2.
        HSVColorBoard::Create(EditorLayer(KVUILayer::UI),
                              Color{colour.r() / 255.0f, colour.g() / 255.0f, colour.b() / 255.0f, colour.a() / 255.0f},
                              true);
        // The board is created on each tap but the listener is added only once, since a second
        // subscription would handle each pick twice. The flag is cleared when the board reports
        // that it has closed.
        if (!listeningToBoard_) {
            EventManager::AddEventListener(UIEvent::COLOR_BOARD_OPEARATION, this, &BMLightInfo::OnColorBoard);
            listeningToBoard_ = true;
        }
    } else if (const LightValue* value = FindLightValue(kLightingValues, label, true)) {
        // The lighting values know how to key themselves, so they are tried before the general
        // "key" ending below, which their key labels also have.
        value->Key();
    } else if (label.ends_with("key")) {
        // What is left here are the key labels of the switch and the colour, looked up in
        // kKeyNames.
        KeyLighting(label);
        EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
    }
}

void BMLightInfo::KeyLighting(const std::string& label) {
    const Ref<ArchiveLight> light = LightWithWorkingNumber();
    const auto key = std::ranges::find(kKeyNames, label, &KeyName::label);
    // An unknown label or a light that no longer exists ends quietly, without a key.
    if (!light || key == std::end(kKeyNames)) return;
    // The numbers are read from the light as it is now, according to the channel, and not from the
    // working copy.
    std::vector<float> values = KeyValuesNow(light->GetTransform(), key->chanel);
    // The lighting switch keys whether the light shines, which the light panel can change apart from the record.
    if (label == "灯光_照明key") values = {light->thisLight && light->thisLight->IsEnabled() ? 1.0f : 0.0f};
    // A channel that yields no numbers gets no key, rather than an empty one.
    if (values.empty()) return;
    // The whole list travels as one element, so a channel with several parts is still handed over
    // as a single value.
    const std::any keyed[] = {values};
    AnimCom::AddExtraKey(0, light->GetTransform(), nullptr, key->chanel, keyed);
}

void BMLightInfo::OnColorBoard(const bool&, const std::any& message) {
    const std::optional<ColorBoardReport> report = ReadColorBoard(message);
    if (!report) return;
    // Once the board is closed the listener goes too, so another page's use of the board does not
    // recolour this light. Clearing the flag lets the next opening subscribe again.
    if (report->tag == "关闭") {
        EventManager::RemoveEventListener(UIEvent::COLOR_BOARD_OPEARATION, this, &BMLightInfo::OnColorBoard);
        listeningToBoard_ = false;
        return;
    }
    // A pick counts only with a colour in the report and a light still chosen; other reports
    // change nothing.
    if (report->tag != "取色" || !report->colour || !lightNode()) return;
    *node().mutable_color() = ProtocalTools::Color32ToColor256(*report->colour);
    SenLightNodeMsg();
}

void BMLightInfo::OnValue(const int& number, const std::any& parameter) {
    const LightValue* value = FindLightValue(kLightingValues, Text(parameter));
    // A typed value is refused here and a slider value in OnText, so each label has just one way
    // in.
    if (!value || value->typed || !lightNode()) return;
    // Puts the number into the working copy; the send that follows carries it to the light.
    value->Take(static_cast<float>(number));
    SenLightNodeMsg();
}

void BMLightInfo::OnText(const std::string& text, const std::any& parameter) {
    const LightValue* value = FindLightValue(kLightingValues, Text(parameter));
    if (!value || !value->typed || !lightNode()) return;
    const std::optional<float> number = platform::TryParse<float>(text);
    // Text that is no number leaves both the copy and the light as they were.
    if (!number) return;
    value->Take(*number);
    SenLightNodeMsg();
}

// ---- Following undo and the timeline

void BMLightInfo::OnUndoFinish(const pb::Command::Method& method) {
    // Undoing any other command leaves the rows alone, as does an undo with no light chosen.
    if (method != pb::Command::EditLightNode || !lightNode()) return;
    RefreshValues();
}

void BMLightInfo::RefreshValues() {
    // The stored settings have moved on without the page: the next edit must start from them.
    if (!ReadNode()) return;
    // The type, lighting and fog buttons are all addressed, though they are not all open together,
    // so the caller need not know which category is showing.
    UpdateBtnText(3, "灯光_类型_值", TypeName(node().ltype()));
    UpdateBtnButtonState(3, "灯光_类型_开关", OnOff(node().active()));
    UpdateBtnText(3, "灯光_类型_开关值", OneOrZero(node().active()));
    UpdateBtnButtonState(5, "类型_光照区域开关", OnOff(node().isshowrangesubline()));
    UpdateBtnButtonState(3, "照明_开关", OnOff(node().active()));
    UpdateBtnText(3, "照明_开关值", OneOrZero(node().active()));
    for (const LightValue& value : kLightingValues) value.Refresh();
    // These two belong to the fog row that BMLightEffectInfo builds, and the ids are the ones set
    // there.
    UpdateBtnButtonState(4, "灯光雾_开关", OnOff(node().volumetic().isvolumeticon()));
    UpdateBtnText(4, "灯光雾_开关值", OneOrZero(node().volumetic().isvolumeticon()));
}

void BMLightInfo::OnTimeLineChange() {
    if (!lightNode()) return;
    AnimCom* animation = AnimOf();
    if (!animation) return;
    const auto showKeys = [&](int row, const std::string& chanel) {
        // The id is the channel's name with "key" added, so light_type becomes "light_typekey". It
        // has to match what CreateKeyBtn forms from the same parts.
        UpdateBtnViews(row, chanel + "key", KuvoUiUtils::GetKeyViews(animation, chanel, lightNode()->GetTransform()));
    };
    // A colour is addressed by its first part here, just as when its button was created; using the
    // whole channel's name would miss it.
    for (const KeyName& key : kKeyNames) showKeys(key.row, ShownChanelName(key.chanel));
    for (const LightValue& value : kLightingValues) showKeys(value.row, value.ShownChanel());
    // Moving along the timeline can change the values as well as the key looks, so the copy is
    // read again and the texts follow.
    RefreshValues();
}

namespace {

/// What `BMLightInfo` keeps for the whole editor, one per engine: the next engine in the process starts from these
/// values.
struct BMLightInfoState {
    // Null until a light is tapped in the list, which is why the handlers test it before they
    // edit.
    Ref<Kuvo3::ArchiveLight> lightNode;
    // Has default values until the first ReadNode, so it means something only while a light is
    // chosen.
    pb::LightNode node;
};

}  // namespace

// Returns a reference into the engine's state, so assigning to the result changes the choice for
// each user of it, the key buttons of the effect page included.
Ref<Kuvo3::ArchiveLight>& BMLightInfo::lightNode() { return EngineLocal<BMLightInfoState>().lightNode; }
pb::LightNode& BMLightInfo::node() { return EngineLocal<BMLightInfoState>().node; }

}  // namespace KuvoLab
