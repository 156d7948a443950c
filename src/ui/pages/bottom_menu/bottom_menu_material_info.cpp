// The material page: an object's own materials back, their properties edited one by one (as one whole material, or
// per part on a realistic figure), and the ready-made materials by style.

#include <charconv>
#include <cmath>

#include "actor/materials/material_com.h"
#include "common/timers/global_time_com.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "platform/base/text.h"
#include "scene/archive/archive_base.h"
#include "ui/coordinator/ui_layer.h"
#include "ui/editor_keys.h"
#include "ui/pages/bottom_menu/bottom_menu_pages.h"
#include "ui/pages/page_rows.h"
#include "ui/widgets/colour/hsv_color_board.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/style/button_defines.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"
#include "viewport/selection/selected_target.h"

namespace KuvoLab {

using namespace PageRows;

namespace {

// The kind decides which button Groups builds and so which handler answers: both colour kinds lead
// to OnColorEditBtnClick, Value to OnValueChange and Switch to OnSwitchBtnClick.
enum class Kind { Colour, SpecularColour, Value, Switch };

/// One property group: its title, what it edits, and the label or key it posts.
struct Property {
    const char* title;
    Kind kind;
    // Colours and values use "part_key" with a single underscore, because readers split there and
    // take the first two pieces. A switch holds the bare key, and its part is always 整体.
    const char* label;
    // Read for Value alone, as the last number of the button's text; the other kinds leave it at
    // 0.
    int bound = 0;
};

using Rows = std::vector<std::vector<Property>>;

// Always returns three rows, which OnSubBtnClick places in rows 5, 6 and 7. A type with fewer
// properties returns empty ones for the rest, and a type without a whole material returns three
// empty rows.
Rows WholeMaterialRows(MaterialType type) {
    using enum Kind;
    switch (type) {
        case MaterialType::Prop:
            return {{{"颜色", Colour, "整体_Color"},
                     {"金属度", Value, "整体_Metallic", 1},
                     {"光泽度", Value, "整体_Smoothness", 1}},
                    {},
                    {}};
        case MaterialType::BJD:
            return {{{"颜色", Colour, "整体_Color"},
                     {"光泽度", Value, "整体_Smoothness", 1},
                     {"高光颜色", SpecularColour, "整体_SpecularColor"}},
                    {},
                    {}};
        case MaterialType::Cartoon:
            return {{{"颜色", Colour, "整体_Color"},
                     {"光泽度", Value, "整体_Smoothness", 1},
                     {"皮肤材质", Switch, "IsSkin"},
                     {"面部材质", Switch, "IsFace"},
                     {"环境反射", Switch, "EnvironmentReflections"}},
                    {{"高光", Switch, "SpecularSwitch"},
                     {"高光颜色", SpecularColour, "整体_SpecularColor"},
                     {"高光平滑", Value, "整体_SpecularSmoothnessMultiplier", 4}},
                    {{"描边", Switch, "OutlineSwitch"},
                     {"描边颜色", Colour, "整体_OutlineColor"},
                     {"描边宽度", Value, "整体_OutlineWidth", 3}}};
        default: return {{}, {}, {}};
    }
}

// The properties of one part of a realistic figure; an unknown part gives an empty row. Each label
// repeats the part name, since Groups and the handlers take the part from the label and never see
// this argument.
std::vector<Property> PartRow(const std::string& part) {
    using enum Kind;
    if (part == "头发") {
        return {{"颜色", Colour, "头发_DiffuseColor"},
                {"颜色强度", Value, "头发_DiffuseStrength", 2},
                {"高光颜色", SpecularColour, "头发_SpecularColor"},
                {"高光强度", Value, "头发_SpecularStrength", 2}};
    }
    if (part == "服装") {
        return {{"颜色", Colour, "服装_Color"},
                {"金属度", Value, "服装_Metallic", 1},
                {"光泽度", Value, "服装_Smoothness", 1}};
    }
    if (part == "皮肤") return {{"颜色", Colour, "皮肤_DiffuseColor"}, {"光泽度", Value, "皮肤_SmoothnessPower", 1}};
    if (part == "眼睛") {
        return {{"大小", Value, "眼睛_IrisScale", 2},        {"色相", Value, "眼睛_IrisHue", 1},
                {"饱和度", Value, "眼睛_IrisSaturation", 2}, {"亮度", Value, "眼睛_IrisBrightness", 2},
                {"颜色", Colour, "眼睛_IrisColor"},          {"瞳孔大小", Value, "眼睛_PupilScale", 2}};
    }
    return {};
}

/// The first value of that key in the first part of that name that has it; a zero value when there is none.
pb::MaterialKeyValue GetValueInMaterialProfile(const pb::MaterialProfile* profile, const std::string& part,
                                               const std::string& key) {
    if (profile) {
        for (const pb::MaterialPartData& data : profile->partdatas()) {
            if (data.partname() != part) continue;
            for (const pb::MaterialKeyValue& value : data.keyvalue()) {
                if (value.key() == key) return value;
            }
        }
    }
    // Only the key is set, so floatvalue() reads as 0: a value button then shows "0" and a switch
    // shows off.
    pb::MaterialKeyValue fresh;
    fresh.set_key(key);
    return fresh;
}

/// The shortest text that reads back as the number, as a value button shows it.
std::string NumberText(float value) {
    // 32 characters are ample for the shortest form of a float. to_chars writes no terminating
    // zero, so the string is built from the range up to end; 0.5 becomes "0.5" and 1 becomes "1".
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

// With several objects selected, the first one counts. Returns null when the service is absent,
// the list is empty or its first entry is null, so callers check the result before using it.
Ref<ArchiveBase> FirstSelected() {
    const Ref<ObjSelectCom> selection = World::Com<ObjSelectCom>();
    if (!selection || selection->selectTranList.empty() || !selection->selectTranList.front()) return nullptr;
    return selection->selectTranList.front()->archiveBase;
}

/// One titled group per property, showing the values of the object's profile as it is now.
Combines Groups(const Ref<ArchiveBase>& curData, const std::vector<Property>& properties) {
    using Page = BottomMenuMaterialInfo;
    // Without an object or a profile this is null, and the groups are still built, with zero
    // values and switches off.
    const pb::MaterialProfile* profile = curData && curData->matprofile ? &*curData->matprofile : nullptr;
    Combines groups;
    for (const Property& property : properties) {
        ButtonParams button;
        switch (property.kind) {
            case Kind::Colour:
            // The two colour kinds differ here in the button's state alone; they post the same key
            // and are handled alike.
            case Kind::SpecularColour:
                button = Button("编辑", ButtonType::SingleToggle,
                                property.kind == Kind::Colour ? ButtonState::UnSelected : ButtonState::Input,
                                Page::colorEvtKey, std::string(property.label));
                break;
            case Kind::Value: {
                // The second piece is read without a check, so the label of each Value property
                // must contain an underscore.
                const std::vector<std::string> pieces = Split(property.label, "_");
                const float value = GetValueInMaterialProfile(profile, pieces[0], pieces[1]).floatvalue();
                // The text joins the current value, 0 and the bound with slashes: a smoothness of
                // 0.5 with bound 1 gives "0.5/0/1".
                button = Button(NumberText(value) + "/0/" + std::to_string(property.bound), ButtonType::InputButton,
                                ButtonState::Input, Page::valueKey, std::string(property.label));
                break;
            }
            case Kind::Switch: {
                // Any value other than 0 counts as on, which fits the 1 and 0 that
                // OnSwitchBtnClick sends.
                const bool isOn = GetValueInMaterialProfile(profile, "整体", property.label).floatvalue() != 0;
                button =
                    Button("关/开", ButtonType::SingleToggle, isOn ? ButtonState::Selected : ButtonState::UnSelected,
                           Page::switchEvtKey, std::string(property.label));
                break;
            }
        }
        groups.push_back(GroupButton::Create(property.title, std::vector<ButtonParams>{button}));
    }
    return groups;
}

}  // namespace

// Ties each key of the page to its handler. Clicks bring an on flag and a parameter, while typed
// values bring their text and a parameter. The colour board is not among them: OnColorEditBtnClick
// listens to it only while a colour is being edited.
BottomMenuMaterialInfo::BottomMenuMaterialInfo() {
    EventManager::AddEventListener(Clicks(evtKey), this, &BottomMenuMaterialInfo::OnBtnClick);
    EventManager::AddEventListener(Clicks(subEvtKey), this, &BottomMenuMaterialInfo::OnSubBtnClick);
    EventManager::AddEventListener(Clicks(purchasedEvtKey), this, &BottomMenuMaterialInfo::OnPurchasedBtnCilck);
    EventManager::AddEventListener(Clicks(partEvtKey), this, &BottomMenuMaterialInfo::OnPartEventBtnClick);
    EventManager::AddEventListener(Clicks(colorEvtKey), this, &BottomMenuMaterialInfo::OnColorEditBtnClick);
    EventManager::AddEventListener(Clicks(switchEvtKey), this, &BottomMenuMaterialInfo::OnSwitchBtnClick);
    EventManager::AddEventListener(Clicks(purchasedSecondEvtKey), this,
                                   &BottomMenuMaterialInfo::OnPurchasedSecondBtnCilck);
    EventManager::AddEventListener(Texts(valueKey), this, &BottomMenuMaterialInfo::OnValueChange);
}

// Handles the two tabs, 自带 and 已购, whose content shares row 2. Labels containing an underscore are
// ignored.
void BottomMenuMaterialInfo::OnBtnClick(bool on, const std::any& parameter) {
    const std::string label = Text(parameter);
    Log("Material tab: {}", label);
    if (Split(label, "_").size() > 1) return;
    // Asked for on each tab click, before the tab is looked at, so the query is already queued
    // when the row of 自带 is scheduled. With nothing selected there is no query, and ShowOwnRow
    // later finds nothing to show.
    if (const Ref<ArchiveBase> selected = FirstSelected()) {
        pb::GetMaterialData query;
        query.set_index(selected->index);
        Queue(pb::Command::GetMaterialData, query);
    }
    if (label == "自带") {
        if (!on) {
            Remove(2);
            return;
        }
        // The query runs in a later frame and gives the object its profile.
        GlobalTimeCom::RunOnce(std::string("GetMaterialData"), 50, [this] { ShowOwnRow(); });
    } else if (label == "已购") {
        if (!on) {
            Remove(2);
            return;
        }
        World::Com<MaterialCom>()->InitGeneralMaterial();
        std::vector<ButtonParams> categories;
        // The button shows the name but sends the path, which OnPurchasedBtnCilck uses to look up
        // the ready-made materials.
        for (const auto& [name, path] : {std::pair{"漫画", "Skecth_mat"},
                                         {"金属", "metal_mat"},
                                         {"塑料", "Plastic_mat"},
                                         {"固有色", "skin_mat"},
                                         {"卡通", "Toon_mat"},
                                         {"多灯光", "Lights_mat"}}) {
            categories.push_back(
                Button(name, ButtonType::ExtendToggle, ButtonState::UnSelected, purchasedEvtKey, std::string(path)));
        }
        Add(2, std::move(categories));
    }
}

// Runs from the timer, so it reads the selection again instead of trusting the one at the click,
// and shows nothing if it is gone by then. It stores curData and curType, which the editing rows
// build on, so it has to run before them.
void BottomMenuMaterialInfo::ShowOwnRow() {
    const Ref<ArchiveBase> selected = FirstSelected();
    if (!selected) return;
    curData = selected;
    curType = static_cast<int>(MaterialCom::GetMaterialType(selected->id));
    // An unsupported object can still get its own materials back through 使用, but 编辑 is disabled
    // for it.
    const bool unsupported = static_cast<MaterialType>(curType) == MaterialType::UnSupport;
    const std::vector<ButtonParams> buttons{
        Labelled("使用", ButtonType::SingleButton, ButtonState::UnSelected, subEvtKey),
        Labelled("编辑", ButtonType::ExtendToggle, unsupported ? ButtonState::Disable : ButtonState::UnSelected,
                 subEvtKey)};
    Add(2, Combines{ManyButton::Create(buttons, 2)});
}

// Serves the buttons of two levels. 编辑 opens row 3 with a single entry; from there 整体材质 fills rows
// 5 to 7 directly, while 局部材质 first lists the parts in row 4, and a part then fills row 5.
void BottomMenuMaterialInfo::OnSubBtnClick(bool on, const std::any& parameter) {
    const std::string label = Text(parameter);
    const MaterialType type = static_cast<MaterialType>(curType);
    // A single button rather than a toggle, so the on flag is not looked at.
    if (label == "使用") {
        if (const Ref<ArchiveBase> selected = FirstSelected())
            World::Com<MaterialCom>()->RestoreOriginMat(selected->index);
    } else if (label == "编辑") {
        if (!on) {
            Remove(3);
            return;
        }
        const Ref<ArchiveBase> selected = FirstSelected();
        if (!selected) return;
        // Editing begins on the object before any property row is offered, so the changes queued
        // from those rows come after it.
        World::Com<MaterialCom>()->BeginEdit(*selected);
        if (type == MaterialType::UnSupport) return;
        // A realistic figure is edited part by part; every other supported type gets the
        // whole-material rows.
        const char* next = type == MaterialType::Realistic ? "局部材质" : "整体材质";
        Add(3, {Labelled(next, ButtonType::ExtendToggle, ButtonState::UnSelected, subEvtKey)});
    } else if (label == "整体材质") {
        if (!on) {
            Remove(5);
            return;
        }
        // The index gives the row: a cartoon material puts its base properties in row 5, the
        // highlight in 6 and the outline in 7, while a prop has properties for row 5 alone.
        const Rows rows = WholeMaterialRows(type);
        for (size_t i = 0; i < rows.size(); ++i) Add(5 + static_cast<int>(i), Groups(curData, rows[i]));
    } else if (label == "局部材质") {
        if (!on) {
            Remove(4);
            return;
        }
        std::vector<ButtonParams> parts;
        for (const char* part : {"头发", "服装", "皮肤", "眼睛"}) {
            parts.push_back(Labelled(part, ButtonType::ExtendToggle, ButtonState::UnSelected, partEvtKey));
        }
        Add(4, std::move(parts));
    }
}

// Shows the properties of the part in row 5, with values read from the object that ShowOwnRow
// stored.
void BottomMenuMaterialInfo::OnPartEventBtnClick(bool on, const std::any& parameter) {
    const std::string part = Text(parameter);
    if (Split(part, "_").size() > 1) return;
    if (!on) {
        Remove(5);
        return;
    }
    Add(5, Groups(curData, PartRow(part)));
}

void BottomMenuMaterialInfo::OnPurchasedBtnCilck(bool on, const std::any& parameter) {
    const std::string path = Text(parameter);
    Log("Material category: {}", path);
    if (!on) {
        Remove(3);
        return;
    }
    std::vector<ButtonParams> presets;
    // A path without an entry leaves the list empty, and row 3 is then posted without buttons.
    if (const auto found = World::Com<MaterialCom>()->GetMatbyPath(path)) {
        for (const GeneralMaterials& preset : *found) {
            presets.push_back(Button(preset.displayName, ButtonType::SingleButton, ButtonState::Enable,
                                     purchasedSecondEvtKey, preset.id));
        }
    }
    Add(3, std::move(presets));
}

// Applies a ready-made material by the id its button carries. The object comes from the ring's
// selected target, not from the selection list that the other handlers read; without a target or a
// stored record on it, nothing happens.
void BottomMenuMaterialInfo::OnPurchasedSecondBtnCilck(bool, const std::any& id) {
    const Ref<GoEntity> target = Ring::Get().GetGoEntity<SelectedTarget>();
    if (!target) return;
    const Ref<ArchiveBase> archive = target->GetObject().GetComponent<ArchiveBase>();
    if (archive) World::Com<MaterialCom>()->UseGenernalMatById(archive->index, Number(id));
}

// Turns typed text into a material command. Text that is not a number is dropped and the material
// stays as it is. For example, "0.5" typed at 服装_Metallic sends part 服装, key Metallic and value
// 0.5.
void BottomMenuMaterialInfo::OnValueChange(const std::string& text, const std::any& parameter) {
    const std::optional<float> value = platform::TryParse<float>(text);
    if (!value) return;
    const std::vector<std::string> pieces = Split(Text(parameter), "_");
    // Guards the read of the second piece below; a parameter without a key sends nothing.
    if (pieces.size() < 2) return;
    pb::MaterialOperation operation;
    operation.set_partname(pieces[0]);
    operation.mutable_operkeyvalue()->set_key(pieces[1]);
    operation.mutable_operkeyvalue()->set_floatvalue(*value);
    Queue(pb::Command::MaterialOperation, operation);
}

// The parameter is the bare key, so the part is set here. It has to be 整体, the part under which
// Groups looks up the switch's state.
void BottomMenuMaterialInfo::OnSwitchBtnClick(bool on, const std::any& key) {
    pb::MaterialOperation operation;
    operation.set_partname("整体");
    operation.mutable_operkeyvalue()->set_key(Text(key));
    operation.mutable_operkeyvalue()->set_floatvalue(on ? 1 : 0);
    Queue(pb::Command::MaterialOperation, operation);
}

// Opens or closes the colour board for one property. The part and key are kept in curPart and
// colorStr, because the board's reports are read for a tag and a colour and do not say which
// property is meant.
void BottomMenuMaterialInfo::OnColorEditBtnClick(bool on, const std::any& parameter) {
    if (on) {
        const std::vector<std::string> pieces = Split(Text(parameter), "_");
        curPart = pieces[0];
        colorStr = pieces.size() > 1 ? pieces[1] : std::string();
        // Going from one colour button to another without an off click in between must not add the
        // listener twice, or each pick would be handled twice. The new part and key then simply
        // take over.
        if (!listening_) {
            EventManager::AddEventListener(UIEvent::COLOR_BOARD_OPEARATION, this,
                                           &BottomMenuMaterialInfo::OnColorBoardOpeartion);
            listening_ = true;
        }
        HSVColorBoard::Create(EditorLayer(KVUILayer::UI), Color{1, 1, 1, 1}, true);
        return;
    }
    // The listener goes before the board is told to close, so a report sent while closing no
    // longer changes the material.
    if (listening_) {
        EventManager::RemoveEventListener(UIEvent::COLOR_BOARD_OPEARATION, this,
                                          &BottomMenuMaterialInfo::OnColorBoardOpeartion);
        listening_ = false;
    }
    PostColorBoard({std::string("关闭")});
}

// Each pick becomes one command for the property opened last. Reports with another tag, or without
// a colour, are ignored.
void BottomMenuMaterialInfo::OnColorBoardOpeartion(const bool&, const std::any& message) {
    const std::optional<ColorBoardReport> report = ReadColorBoard(message);
    if (!report || report->tag != "取色" || !report->colour) return;
    pb::MaterialOperation operation;
    operation.set_partname(curPart);
    operation.mutable_operkeyvalue()->set_key(colorStr);
    *operation.mutable_operkeyvalue()->mutable_colorvalue() = ProtocalTools::Color32ToColor256(*report->colour);
    Queue(pb::Command::MaterialOperation, operation);
}

}  // namespace KuvoLab
