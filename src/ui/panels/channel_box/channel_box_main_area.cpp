/*
 * Shows the channels of the selection as a list of rows, with a top row and a left column of
 * buttons, and turns taps and edits into messages. Widgets reach it through events: OnCreate sets
 * the key texts they post under and listens for the same keys. The handlers send commands, and
 * what the rows show is read from ChannelBoxCom, either into existing rows by UpdateData or by a
 * rebuild in RefreshRight. The chosen names, the mode and the tapped column are shared state from
 * which RefreshLeft draws the buttons, so it must run after they change. While the limit area
 * inside is showing, updates and mode switches go to it instead.
 */
#include "ui/panels/channel_box/channel_box_main_area.h"

#include "animation/curves/anim_event.h"
#include "common/timers/global_time_com.h"
#include "core/events/event_manager.h"
#include "core/world/world.h"
#include "messages/Operation.pb.h"
#include "platform/base/text.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/scroll_view.h"
#include "platform/canvas/text.h"
#include "platform/text/utf8.h"
#include "posing/channel_box/channel_box_com.h"
#include "ui/editor_keys.h"
#include "ui/pages/position/position_pages.h"
#include "ui/panels/channel_box/channel_box_limit_area.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/composites/text_widgets.h"
#include "ui/widgets/rows/button_group.h"
#include "ui/widgets/style/button_defines.h"

namespace KuvoLab {

namespace {

// The same text also serves OnValueAdd as the key of its delayed timer.
constexpr EventKey<> kUpdatePositionFields{BMPositionLockInfo::updateUIValue};
// Shared by OnValueEnd, which starts the timer, and RecordEndedEdit, which takes it away; with
// differing keys an edit could be recorded twice.
constexpr std::string_view kRecordTimer = "ON_CHANNEL_BOX_MAIN_AREA_VALUE_END";

const ButtonViews* const kLook = &ButtonDefines::mainUIToggleColor;

ButtonState EnableIf(bool on) { return on ? ButtonState::Enable : ButtonState::Disable; }

}  // namespace

void ChannelBoxMainArea::OnCreate() {
    // These texts are handed to rows and buttons when they are made, so they must be set before
    // that, and each must name the event listened for below, or a tap reaches no handler.
    insideKey = kInsideKey.text;
    outsideKey = kOutsideKey.text;
    valueKey = kValueKey.text;
    addValueKey = kAddValueKey.text;
    beginKey = kBeginKey.text;
    endKey = kEndKey.text;
    EventManager::AddEventListener(kInsideKey, this, &ChannelBoxMainArea::OnBtnClick);
    EventManager::AddEventListener(kHistoryKey, this, &ChannelBoxMainArea::OnChanelHistoryBtnClick);
    EventManager::AddEventListener(kOutsideKey, this, &ChannelBoxMainArea::OnOutsideBtnClick);
    EventManager::AddEventListener(kValueKey, this, &ChannelBoxMainArea::OnValueChange);
    EventManager::AddEventListener(kAddValueKey, this, &ChannelBoxMainArea::OnValueAdd);
    EventManager::AddEventListener(kEndKey, this, &ChannelBoxMainArea::OnValueEnd);
    EventManager::AddEventListener(UIEvent::CHANNEL_BOX_SCROLL_VIEW, this, &ChannelBoxMainArea::OnSwitchScrollView);
}

bool ChannelBoxMainArea::LimitShown() const { return limitArea && limitArea->IsShowing(); }

// Decides whether the channel buttons are enabled. Index 2 comes from a tap in that column in
// multi mode, and SwitchSelectMode sets the index back to 1.
bool ChannelBoxMainArea::Active() const { return curIndex != 2 && !resouceName.empty() && !LimitShown(); }

// Null when the name has no row, for instance after a rebuild for another selection; callers check
// for it.
Ref<ChannelBoxButtonCombine> ChannelBoxMainArea::Row(const std::string& name) const {
    const auto found = buttonDic.find(name);
    return found == buttonDic.end() ? nullptr : found->second.As<ChannelBoxButtonCombine>();
}

std::string ChannelBoxMainArea::ShortName(std::string name) {
    name = ReplaceAll(ReplaceAll(name, "_parent", ""), "(Clone)", "");
    // Counted and cut in code points, as cutting bytes could split a Chinese character. Twenty
    // characters stay whole; twenty-one become "..." and the last sixteen, nineteen in all.
    const std::u32string characters = ToCodePoints(name);
    if (characters.size() <= 20) return name;
    return "..." + FromCodePoints(std::u32string_view(characters).substr(characters.size() - 16));
}

// ---- Rows

void ChannelBoxMainArea::RefreshRight() {
    // A full rebuild, which also drops the choice, as the chosen names belong to the rows being
    // destroyed.
    DestroyRows();
    resouceName.clear();
    curSelectedName.reset();
    const pb::EditChannelBoxNode data = World::Com<ChannelBoxCom>()->GetData();
    for (const ChannelBoxNodeData& record : DecodeData(data)) {
        buttonDic[record.nodeName] = ChannelBoxButtonCombine::Create(content->GetTransform(), record);
    }
    // Runs after the rows exist, so that each new row is put into single mode and shown as not
    // chosen. It reaches them only while the limit area is hidden, which UpdateSelect has checked.
    SwitchSelectMode(false);
    Resize();
}

void ChannelBoxMainArea::Resize() {
    std::vector<Ref<RectTransform>> rows;
    for (const auto& [name, row] : buttonDic) rows.push_back(row->GetComponent<RectTransform>());
    PlaceRows(rows, true);
}

void ChannelBoxMainArea::UpdateSelect() {
    // Another selection may have other channels, so the rows are rebuilt here, whereas UpdateData
    // only refills them. The top row comes last because it depends on the state left by either
    // branch.
    if (LimitShown()) {
        limitArea->RefreshRight(DecodeData(World::Com<ChannelBoxCom>()->GetData()));
    } else {
        RefreshRight();
        RefreshLeft();
    }
    RefreshTop();
}

void ChannelBoxMainArea::UpdateData() {
    if (LimitShown()) return limitArea->UpdateData();
    for (const ChannelBoxNodeData& record : DecodeData(World::Com<ChannelBoxCom>()->GetData())) {
        // A record without a row is passed over, and a row without a record keeps what it shows;
        // the choice and the mode stay as they are.
        if (const auto found = buttonDic.find(record.nodeName); found != buttonDic.end()) {
            found->second->UpdateData(record);
        }
    }
}

void ChannelBoxMainArea::SwitchSelectMode(bool isMulti) {
    // Returns before touching this area's own mode and choice, which therefore stay unchanged
    // while the limit area is up.
    if (LimitShown()) return limitArea->SwitchSelectMode(isMulti);
    curSelectedName.reset();
    isMultiSelect = isMulti;
    // Also undoes a choice in column 2, for which Active() is false. The left column is not
    // redrawn here; that is left to the caller.
    curIndex = 1;
    multiSelectedNameList.clear();
    if (resetButtons) resetButtons->Hide();
    for (const auto& [name, row] : buttonDic) {
        row->SwitchSelectMode(isMulti);
        row->OnUnSelected(0);
    }
}

void ChannelBoxMainArea::Show() {
    GetObject().SetActive(true);
    UpdateSelect();
}

void ChannelBoxMainArea::OnColumnWidened(float widening) {
    const Ref<RectTransform> list =
        limitArea && limitArea->scrollRect ? limitArea->scrollRect->GetComponent<RectTransform>() : nullptr;
    if (!list) return;
    // The first left edge is remembered and each widening is added to it, so calls do not pile up:
    // from 40, a widening of 20 and then of 30 gives 60 and then 70, not 90.
    if (!limitListLeft_) limitListLeft_ = list->OffsetMin().x;
    list->SetOffsetMin({*limitListLeft_ + widening, list->OffsetMin().y});
}

void ChannelBoxMainArea::Hide() {
    GetObject().SetActive(false);
    // The next Show then finds the limit area hidden and rebuilds this area's own rows.
    if (limitArea) limitArea->Hide();
}

void ChannelBoxMainArea::OnSwitchScrollView(bool isOn) {
    // The listener also hears the event while the area is hidden, and then leaves its list alone.
    if (IsShowing() && scrollRect) scrollRect->SetEnabled(isOn);
}

// ---- The top row and the left column

void ChannelBoxMainArea::RefreshTop() {
    if (!topGroup) return;
    const bool active = Active();
    const ButtonParams area[] = {
        Button("通道盒", ButtonType::SingleButton, LimitShown() ? ButtonState::Disable : ButtonState::Enable, nullptr,
               UIEvent::CHANNEL_BOX_CHANGE_AREA.text, std::string("通道盒")),
        Button("多选", ButtonType::SingleToggle, ButtonState::UnSelected, kLook, outsideKey, std::string("多选")),
    };
    const ButtonParams history[] = {
        Button("记录通道", ButtonType::SingleButton, EnableIf(active), kLook, historyKey, std::string("记录通道")),
        Button("读取通道", ButtonType::SingleButton, EnableIf(active), kLook, historyKey, std::string("读取通道")),
    };
    const Ref<TextField> name = TextField::Create(ShortName(resouceName));
    const Ref<ManyButton> keep = ManyButton::Create(history, 1);
    const Ref<BaseButtonCombine> widgets[] = {ManyButton::Create(area, 1), name, keep};
    // The widgets are made anew each time, which resets the "多选" toggle; they are placed here,
    // before the name is widened below.
    topGroup->RefeshButtons(widgets);
    // The name takes the room between the two runs, and shrinks its text to fit it.
    constexpr float kNameWidth = 300;
    if (const Ref<RectTransform> rect = name->GetComponent<RectTransform>()) {
        // Taken before the width changes, as the history buttons must move by the same amount: a
        // name 180 wide grows by 120 and pushes them 120 to the right, while one of 360 pulls them
        // back by 60.
        const float grow = kNameWidth - rect->SizeDelta().x;
        rect->SetSizeDelta({kNameWidth, rect->SizeDelta().y});
        keep->GetTransform().SetLocalPosition(keep->GetTransform().LocalPosition() + Vec3{grow, 0, 0});
    }
    if (name->title) name->title->bestFit = Text::SizeRange{20, ButtonDefines::fontSize24};
}

void ChannelBoxMainArea::RefreshLeft() {
    if (!leftGroup) return;
    const bool active = Active();
    // Actions on all channels are off in multi mode; those on chosen rows need curSelectedName,
    // which is set in multi mode too while rows are chosen.
    const ButtonState all = active && !isMultiSelect ? ButtonState::Enable : ButtonState::Disable;
    const ButtonState one = active && curSelectedName ? ButtonState::Enable : ButtonState::Disable;
    const Ref<ChannelBoxButtonCombine> selected = curSelectedName ? Row(*curSelectedName) : nullptr;
    // Read from the row's own tip, so the ban toggle follows the channel's state. The toggle's
    // isOn is what OnOutsideBtnClick sends as the ban flag.
    const bool banned = selected && selected->GetTips() == ChannelBoxTips::Tips::ChannelBanned;
    const auto left = [this](std::string label, ButtonType type, ButtonState state, const ButtonViews* look,
                             std::string parameter) {
        return Button(std::move(label), type, state, look, outsideKey, std::move(parameter));
    };
    // Caption first, parameter last, and only the parameter is matched by the handler: "启用/禁用"
    // posts "禁用". Closing and the limit switch stay usable when the channel buttons are disabled.
    const ButtonParams column[] = {
        Button("关闭", ButtonType::SingleButton, ButtonState::Enable, kLook, UIEvent::CHANNEL_BOX_CHANGE_AREA.text,
               std::string("关闭")),
        left("限制变换", ButtonType::SingleToggle, LimitShown() ? ButtonState::Selected : ButtonState::UnSelected,
             kLook, "限制变换"),
        left("重置变换", ButtonType::ExtendToggle, all, kLook, "重置变换"),
        left("全部禁用", ButtonType::SingleButton, all, kLook, "全部禁用"),
        left("启用/禁用", ButtonType::SingleToggle, banned ? ButtonState::Selected : one, kLook, "禁用"),
        left("全部删除", ButtonType::SingleButton, all, kLook, "全部删除"),
        left("删除", ButtonType::SingleButton, one, kLook, "删除"),
        left("全部Key", ButtonType::SingleButton, all, nullptr, "全部Key"),
        left("Key", ButtonType::SingleButton, EnableIf(active), nullptr, "Key"),
    };
    leftGroup->RefeshButtons(column);
    StackColumn();
}

// ---- Choosing rows

void ChannelBoxMainArea::OnBtnClick(const std::any& parameter, int index) {
    const std::string name = StringParameter(parameter);
    const Ref<ChannelBoxButtonCombine> row = Row(name);
    // A name without a row changes nothing, not even the left column.
    if (!row) return;
    if (!isMultiSelect) {
        // At most one row is chosen here: tapping A and then B leaves B, and tapping B again
        // leaves none.
        if (curSelectedName == name) {
            row->OnUnSelected(0);
            curSelectedName.reset();
        } else {
            if (curSelectedName) {
                if (const Ref<ChannelBoxButtonCombine> previous = Row(*curSelectedName)) previous->OnUnSelected(0);
            }
            row->OnSelected(index);
            curSelectedName = name;
        }
    } else {
        // The list holds rows of one column only. With two rows chosen in column 1, a tap on a
        // third in column 2 drops both before the third is added.
        if (index != curIndex) {
            for (const auto& [other, each] : buttonDic) each->OnUnSelected(0);
            multiSelectedNameList.clear();
        }
        if (row->IsSelected(index)) {
            row->OnUnSelected(index);
            std::erase(multiSelectedNameList, name);
            // Cleared only with the last row, so the buttons for chosen rows stay enabled as long
            // as one is left.
            if (multiSelectedNameList.empty()) curSelectedName.reset();
        } else {
            if (index == 2) {
                for (const auto& [other, each] : buttonDic)
                    each.As<ChannelBoxButtonCombine>()->ShowOrHideButton(0, false);
            }
            multiSelectedNameList.push_back(name);
            row->OnSelected(index);
            curSelectedName = name;
        }
        // Stored after the comparison above, which needs the previous column, and before
        // RefreshLeft, which reads it through Active().
        curIndex = index;
    }
    RefreshLeft();
}

// ---- Values

void ChannelBoxMainArea::OnValueChange(float value, const std::any& parameter, int) {
    const std::string name = StringParameter(parameter);
    // This parameter stands for the chosen rows together instead of naming one. The loop runs over
    // a copy of the list, so a change to it during SetValue cannot upset the iteration.
    if (name == ChannelBoxButton::kParameter) {
        for (const std::string& chosen : std::vector(multiSelectedNameList)) {
            if (const Ref<ChannelBoxButtonCombine> row = Row(chosen)) row->SetValue(0, value);
        }
        return;
    }
    if (name == "可见性") {
        // A switch takes exactly 0 or 1; a number such as 0.5 is dropped without a message.
        if (value != 0 && value != 1) return;
        const bool visible = value == 1;
        pb::EditCurSelectNodes edit;
        edit.set_opertype(pb::EditCurSelectNodes::SetActive);
        edit.set_optbool(visible);
        Send(pb::Command::EditCurSelectNodes, edit);
        EventManager::Post(UIEvent::OVER_VIEW_UPDATE_SELECT);
        ButtonParams state;
        state.beginState = visible ? ButtonState::Selected : ButtonState::UnSelected;
        EventManager::Post(UIEvent::MAIN_UI_REFRESH_BUTTON_TOP, 0, std::string("隐藏/显示"), state);
        EventManager::Post(UIEvent::MAIN_UI_REFRESH_BUTTON_BOTTOM, 2, std::string("关闭/开启"), state);
        ButtonParams renamed;
        renamed.name = visible ? "1/0/1" : "0/0/1";
        // The button is addressed by the name of the opposite state: showing the object looks for
        // "0/0/1" and renames it "1/0/1", hiding does the reverse.
        EventManager::Post(UIEvent::MAIN_UI_REFRESH_BUTTON_BOTTOM, 2, std::string(visible ? "0/0/1" : "1/0/1"),
                           renamed);
        return;
    }
    if (name == "IK权重") {
        if (value != 0 && value != 1) return;
        pb::EditCurSelectNodes edit;
        edit.set_opertype(pb::EditCurSelectNodes::SetIKWeight);
        edit.set_optbool(value == 1);
        Send(pb::Command::EditCurSelectNodes, edit);
        // The refresh is posted from a frame timer tied to this object and not straight after the
        // message.
        World::Com<GlobalTimeCom>()->AddTimer(Ref<const Object>(&GetObject()), GlobalTimeCom::kEveryFrame, 1,
                                              [](int) { EventManager::Post(UIEvent::CONTROL_PANEL_REFESH); });
        return;
    }
    // Reached by every remaining name, with the channel told by the axis decoded from it.
    pb::EditChannelBoxNode edit;
    edit.set_opertype(pb::EditChannelBoxNode::SetCurValue);
    edit.set_caxis(DecodeNodeAxis(name));
    edit.set_optvalue(value);
    Send(pb::Command::EditChannelBoxNode, edit);
}

void ChannelBoxMainArea::OnValueAdd(float, float offset, const std::any& parameter, int) {
    pb::EditChannelBoxNode edit;
    edit.set_opertype(pb::EditChannelBoxNode::AddCurValue);
    edit.set_caxis(DecodeNodeAxis(StringParameter(parameter)));
    // The offset travels, not the resulting number: raising 10 by 0.5 sends 0.5. The first
    // argument is not used.
    edit.set_optvalue(offset);
    Send(pb::Command::EditChannelBoxNode, edit);
    EventManager::Post(kUpdatePositionFields);
    // Posted a second time after the shortest timer interval, so that the fields also catch a
    // value that arrives after the first refresh.
    GlobalTimeCom::RunOnce(std::string(BMPositionLockInfo::updateUIValue), GlobalTimeCom::TimerMinInterval_ms,
                           [] { EventManager::Post(kUpdatePositionFields); });
}

void ChannelBoxMainArea::OnValueEnd(float, const std::any&, int) {
    // Delayed so that the last value can arrive before it is recorded. The callback captures
    // nothing and does not depend on this area still existing.
    GlobalTimeCom::RunOnce(std::string(kRecordTimer), GlobalTimeCom::TimerMinInterval_ms, [] {
        EventManager::Post(AnimEvent::ONRECORD);
        EventManager::Post(kUpdatePositionFields);
    });
}

// A tap on a key button ends the value's edit on its way, and the edit's record, left to wait for the value to arrive,
// would otherwise come after the keys and report its own count over theirs.
void ChannelBoxMainArea::RecordEndedEdit() {
    // False means that no ended edit is waiting, so there is nothing to record. Otherwise the
    // timer is gone and its two events are posted here at once, in the same order.
    if (!World::Com<GlobalTimeCom>()->RemoveTimerByKey(std::string(kRecordTimer))) return;
    EventManager::Post(AnimEvent::ONRECORD);
    EventManager::Post(kUpdatePositionFields);
}

void ChannelBoxMainArea::OnChanelHistoryBtnClick(bool, const std::any& parameter) {
    const std::string label = StringParameter(parameter);
    if (label == "记录通道") {
        World::Com<ChannelBoxCom>()->AddRecord();
    } else if (label == "读取通道") {
        World::Com<ChannelBoxCom>()->ReadRecord();
    } else {
        return;
    }
    // Comes after the record was added or read, with the label as its argument; other labels have
    // returned without posting.
    EventManager::Post(UIEvent::IMMEDIATE_COMMAND, label);
}

}  // namespace KuvoLab
