// The position page: the rows of the position category for the selection. Every edit goes out as a command that the
// channel box or the gizmo service carries out on the current selection.

#include "common/timers/global_time_com.h"
#include "core/events/model_event.h"
#include "platform/base/engine_local.h"
#include "platform/base/text.h"
#include "ui/editor_keys.h"
#include "ui/pages/page_rows.h"
#include "ui/pages/position/position_pages.h"
#include "ui/pages/position/selection_state.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/style/button_defines.h"

namespace KuvoLab {

using namespace PageRows;
using namespace SelectionState;
using enum ButtonType;
using Page = BottomMenuPositionInfo;
using Magnet = pb::TranInfo::MagnetismType;

namespace {

// The label serves twice: it is the text on the button and the tail of its refresh id, so
// MagnetRow and OnUndoFinish must build their ids from the same entry.
struct MagnetButton {
    const char* label;
    Magnet type;
};
constexpr MagnetButton kMagnets[] = {
    {"网格", pb::TranInfo::Grid},      {"顶点", pb::TranInfo::Vertex}, {"路径", pb::TranInfo::Line},
    {"定位器", pb::TranInfo::Locator}, {"控制器", pb::TranInfo::Ctrl},
};

// The position in this array is the effect number itself: it is sent as the value of
// SetVisualEffect and compared with visualeffect() of the record. "Xray" stands at 3, so choosing
// it sends 3. Reordering the names would change what the buttons do.
constexpr const char* kEffects[] = {"材质", "线框", "材质线框", "Xray", "边界框"};

ButtonState MagnetState(const MagnetButton& button, int current) {
    // Snapping to paths is not offered, whatever type is stored.
    if (button.type == pb::TranInfo::Line) return ButtonState::Disable;
    return OnOff(button.type == current);
}

// Builds the type row for both the magnet and the magnetic pivot. `key` decides which handler gets
// the click, and `idPrefix` keeps the refresh ids of the two rows apart: "网格" becomes "磁力类型_网格" in
// one and "轴心磁力类型_网格" in the other.
std::vector<ButtonParams> MagnetRow(int current, std::string_view key, const std::string& idPrefix) {
    std::vector<ButtonParams> row;
    for (const MagnetButton& magnet : kMagnets) {
        // The parameter is the enum value and not a text, because SetMagnetismType and
        // SetMagnetismAxisType read it back with an any_cast to that exact type; a plain int would
        // be dropped there.
        ButtonParams button = Button(magnet.label, GroupToggle, MagnetState(magnet, current), key, magnet.type);
        button.refreshID = idPrefix + magnet.label;
        row.push_back(std::move(button));
    }
    return row;
}

// Takes the button by value and hands it back, so a freshly built button can get its id inside an
// initializer list. OnUndoFinish later reaches the button by this id, not by its label or
// parameter.
ButtonParams WithId(ButtonParams button, std::string id) {
    button.refreshID = std::move(id);
    return button;
}

// All three fields are filled whatever the operation needs: a numeric edit passes false before its
// number, as the draw style does, and the resets rely on the defaults.
void SendSelectionEdit(pb::EditCurSelectNodes::OperType type, bool on = false, float value = 0) {
    pb::EditCurSelectNodes edit;
    edit.set_opertype(type);
    edit.set_optbool(on);
    edit.set_optvalue(value);
    Queue(pb::Command::EditCurSelectNodes, edit);
}

// Travels under another command than SendSelectionEdit, which is why OnUndoFinish has to accept
// both methods.
void SendAdjustPivot(bool on) {
    pb::EditSublineInfo edit;
    edit.set_opertype(pb::EditSublineInfo::SetIsAdjAxis);
    edit.set_optbool(on);
    Queue(pb::Command::EditSublineInfo, edit);
}

// Without a record the row is still built, with the shown and shadow toggles off and the value at
// "0/0/1".
Combines DisplayRow() {
    const std::optional<pb::TranInfo> info = Record();
    if (!info) Log("未选中对象");
    const bool shown = info && info->active();
    const bool shadow = info && info->iscastshadow();
    // The toggle and the value field are two views of the same flag: the first posts through
    // evtKey to OnBtnClick, the second through valueKey to OnValueChange. Their last arguments are
    // what the handlers match; the refresh ids are separate names.
    const std::vector<ButtonParams> triple{
        WithId(Button("关闭/开启", SingleToggle, OnOff(shown), Page::evtKey, std::string("显示_开关")), "显示_开关"),
        WithId(Button(shown ? "1/0/1" : "0/0/1", SwitchButton, ButtonState::Enable, Page::valueKey,
                      std::string("显示_input")),
               "显示_开关值"),
        Button("key", SingleToggle, ButtonState::Disable, Page::evtKey, std::string("显示_key")),
    };
    const std::vector<ButtonParams> many{
        WithId(Button("阴影投射", SingleToggle, OnOff(shadow), Page::evtKey, std::string("显示_阴影投射")),
               "显示_阴影投射开关"),
        WithId(Button("显示效果", SingleToggle, ButtonState::UnSelected, Page::evtKey, std::string("显示_显示效果")),
               "显示_显示效果开关"),
    };
    const int row = Page::optIndex() + 1;
    return Combines{TripleButton::Create("显示", row, triple), ManyButton::Create(many, row)};
}

// The mode is passed in and not read here, because the callers differ: ShowPivotRow passes the
// current mode, RefreshMainBomUIPos the opposite one.
std::vector<ButtonParams> PivotRow(bool adjustSelected) {
    const std::optional<pb::TranInfo> info = Record();
    std::vector<ButtonParams> row{
        WithId(Button("调整轴心", SingleToggle, OnOff(adjustSelected), Page::evtKey, std::string("轴心_调整轴心")),
               "轴心_调整轴心"),
        WithId(Button("磁力轴心", SingleToggle, OnOff(info && info->ismagnetismaxis()), Page::evtKey,
                      std::string("轴心_磁力轴心")),
               "轴心_磁力轴心"),
        WithId(Button("重置轴心", SingleButton, ButtonState::UnSelected, Page::evtKey, std::string("轴心_重置轴心")),
               "轴心_重置轴心"),
        WithId(Button("磁力类型", ExtendToggle, ButtonState::UnSelected, Page::evtKey, std::string("轴心_磁力类型")),
               "轴心_磁力类型"),
    };
    // The automatic pivot is offered for groups only; with no record or another object type the
    // row ends at four buttons.
    if (info && info->otype() == pb::Group) {
        row.push_back(WithId(
            Button("自动轴心", SingleButton, ButtonState::UnSelected, Page::evtKey, std::string("轴心_自动轴心")),
            "自动轴心"));
    }
    return row;
}

}  // namespace

BottomMenuPositionInfo::BottomMenuPositionInfo() {
    EventManager::AddEventListener(Clicks(evtKey), this, &Page::OnBtnClick);
    EventManager::AddEventListener(Texts(valueKey), this, &Page::OnValueChange);
    // Both type rows post the same kind of parameter, so the key alone tells whether the magnet
    // type or the pivot's magnet type is to be set.
    EventManager::AddEventListener(Clicks(magneticsmKey), this, &Page::SetMagnetismType);
    EventManager::AddEventListener(Clicks(magneticsmAxisKey), this, &Page::SetMagnetismAxisType);
    EventManager::AddEventListener(MODEL_EVENT::OnUndoFinish, this, &Page::OnUndoFinish);
}

void BottomMenuPositionInfo::RefreshMainBomUIPos(bool isOn) {
    Remove(optIndex() + 1);
    if (!isOn) return;
    // The switch is still pending: the button shows the mode that it sets.
    Refresh(optIndex() + 1, PivotRow(!IsAdjustingPivot()));
}

// The number of pieces between underscores selects the level: "轴心" opens a row, "轴心_重置轴心" reaches
// OnPivotChild as "重置轴心", and "显示_显示效果_线框" sends draw style 1. A text that matches no route has no
// effect beyond the feedback.
void BottomMenuPositionInfo::OnBtnClick(bool isOn, const std::any& parameter) {
    using Page = BottomMenuPositionInfo;
    // The groups of the page: the button that opens a group's row, and the handler of that row's buttons, which post
    // the group's label, "_" and their own.
    static constexpr struct {
        std::string_view label;
        void (Page::*showRow)(bool isOn);
        void (Page::*onChild)(bool isOn, const std::string& name);
    } kGroups[] = {
        {"显示", &Page::ShowDisplayRow, &Page::OnDisplayChild},
        {"轴心", &Page::ShowPivotRow, &Page::OnPivotChild},
        {"磁力", &Page::ShowMagnetRow, &Page::OnMagnetChild},
    };
    const std::string text = Text(parameter);
    Feedback("点击底部位置菜单：" + text);
    const std::vector<std::string> pieces = Split(text, "_");
    if (pieces.size() == 1) {
        if (text == "位置") {
            // Removed before isOn is looked at, so switching off closes the row and switching on
            // replaces whichever group's row was there.
            Remove(optIndex() + 1);
            if (!isOn) return;
            std::vector<ButtonParams> row;
            // These buttons post to the lock page's key, so BMPositionLockInfo::OnBtnClick carries
            // them out by their labels; this class only lays them out.
            const std::string_view lock = BMPositionLockInfo::evtKey;
            for (const char* mode : {"位移", "旋转", "缩放"})
                row.push_back(Labelled(mode, ExtendToggle, ButtonState::UnSelected, lock));
            for (const char* reset : {"重置位移", "重置旋转", "重置缩放", "重置全部"}) {
                row.push_back(Labelled(reset, SingleButton, ButtonState::UnSelected, lock));
            }
            row.push_back(WithId(Labelled("等比缩放", SingleToggle, OnOff(IsUniform()), lock), "位置_等比缩放开关"));
            Refresh(optIndex() + 1, std::move(row));
        } else if (const auto* group = FindRoute(kGroups, text)) {
            (this->*group->showRow)(isOn);
        }
    } else if (pieces.size() == 2) {
        if (const auto* group = FindRoute(kGroups, pieces[0])) (this->*group->onChild)(isOn, pieces[1]);
    } else if (pieces.size() == 3 && pieces[0] == "显示" && pieces[1] == "显示效果") {
        // An off event names an effect as well; leaving here keeps it from being sent as the
        // chosen one.
        if (!isOn) return;
        for (int effect = 0; effect < static_cast<int>(std::size(kEffects)); ++effect) {
            if (pieces[2] == kEffects[effect])
                SendSelectionEdit(pb::EditCurSelectNodes::SetVisualEffect, false, effect);
        }
    }
}

void BottomMenuPositionInfo::ShowDisplayRow(bool isOn) {
    Remove(optIndex() + 1);
    if (isOn) Refresh(optIndex() + 1, DisplayRow());
}

void BottomMenuPositionInfo::ShowPivotRow(bool isOn) {
    Remove(optIndex() + 1);
    if (isOn) Refresh(optIndex() + 1, PivotRow(IsAdjustingPivot()));
}

void BottomMenuPositionInfo::ShowMagnetRow(bool isOn) {
    Remove(optIndex() + 1);
    if (!isOn) return;
    const std::optional<pb::TranInfo> info = Record();
    Refresh(optIndex() + 1,
            std::vector<ButtonParams>{
                WithId(Button("磁力开关", SingleToggle, OnOff(info && info->ismagnetism()), evtKey,
                              std::string("磁力_磁力开关")),
                       "磁力_磁力开关"),
                Button("磁力类型", ExtendToggle, ButtonState::UnSelected, evtKey, std::string("磁力_磁力类型")),
            });
}

// `name` is the part after "显示_". Whatever it is, the row at optIndex() + 2 closes first, and only
// the on event of "显示效果" fills it again.
void BottomMenuPositionInfo::OnDisplayChild(bool isOn, const std::string& name) {
    Remove(optIndex() + 2);
    if (name == "开关") {
        SendSelectionEdit(pb::EditCurSelectNodes::SetActive, isOn);
        // The row is rebuilt from a timer and not straight after queuing the edit, because
        // DisplayRow reads the record again and should find the new state there. The lambda asks
        // for optIndex() when it runs, so it uses the row number of that moment.
        GlobalTimeCom::RunOnce(std::string(kDisplayTimer), 50, [isOn] {
            Refresh(optIndex() + 1, DisplayRow());
            EventManager::Post(UIEvent::OVER_VIEW_UPDATE_SELECT);
            EventManager::Post(UIEvent::CHANNEL_BOX_UPDATE_DATA);
            EventManager::Post(UIEvent::MAIN_UI_REFRESH_BUTTON_TOP, 0, std::string("隐藏/显示"),
                               StateOnly(OnOff(isOn)));
        });
    } else if (name == "阴影投射") {
        SendSelectionEdit(pb::EditCurSelectNodes::SetCastShadow, isOn);
    } else if (name == "显示效果" && isOn) {
        const std::optional<pb::TranInfo> info = Record();
        const int current = info ? info->visualeffect() : 0;
        std::vector<ButtonParams> row;
        for (int effect = 0; effect < static_cast<int>(std::size(kEffects)); ++effect) {
            const std::string label = kEffects[effect];
            row.push_back(
                WithId(Button(label, GroupToggle2, OnOff(effect == current), evtKey, "显示_显示效果_" + label),
                       "显示效果_" + label));
        }
        Refresh(optIndex() + 2, std::move(row));
    }
}

// A text that is no number gets a message, while a number other than 0 and 1 is ignored silently:
// "0.5" sends nothing. The exact comparison holds because a float represents both values exactly.
void BottomMenuPositionInfo::OnValueChange(const std::string& text, const std::any& parameter) {
    const std::optional<float> number = platform::TryParse<float>(text);
    if (!number) {
        Feedback("请输入数字");
        return;
    }
    if (Text(parameter) != "显示_input" || (*number != 0 && *number != 1)) return;
    const bool shown = *number == 1;
    SendSelectionEdit(pb::EditCurSelectNodes::SetActive, shown);
    // Unlike the toggle in OnDisplayChild, this leaves the row standing and updates its two
    // buttons in place. Both use the same timer key.
    GlobalTimeCom::RunOnce(std::string(kDisplayTimer), 50, [shown] {
        EventManager::Post(UIEvent::OVER_VIEW_UPDATE_SELECT);
        EventManager::Post(UIEvent::CHANNEL_BOX_UPDATE_DATA);
        EventManager::Post(UIEvent::MAIN_UI_REFRESH_BUTTON_TOP, 0, std::string("隐藏/显示"), StateOnly(OnOff(shown)));
        const int row = optIndex() + 1;
        EventManager::Post(UIEvent::MAIN_UI_REFRESH_BUTTON_BOTTOM, row, std::string("关闭/开启"),
                           StateOnly(OnOff(shown)));
        // The button is addressed by the label of the opposite state: typing 1 looks for "0/0/1"
        // and writes "1/0/1".
        EventManager::Post(UIEvent::MAIN_UI_REFRESH_BUTTON_BOTTOM, row, std::string(shown ? "0/0/1" : "1/0/1"),
                           LabelOnly(shown ? "1/0/1" : "0/0/1"));
    });
}

// The lambdas capture nothing, which lets the table be a compile-time constant; the page comes in
// as an argument instead.
void BottomMenuPositionInfo::OnPivotChild(bool isOn, const std::string& name) {
    static constexpr LabelRoute<Page, bool> kRoutes[] = {
        {"调整轴心",
         [](Page& page, bool isOn) {
             SendAdjustPivot(isOn);
             // The listeners are added only while onUIChange is empty, because OnRowRemoved clears
             // the callback and drops the listeners together. A second on event renews the
             // callback without registering OnRowRemoved twice.
             if (isOn && !page.onUIChange) {
                 page.onUIChange = [] { SendAdjustPivot(false); };
                 EventManager::AddEventListener(UIEvent::MAIN_UI_REMOVE_ROW_BOTTOM, &page, &Page::OnRowRemoved);
                 EventManager::AddEventListener(UIEvent::MAIN_UI_REMOVE_ROW_TOP, &page, &Page::OnRowRemoved);
             } else if (isOn) {
                 page.onUIChange = [] { SendAdjustPivot(false); };
             }
         }},
        {"磁力轴心", [](Page&, bool isOn) { SendSelectionEdit(pb::EditCurSelectNodes::SetIsMagnetismAxis, isOn); }},
        {"重置轴心", [](Page&, bool) { SendSelectionEdit(pb::EditCurSelectNodes::ResetAxis); }},
        {"自动轴心", [](Page&, bool) { SendSelectionEdit(pb::EditCurSelectNodes::AutoAxis); }},
        {"磁力类型",
         [](Page&, bool isOn) {
             Remove(optIndex() + 2);
             if (!isOn) return;
             const std::optional<pb::TranInfo> info = Record();
             Refresh(optIndex() + 2,
                     MagnetRow(info ? info->magnetismaxistype() : 0, magneticsmAxisKey, "轴心磁力类型_"));
         }},
    };
    if (const auto* route = FindRoute(kRoutes, name)) route->run(*this, isOn);
}

// Removing a row above 2 does not end the mode. The callback is moved to a local, the member
// cleared and the listeners dropped before the call, so a row removal that follows from it finds
// nothing to run again. The explicit null matters: a moved-from std::function has unspecified
// contents.
void BottomMenuPositionInfo::OnRowRemoved(int row) {
    if (row > 2 || !onUIChange) return;
    const std::function<void()> leave = std::move(onUIChange);
    onUIChange = nullptr;
    StopWatchingRows();
    leave();
}

void BottomMenuPositionInfo::StopWatchingRows() {
    EventManager::RemoveEventListener(UIEvent::MAIN_UI_REMOVE_ROW_BOTTOM, this, &Page::OnRowRemoved);
    EventManager::RemoveEventListener(UIEvent::MAIN_UI_REMOVE_ROW_TOP, this, &Page::OnRowRemoved);
}

// The switch returns before Remove, so flipping it leaves an open type row in place. Other names
// close that row, and only the on event of "磁力类型" opens it again.
void BottomMenuPositionInfo::OnMagnetChild(bool isOn, const std::string& name) {
    if (name == "磁力开关") {
        SendSelectionEdit(pb::EditCurSelectNodes::SetIsMagnetism, isOn);
        return;
    }
    Remove(optIndex() + 2);
    if (name != "磁力类型" || !isOn) return;
    const std::optional<pb::TranInfo> info = Record();
    Refresh(optIndex() + 2, MagnetRow(info ? info->magnetismtype() : 0, magneticsmKey, "磁力类型_"));
}

// The pointer form of any_cast gives null on a foreign type instead of throwing. Off events are
// dropped, so only the newly chosen type is sent.
void BottomMenuPositionInfo::SetMagnetismType(bool isOn, const std::any& type) {
    if (const auto* magnet = std::any_cast<Magnet>(&type); magnet && isOn) {
        SendSelectionEdit(pb::EditCurSelectNodes::SetMagnetismType, false, *magnet);
    }
}

void BottomMenuPositionInfo::SetMagnetismAxisType(bool isOn, const std::any& type) {
    if (const auto* magnet = std::any_cast<Magnet>(&type); magnet && isOn) {
        SendSelectionEdit(pb::EditCurSelectNodes::SetMagnetismAxisType, false, *magnet);
    }
}

// Reacts to the two commands that this page sends and refreshes buttons in place by id, without
// asking which row is open. A new button that shows stored state needs its id here too, or undo
// leaves it stale.
void BottomMenuPositionInfo::OnUndoFinish(pb::Command::Method method) {
    if (method != pb::Command::EditSublineInfo && method != pb::Command::EditCurSelectNodes) return;
    if (!HasSelection()) return;
    const std::optional<pb::TranInfo> info = Record();
    if (!info) return;
    const int row1 = optIndex() + 1, row2 = optIndex() + 2;
    RefreshById(row1, "位置_等比缩放开关", StateOnly(OnOff(IsUniform())));
    RefreshById(row1, "显示_开关", StateOnly(OnOff(info->active())));
    RefreshById(row1, "显示_开关值", LabelOnly(info->active() ? "1/0/1" : "0/0/1"));
    RefreshById(row1, "显示_阴影投射开关", StateOnly(OnOff(info->iscastshadow())));
    for (int effect = 0; effect < static_cast<int>(std::size(kEffects)); ++effect) {
        RefreshById(row2, std::string("显示效果_") + kEffects[effect],
                    StateOnly(OnOff(effect == info->visualeffect())));
    }
    RefreshById(row1, "轴心_调整轴心", StateOnly(OnOff(IsAdjustingPivot())));
    RefreshById(row1, "轴心_磁力轴心", StateOnly(OnOff(info->ismagnetismaxis())));
    // Going through MagnetState keeps the path button disabled; a bare comparison of the types
    // would lose that on the first undo.
    for (const MagnetButton& magnet : kMagnets) {
        RefreshById(row2, std::string("轴心磁力类型_") + magnet.label,
                    StateOnly(MagnetState(magnet, info->magnetismaxistype())));
        RefreshById(row2, std::string("磁力类型_") + magnet.label,
                    StateOnly(MagnetState(magnet, info->magnetismtype())));
    }
    RefreshById(row1, "磁力_磁力开关", StateOnly(OnOff(info->ismagnetism())));
}

namespace {

/// What `BottomMenuPositionInfo` keeps for the whole editor, one per engine: the next engine in the process starts from
/// these values.
struct BottomMenuPositionInfoState {
    // With 1, the group rows sit at row 2 and the rows they open at row 3.
    int optIndex = 1;
};

}  // namespace

// Hands out a reference, so callers can change the row; the pages ask again at each use instead of
// keeping a copy.
int& BottomMenuPositionInfo::optIndex() { return EngineLocal<BottomMenuPositionInfoState>().optIndex; }

}  // namespace KuvoLab
