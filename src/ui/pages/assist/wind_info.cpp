// The wind page: create global and area winds, and edit one at a time. The page keeps a copy of the edited wind's
// settings and sends it whole with every change, taking it afresh from the wind first: a gizmo scale or an undo may
// have changed the wind since, and the whole copy would set it back.

#include "common/timers/global_time_com.h"
#include "core/world/world.h"
#include "scene/wind/archive_wind.h"
#include "scene/wind/wind_com.h"
#include "ui/pages/assist/assist_pages.h"
#include "ui/pages/page_rows.h"
#include "ui/widgets/style/button_defines.h"

namespace KuvoLab {

using namespace PageRows;
using enum ButtonType;
using Page = BMAssistWindInfo;

namespace {

const ButtonViews* Look() { return &ButtonDefines::mainUIToggleColor; }

// Ties a caption to the getter and setter of one whole-number field of the wind message.
struct Setting {
    const char* label;
    int32_t (pb::WindInfo::*get)() const;
    void (pb::WindInfo::*set)(int32_t);
};
// ShowWind builds its value buttons from this table and OnValueChange finds the setter in it by
// label, so a line added here is both shown and editable. The radius stays out because it is a
// float and is shown for area winds alone.
constexpr Setting kSettings[] = {
    {"强度", &pb::WindInfo::intensity, &pb::WindInfo::set_intensity},
    {"幅度", &pb::WindInfo::turbulence, &pb::WindInfo::set_turbulence},
    {"频率", &pb::WindInfo::frequency, &pb::WindInfo::set_frequency},
    {"X轴角度", &pb::WindInfo::xdir, &pb::WindInfo::set_xdir},
    {"Y轴角度", &pb::WindInfo::ydir, &pb::WindInfo::set_ydir},
};

}  // namespace

BMAssistWindInfo::BMAssistWindInfo() {
    EventManager::AddEventListener(Clicks(evtKey), this, &Page::OnRootBtnClick);
    EventManager::AddEventListener(Clicks(subKey), this, &Page::OnSubBtnClick);
    EventManager::AddEventListener(Clicks(menuKey), this, &Page::OnMenuBtnClick);
    EventManager::AddEventListener(Values(subInput), this, &Page::OnValueChange);
}

void BMAssistWindInfo::OnRootBtnClick(bool isOn, const std::any&) {
    Remove(2);
    if (isOn) ShowWinds();
}

// The create buttons send their label and the wind buttons send the wind's index as a number;
// OnSubBtnClick separates the two by type.
void BMAssistWindInfo::ShowWinds() {
    std::vector<ButtonParams> row{
        Labelled("新建全局", SmallButton, ButtonState::UnSelected, subKey, Look()),
        Labelled("新建区域", SmallButton, ButtonState::UnSelected, subKey, Look()),
    };
    if (const Ref<WindCom> winds = World::Com<WindCom>()) {
        for (const Ref<ArchiveWind>& wind : winds->GetNodes()) {
            row.push_back(
                Button(wind->GetObject().name, GroupToggle, ButtonState::UnSelected, subKey, wind->index, Look()));
        }
    }
    Add(2, std::move(row));
}

// Row 3 belongs to the wind chosen before, so it is closed first, even when the tap only switches
// a button off.
void BMAssistWindInfo::OnSubBtnClick(bool isOn, const std::any& parameter) {
    Remove(3);
    if (!isOn) return;
    if (const auto* index = std::any_cast<int>(&parameter)) {
        ShowWind(*index);
        return;
    }
    const std::string label = Text(parameter);
    if (label != "新建全局" && label != "新建区域") return;
    pb::OperWind create;
    create.set_opertype(pb::OperWind::Create);
    pb::WindInfo& info = *create.mutable_winfo();
    info.set_ison(true);
    info.set_wtype(label == "新建全局" ? pb::WindInfo::Global : pb::WindInfo::Area);
    info.set_intensity(50);
    info.set_turbulence(50);
    info.set_frequency(50);
    info.set_xdir(0);
    info.set_ydir(0);
    info.set_stype(pb::WindInfo::Sphere);
    // The radius is filled in for a global wind as well, though ShowWind offers it for an area
    // wind only.
    info.set_arearadius(10);
    info.set_dtype(pb::WindInfo::OneDir);
    Queue(pb::Command::OperWind, create);
    // The command is only queued, so the list is read again after a delay, when the new wind can
    // be among the nodes.
    GlobalTimeCom::RunOnce(std::string(kCreateTimer), 50, [this] { ShowWinds(); });
}

// Makes the wind the edited one and shows its settings in row 3. "optIndex" and "wInfo" change
// together and only once the wind is found, so a failed lookup leaves the earlier pair intact.
void BMAssistWindInfo::ShowWind(int index) {
    const Ref<WindCom> winds = World::Com<WindCom>();
    const std::optional<pb::WindInfo> found = winds ? winds->GetWindInfo(index) : std::nullopt;
    if (!found) return;
    optIndex = index;
    wInfo = *found;
    std::vector<ButtonParams> row{
        Labelled("总开关", SingleToggle, wInfo.ison() ? ButtonState::Selected : ButtonState::UnSelected, menuKey)};
    // Adds two buttons per setting: a disabled one as the caption, then the value itself, which
    // sends the caption back as its parameter.
    const auto value = [&row](const char* label, int current) {
        row.push_back(Button(label, SingleButton, ButtonState::Disable));
        row.push_back(Button(std::to_string(current), ValueButton, ButtonState::Enable, subInput, std::string(label)));
    };
    for (const Setting& setting : kSettings) value(setting.label, (wInfo.*setting.get)());
    if (wInfo.wtype() == pb::WindInfo::Area) {
        // The radius is cut to a whole number for display: 12.7 shows as 12.
        value("范围", static_cast<int>(wInfo.arearadius()));
        // The value button was pushed last, so back() is that one and not its caption.
        row.back().refreshID = "区域风_范围值";
    }
    Add(3, std::move(row));
}

// Has to run before a change is written into "wInfo", since it overwrites the whole copy. On
// failure the copy is left alone and the callers send nothing.
bool BMAssistWindInfo::Fresh() {
    const Ref<WindCom> winds = World::Com<WindCom>();
    const std::optional<pb::WindInfo> stored = winds ? winds->GetWindInfo(optIndex) : std::nullopt;
    if (stored) wInfo = *stored;
    return stored.has_value();
}

void BMAssistWindInfo::OnMenuBtnClick(bool isOn, const std::any& parameter) {
    if (Text(parameter) != "总开关" || !Fresh()) return;
    wInfo.set_ison(isOn);
    SendUpdate();
}

// Suppose a gizmo took the radius from 10 to 15 and the user now sets "强度" to 80: Fresh brings in
// the 15, the setter writes the 80, and the message carries both.
void BMAssistWindInfo::OnValueChange(int value, const std::any& parameter) {
    const std::string label = Text(parameter);
    if (!Fresh()) return;
    for (const Setting& setting : kSettings) {
        if (label == setting.label) (wInfo.*setting.set)(value);
    }
    if (label == "范围") wInfo.set_arearadius(static_cast<float>(value));
    SendUpdate();
}

// Sends all of "wInfo", so "optIndex" must still name the wind that the copy was taken from.
void BMAssistWindInfo::SendUpdate() {
    pb::OperWind update;
    update.set_opertype(pb::OperWind::SetData);
    update.set_optindex(optIndex);
    *update.mutable_winfo() = wInfo;
    Queue(pb::Command::OperWind, update);
}

}  // namespace KuvoLab
