/*
 * Shows the scene's display layers as a list of rows and turns taps into DisplayLayerOperation
 * commands. RefeshAll rebuilds the rows from DisplayLayerCom, then the top and left buttons. A
 * row's cells post the inside event with the layer's id and a cell index, which OnBtnClick
 * answers; the operation buttons and the multi-select toggle post the outside event with their
 * label, which OnOutsideBtnClick answers. Both handlers share curSelectedName, isMultiSelect and
 * multiSelectedNameList, and the left column is redrawn from these whenever the choice changes.
 */
#include "ui/panels/channel_box/channel_box_display_layer_area.h"

#include "common/timers/global_time_com.h"
#include "core/events/event_manager.h"
#include "core/world/world.h"
#include "messages/Operation.pb.h"
#include "platform/assets/resources.h"
#include "platform/base/text.h"
#include "platform/canvas/rect_transform.h"
#include "scene/display_layers/display_layer_com.h"
#include "ui/editor_keys.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/composites/text_widgets.h"
#include "ui/widgets/rows/button_group.h"
#include "ui/widgets/style/button_defines.h"
#include "viewport/selection/obj_select_com.h"

namespace KuvoLab {

namespace {

using Operation = pb::DisplayLayerOperation;

/// The left buttons and the operations they send.
const std::pair<std::string_view, Operation::OperType> kOperations[] = {
    {"新建", Operation::CreateEmpty},        {"选定新建", Operation::CreateSelected},
    {"添加选定", Operation::AddSelected},    {"移除选定", Operation::RemoveSelected},
    {"清空成员", Operation::Clear_},         {"删除层", Operation::Delete},
    {"选定全部", Operation::ChooseSelected},
};

}  // namespace

// ---- The row

Ref<ChannelBoxDisplayLayerButtons> ChannelBoxDisplayLayerButtons::Create(Ref<Transform> parent,
                                                                         const pb::DisplayLayerInfos& info,
                                                                         const std::string& eventKey,
                                                                         const std::string& parameter) {
    // The template has to carry this component and its four cells: a missing component throws
    // here, a missing cell throws in Init.
    const Ref<SceneObject> object = Resources::Instantiate(templatePath, std::move(parent));
    const Ref<ChannelBoxDisplayLayerButtons> row = object->GetComponent<ChannelBoxDisplayLayerButtons>();
    if (!row) throw Error("The template {} carries no ChannelBoxDisplayLayerButtons", templatePath);
    row->Init(info, eventKey, parameter);
    return row;
}

void ChannelBoxDisplayLayerButtons::Init(const pb::DisplayLayerInfos& info, const std::string& eventKey,
                                         const std::string& parameter) {
    if (!nameToggle || !lockToggle || !showToggle || !borderBtn) {
        throw Error("The row {} lacks one of its cells", templatePath);
    }
    // The cells post the same key and id and differ by index alone: 1 name, 2 lock, 3 show, 4
    // border. OnSelected, OnUnSelected, IsSelected and the area's OnBtnClick all rely on this
    // numbering.
    nameToggle->SetName(fmt::format("显示层{}", info.layerid()));
    nameToggle->SetEvent(eventKey, parameter, 1);
    lockToggle->SetEvent(eventKey, parameter, 2);
    showToggle->SetEvent(eventKey, parameter, 3);
    borderBtn->SetEvent(eventKey, parameter, 4);
    borderBtn->SetName(std::string(info.border() == pb::DisplayLayerInfos::Line ? kLine : kShade));
    // Going through the row's own methods sets the lock and show texts along with the toggles. It
    // has to happen outside multi mode, where indexes 2 and 3 are ignored.
    info.islock() ? OnSelected(2) : OnUnSelected(2);
    info.isshow() ? OnSelected(3) : OnUnSelected(3);
}

// The border cell's state is its text alone. A text that is neither of the two is left as it is.
void ChannelBoxDisplayLayerButtons::FlipBorder() {
    const std::string now = borderBtn->GetName();
    if (now == kShade) {
        borderBtn->SetName(std::string(kLine));
    } else if (now == kLine) {
        borderBtn->SetName(std::string(kShade));
    }
}

// In multi mode only the name cell reacts, because taps then choose layers. Index 4 flips the
// border text here just as it does in OnUnSelected, so neither call sets a given border state, and
// calling either twice brings the old text back.
void ChannelBoxDisplayLayerButtons::OnSelected(int index) {
    if (isMultiSelect && index != 1) return;
    switch (index) {
        case 1: nameToggle->OnSelected(); break;
        case 2:
            lockToggle->OnSelected();
            lockToggle->SetName("锁定");
            break;
        case 3:
            showToggle->OnSelected();
            showToggle->SetName("显示");
            break;
        case 4: FlipBorder(); break;
        default: break;
    }
}

void ChannelBoxDisplayLayerButtons::OnUnSelected(int index) {
    if (isMultiSelect && index != 1) return;
    switch (index) {
        case 1: nameToggle->OnUnSelected(); break;
        case 2:
            lockToggle->OnUnSelected();
            lockToggle->SetName("解锁");
            break;
        case 3:
            showToggle->OnUnSelected();
            showToggle->SetName("隐藏");
            break;
        case 4: FlipBorder(); break;
        default: break;
    }
}

// In multi mode indexes 1 to 4 all answer with the name toggle. Otherwise the border counts as
// selected while it reads kLine: a tap on such a cell finds true, flips the text to kShade and
// sends ison false.
bool ChannelBoxDisplayLayerButtons::IsSelected(int index) const {
    if (index < 1 || index > 4) return false;
    if (isMultiSelect) return nameToggle->isSelected;
    switch (index) {
        case 1: return nameToggle->isSelected;
        case 2: return lockToggle->isSelected;
        case 3: return showToggle->isSelected;
        default: return borderBtn->GetName() == kLine;
    }
}

// Drops the name's highlight whichever way the mode goes. The lock, show and border cells keep
// theirs, since they show the layer's state and not a choice.
void ChannelBoxDisplayLayerButtons::SwitchSelectMode(bool isMulti) {
    isMultiSelect = isMulti;
    nameToggle->OnUnSelected();
}

// ---- The area

void ChannelBoxDisplayLayerArea::OnCreate() {
    // Cells and buttons take their event as plain text, so both strings must be filled before a
    // refresh builds them.
    insideKey = kInsideKey.text;
    outsideKey = kOutsideKey.text;
    EventManager::AddEventListener(kInsideKey, this, &ChannelBoxDisplayLayerArea::OnBtnClick);
    EventManager::AddEventListener(kOutsideKey, this, &ChannelBoxDisplayLayerArea::OnOutsideBtnClick);
    EventManager::AddEventListener(UIEvent::CHANNEL_BOX_SCROLL_VIEW, this,
                                   &ChannelBoxDisplayLayerArea::OnSwitchScrollView);
    // As this runs the full rebuild, the event also ends multi mode and drops the chosen layer.
    EventManager::AddEventListener(UIEvent::DISPLAY_LAYER_UPDATE_SELECT, this, &ChannelBoxDisplayLayerArea::RefeshAll);
}

// Gives null for an id without a row, so callers test the result before using it.
Ref<ChannelBoxDisplayLayerButtons> ChannelBoxDisplayLayerArea::Row(const std::string& id) const {
    const auto found = buttonDic.find(id);
    return found == buttonDic.end() ? nullptr : found->second.As<ChannelBoxDisplayLayerButtons>();
}

void ChannelBoxDisplayLayerArea::Show() {
    GetObject().SetActive(true);
    RefeshAll();
}

// RefreshRight goes first because it clears curSelectedName and leaves multi mode, and the other
// two read both. In another order the top would still name a layer, and the left would keep
// buttons enabled, for a choice that is gone.
void ChannelBoxDisplayLayerArea::RefeshAll() {
    RefreshRight();
    RefreshTop();
    RefreshLeft();
}

void ChannelBoxDisplayLayerArea::RefreshTop() {
    if (!topGroup) return;
    // With layer 3 chosen this reads 显示层3, the same text as that row's name cell; with no choice
    // it is empty.
    resouceName = curSelectedName ? "显示层" + *curSelectedName : std::string();
    const ButtonParams area[] = {
        Button("显示层", ButtonType::SingleButton, ButtonState::Enable, nullptr, UIEvent::CHANNEL_BOX_CHANGE_AREA.text,
               std::string("显示层")),
        Button("多选", ButtonType::SingleToggle, isMultiSelect ? ButtonState::Selected : ButtonState::UnSelected,
               &ButtonDefines::mainUIToggleColor, outsideKey, std::string("多选")),
    };
    const Ref<BaseButtonCombine> widgets[] = {ManyButton::Create(area, 1), TextField::Create(resouceName)};
    topGroup->RefeshButtons(widgets);
}

// Enables just the operations that apply now. Layer operations need a current layer, adding and
// removing members also need selected scene objects, and creating or adding is for single mode. In
// multi mode curSelectedName is the last layer still chosen, so it has a value exactly when at
// least one is.
void ChannelBoxDisplayLayerArea::RefreshLeft() {
    if (!leftGroup) return;
    const bool current = curSelectedName.has_value();
    const Ref<ObjSelectCom> selection = World::Com<ObjSelectCom>();
    const bool selected = selection && !selection->selectTranList.empty();
    const auto button = [this](std::string_view label, bool enabled) {
        // The label is also the event's parameter, and OnOutsideBtnClick finds the operation by
        // it. A text changed here must change in kOperations too, or the button does nothing.
        return Button(std::string(label), ButtonType::SingleButton,
                      enabled ? ButtonState::Enable : ButtonState::Disable, nullptr, outsideKey, std::string(label));
    };
    const ButtonParams column[] = {
        Button("关闭", ButtonType::SingleButton, ButtonState::Enable, &ButtonDefines::mainUIToggleColor,
               UIEvent::CHANNEL_BOX_CHANGE_AREA.text, std::string("关闭")),
        button("选定新建", !isMultiSelect),
        button("新建", !isMultiSelect),
        button("删除层", current),
        button("禁用动画", false),
        button("清空成员", current),
        button("选定全部", current),
        button("移除选定", current && selected),
        button("添加选定", current && selected && !isMultiSelect),
    };
    leftGroup->RefeshButtons(column);
    StackColumn();
}

void ChannelBoxDisplayLayerArea::RefreshRight() {
    DestroyRows();
    // The old id may belong to a layer that no longer exists, so the choice goes together with the
    // old rows.
    curSelectedName.reset();
    if (const Ref<DisplayLayerCom> layers = World::Com<DisplayLayerCom>()) {
        for (const pb::DisplayLayerInfos& info : layers->GetData()) {
            const std::string id = std::to_string(info.layerid());
            buttonDic[id] = ChannelBoxDisplayLayerButtons::Create(content->GetTransform(), info, insideKey, id);
        }
    }
    // Comes after the loop so that the new rows receive the mode as well.
    SwitchSelectMode(false);
    Resize();
}

void ChannelBoxDisplayLayerArea::Resize() {
    std::vector<Ref<RectTransform>> rows;
    for (const auto& [id, row] : buttonDic) rows.push_back(row->GetComponent<RectTransform>());
    // The content grows with the rows, so that a long list scrolls to its end.
    PlaceRows(rows, true);
}

void ChannelBoxDisplayLayerArea::SwitchSelectMode(bool isMulti) {
    curSelectedName.reset();
    isMultiSelect = isMulti;
    multiSelectedNameList.clear();
    for (const auto& [id, row] : buttonDic) row->SwitchSelectMode(isMulti);
}

void ChannelBoxDisplayLayerArea::OnBtnClick(const std::any& parameter, int index) {
    const std::string id = StringParameter(parameter);
    // The id is needed both as text, to find the row, and as a number, for the command. A tap
    // whose id is no number or has no row is dropped.
    const std::optional<int> layer = TryParse<int>(id);
    const Ref<ChannelBoxDisplayLayerButtons> row = layer ? Row(id) : nullptr;
    if (!row) return;
    if (isMultiSelect) {
        if (index != 1) return;
        if (row->IsSelected(1)) {
            row->OnUnSelected(1);
            // The list keeps the order of the taps. After taps on 2, 5 and 7, a second tap on 7
            // leaves 2 and 5, and 5 becomes the current layer.
            std::erase(multiSelectedNameList, id);
            // The layer the buttons act on is the last one still chosen, or none.
            if (multiSelectedNameList.empty()) {
                curSelectedName.reset();
            } else {
                curSelectedName = multiSelectedNameList.back();
            }
        } else {
            row->OnSelected(1);
            curSelectedName = id;
            multiSelectedNameList.push_back(id);
        }
        RefreshLeft();
        return;
    }
    // Read before the row changes. In case 1 the tapped row may itself be the current one, which
    // is cleared first; reading afterwards would give false, and a second tap would choose the
    // layer again instead of dropping it.
    const bool was = row->IsSelected(index);
    const auto send = [&](Operation::OperType type, bool on) {
        pb::DisplayLayerOperation operation;
        operation.set_layerid(*layer);
        operation.set_opertype(type);
        operation.set_ison(on);
        Send(pb::Command::DisplayLayerOperation, operation);
    };
    switch (index) {
        case 1:
            if (curSelectedName) {
                if (const Ref<ChannelBoxDisplayLayerButtons> current = Row(*curSelectedName)) current->OnUnSelected(1);
            }
            if (was) {
                row->OnUnSelected(1);
                curSelectedName.reset();
            } else {
                row->OnSelected(1);
                curSelectedName = id;
            }
            break;
        case 2:
            // The command carries the state after the tap: on an unlocked layer was is false, the
            // cell turns to 锁定 and ison goes out as true.
            was ? row->OnUnSelected(2) : row->OnSelected(2);
            send(Operation::Lock, !was);
            break;
        case 3:
            was ? row->OnUnSelected(3) : row->OnSelected(3);
            send(Operation::Show, !was);
            break;
        case 4:
            was ? row->OnUnSelected(4) : row->OnSelected(4);
            send(Operation::ChangeBorderType, !was);
            break;
        default: return;
    }
    RefreshLeft();
    RefreshTop();
}

void ChannelBoxDisplayLayerArea::OnOutsideBtnClick(bool isOn, const std::any& parameter) {
    const std::string label = StringParameter(parameter);
    if (label == "多选") {
        SwitchSelectMode(isOn);
        RefreshLeft();
        RefreshTop();
        return;
    }
    const auto found = std::ranges::find(kOperations, label, &std::pair<std::string_view, Operation::OperType>::first);
    // A label without an entry in the table sends nothing.
    if (found == std::end(kOperations)) return;
    const Operation::OperType type = found->second;
    const auto send = [type](int layerID, bool on) {
        pb::DisplayLayerOperation operation;
        operation.set_layerid(layerID);
        operation.set_opertype(type);
        operation.set_ison(on);
        Send(pb::Command::DisplayLayerOperation, operation);
    };
    // The flag is true just for choosing members in multi mode. With layers 2 and 5 chosen,
    // ChooseSelected goes out for 0, 2 and 5 with true, while Delete goes out for 2 and 5 with
    // false.
    const bool on = type == Operation::ChooseSelected && isMultiSelect;
    if (isMultiSelect) {
        // Choosing the members of several layers starts from an empty selection.
        if (type == Operation::ChooseSelected) send(0, true);
        for (const std::string& id : multiSelectedNameList) {
            if (const std::optional<int> layer = TryParse<int>(id)) send(*layer, on);
        }
    } else {
        const std::optional<int> current = curSelectedName ? TryParse<int>(*curSelectedName) : std::nullopt;
        // Without a current layer the id sent is 0, as when 新建 is tapped with nothing chosen.
        send(current.value_or(0), on);
    }
    // A list that kept a deleted layer, or lacked a new one, would have the next tap act on the wrong layers.
    if (type == Operation::CreateEmpty || type == Operation::CreateSelected || type == Operation::Delete) {
        RefreshSoon();
    }
}

// The area can be gone or hidden by the time the timer fires, so both are tested then and not
// here. A hidden area misses nothing, because Show rebuilds it.
void ChannelBoxDisplayLayerArea::RefreshSoon() {
    GlobalTimeCom::RunOnce(std::string(kRefreshTimer), GlobalTimeCom::TimerMinInterval_ms,
                           [area = Ref<ChannelBoxDisplayLayerArea>(this)] {
                               if (area && area->IsShowing()) area->RefeshAll();
                           });
}

}  // namespace KuvoLab
