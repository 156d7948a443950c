/*
 * Keeps the channel box's animation layer rows and buttons in step with the first selected object,
 * and turns clicks on them into AnimationLayerOperation messages. A full refresh starts with
 * RefreshRight, which sets curObjIndex, fills the rows and through Resize settles curData, the
 * layer the left column works on. The chosen layers live in AnimationCom's editingLayers, so
 * changes made here are shared. Creating, deleting, copying or merging layers doesn't touch the
 * rows directly: the message goes out and a short timer reads the rows back from AnimationCom.
 */
#include "ui/panels/channel_box/channel_box_animation_layer_area.h"

#include <algorithm>

#include "animation/commands/animation_com.h"
#include "common/models/anim_model.h"
#include "common/timers/global_time_com.h"
#include "core/events/event_manager.h"
#include "core/world/world.h"
#include "messages/Operation.pb.h"
#include "platform/base/text.h"
#include "platform/canvas/rect_transform.h"
#include "platform/text/utf8.h"
#include "scene/archive/archive_base.h"
#include "ui/editor_keys.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/composites/text_widgets.h"
#include "ui/widgets/list_rows/animation_layer_button.h"
#include "ui/widgets/rows/button_group.h"
#include "ui/widgets/style/button_defines.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace KuvoLab {

namespace {

using LayerOperation = pb::AnimationLayerOperation;

/// The buttons that need a current layer; "新建" is not among them.
constexpr std::string_view kLayerButtons[] = {"下一Key", "当前Key", "上一Key", "删除", "复制", "合并", "权重"};

std::vector<int>& EditingLayers() { return World::Com<AnimationCom>()->editingLayers; }

bool Contains(const std::vector<int>& list, int value) { return std::ranges::find(list, value) != list.end(); }

}  // namespace

void ChannelBoxAnimationLayerArea::OnCreate() {
    outsideKey = kOutsideKey.text;
    valueKey = kValueKey.text;
    EventManager::AddEventListener(kOutsideKey, this, &ChannelBoxAnimationLayerArea::OnOutsideBtnClick);
    EventManager::AddEventListener(kValueKey, this,
                                   static_cast<void (ChannelBoxAnimationLayerArea::*)(int, const std::any&)>(
                                       &ChannelBoxAnimationLayerArea::OnValueChange));
    EventManager::AddEventListener(selectEvent, this, &ChannelBoxAnimationLayerArea::OnSelect);
    EventManager::AddEventListener(activeEvent, this, &ChannelBoxAnimationLayerArea::OnActiveBtnClick);
    EventManager::AddEventListener(lockEvent, this, &ChannelBoxAnimationLayerArea::OnLock);
    EventManager::AddEventListener(colorEvent, this, &ChannelBoxAnimationLayerArea::OnColorChange);
    EventManager::AddEventListener(nameEvent, this, &ChannelBoxAnimationLayerArea::OnNameChange);
}

void ChannelBoxAnimationLayerArea::Show() {
    GetObject().SetActive(true);
    RefeshAll();
}

void ChannelBoxAnimationLayerArea::RefeshAll() {
    // Reset before RefreshTop, which draws the toggle from it. The rows come before the left
    // column because its buttons are enabled by the curData that RefreshRight settles.
    isMultiSelect = false;
    RefreshRight();
    RefreshTop();
    RefreshLeft();
}

void ChannelBoxAnimationLayerArea::SendLayer(const pb::AnimationLayerOperation& operation) const {
    ChannelBoxAreaBase::Send(pb::Command::AnimationLayerOperation, operation);
}

void ChannelBoxAnimationLayerArea::RefreshSoon() {
    // The timer can fire after the area is gone, so the handler holds a Ref and tests it.
    GlobalTimeCom::RunOnce(std::string(kRefreshTimer), GlobalTimeCom::TimerMinInterval_ms,
                           [area = Ref<ChannelBoxAnimationLayerArea>(this)] {
                               if (area) area->RefreshRight();
                           });
}

void ChannelBoxAnimationLayerArea::RefreshWeightSoon() {
    GlobalTimeCom::RunOnce(std::string(kWeightTimer), GlobalTimeCom::TimerMinInterval_ms,
                           [area = Ref<ChannelBoxAnimationLayerArea>(this)] {
                               if (area) area->UpdateData();
                           });
}

// ---- Top row and left column

void ChannelBoxAnimationLayerArea::RefreshTop() {
    if (!topGroup) return;
    const ButtonParams area[] = {
        Button("动画层", ButtonType::SingleButton, ButtonState::Enable, nullptr, UIEvent::CHANNEL_BOX_CHANGE_AREA.text,
               std::string("动画层")),
        Button("多选", ButtonType::SingleToggle, isMultiSelect ? ButtonState::Selected : ButtonState::UnSelected,
               &ButtonDefines::mainUIToggleColor, outsideKey, std::string("多选")),
    };
    const Ref<BaseButtonCombine> widgets[] = {ManyButton::Create(area, 1), TextField::Create(resouceName)};
    topGroup->RefeshButtons(widgets);
}

void ChannelBoxAnimationLayerArea::RefreshLeft() {
    if (!leftGroup) return;
    const ButtonViews* look = &ButtonDefines::mainUIToggleColor;
    // The label doubles as the parameter that OnOutsideBtnClick compares and as the ID that
    // RefreshLeftButtons looks up. "新建" gets no ID, since it stays enabled without a current
    // layer.
    const auto button = [&](std::string_view label, bool withID = true) {
        return Button(std::string(label), ButtonType::SingleButton, ButtonState::Enable, look, outsideKey,
                      std::string(label), withID ? std::string(label) : std::string());
    };
    const ButtonParams create[] = {button("新建", false)};
    // A column rises from its first record: the weight comes first so that it ends at the bottom.
    const ButtonParams weight[] = {
        Button("100", ButtonType::ValueButton, ButtonState::Input, look, valueKey, std::string("权重"), "权重"),
        button("上一Key"),
        button("当前Key"),
        button("下一Key"),
    };
    const ButtonParams layers[] = {button("合并"), button("复制"), button("删除")};
    leftWidgets_ = {
        ManyButton::Create(create, 0),
        GroupButtonVert::Create("动画权重", weight),
        ManyButton::Create(layers, 0, {}, {}, false),
    };
    const std::vector<Ref<BaseButtonCombine>> widgets(leftWidgets_.begin(), leftWidgets_.end());
    leftGroup->RefeshButtons(widgets);
    // Each run is placed by the middle of its first cell and rises from there.
    constexpr float W = ButtonDefines::buttionWidth;
    constexpr float S = ButtonDefines::buttionSpace;
    StackColumn({{W / 2, W / 2}, {4 * (W + S) + W / 2, W / 2}, {2 * (W + S) + W / 2, W / 2}});
    // The new widgets are built as usable; this disables the layer buttons if there's no current
    // layer and otherwise puts the real weight in place of the "100".
    RefreshLeftButtons();
}

void ChannelBoxAnimationLayerArea::RefreshLeftButtons() {
    for (const std::string_view id : kLayerButtons) {
        ButtonParams state;
        state.beginState = curData ? ButtonState::Enable : ButtonState::Disable;
        if (id == "权重" && curData) state.name = "100";
        for (const Ref<ButtonListCombine>& widget : leftWidgets_) {
            if (widget) widget->RefeshButtonByID(std::string(id), state);
        }
    }
    UpdateData();
}

// ---- Rows

void ChannelBoxAnimationLayerArea::RefreshRight() {
    const Ref<ObjSelectCom> selection = World::Com<ObjSelectCom>();
    const Shared<ObjTranInfo> first =
        selection && !selection->selectTranList.empty() ? selection->selectTranList.front() : nullptr;
    // Without a usable object the rows are hidden, not destroyed, and Resize still runs: it clears
    // curData and sets the shared choice back to the base layer.
    if (!first || !first->archiveBase) {
        for (const Ref<AnimationLayerButton>& row : buttons) row->GetObject().SetActive(false);
        curObjIndex = -1;
        Resize();
        return;
    }
    curObjIndex = first->archiveBase->index;
    const std::vector<pb::AnimationLayerData> layers =
        World::Com<AnimationCom>()->GetLayerData(curObjIndex).value_or(std::vector<pb::AnimationLayerData>{});
    // Rows are a pool matched by position, not by layer. With three rows and five layers, three
    // are refilled and two created; if the next object has two layers, two are refilled and the
    // other three hidden by the loop below.
    for (size_t i = 0; i < layers.size(); ++i) {
        if (i < buttons.size()) {
            buttons[i]->GetObject().SetActive(true);
            buttons[i]->RefreshData(layers[i]);
        } else {
            const Ref<AnimationLayerButton> row = AnimationLayerButton::Create(content->GetTransform(), layers[i]);
            // Placed like every channel box row, from the list's top left.
            RectTransform& rect = *row->GetComponent<RectTransform>();
            rect.SetAnchors({0, 1});
            rect.SetPivot({0, 0});
            buttons.push_back(row);
        }
    }
    for (size_t i = layers.size(); i < buttons.size(); ++i) buttons[i]->GetObject().SetActive(false);
    Resize();
}

// Rebuilds the choice from the rows that are showing, so that curData, the highlights and
// editingLayers agree with each other. Layers that have no row any more drop out of the shared
// list.
void ChannelBoxAnimationLayerArea::Resize() {
    curData.reset();
    std::erase_if(buttons, [](const Ref<AnimationLayerButton>& row) { return !row; });
    // Highest layer index first, so the base layer comes last. Hidden rows keep their old data and
    // are sorted too, which is why the loop below skips them.
    std::ranges::stable_sort(buttons, std::greater{},
                             [](const Ref<AnimationLayerButton>& row) { return row->curData.index(); });
    std::vector<int>& editing = EditingLayers();
    // Collected apart, because editing is still being searched in the loop. With rows 3, 2, 1, 0
    // and editing {1, 3}, noted becomes {3, 1} and curData ends as layer 1, the same layer as
    // editing.back() afterwards.
    std::vector<int> noted;
    std::vector<Ref<RectTransform>> shown;
    for (const Ref<AnimationLayerButton>& row : buttons) {
        if (!row->GetObject().IsActive()) continue;
        const int layer = row->curData.index();
        if (Contains(editing, layer)) {
            noted.push_back(layer);
            row->Select();
            curData = row->curData;
        } else {
            row->UnSelect();
        }
        shown.push_back(row->GetComponent<RectTransform>());
    }
    PlaceRows(shown, true);
    // Keys always go somewhere: with none of the chosen layers shown, into the base layer.
    editing = noted.empty() ? std::vector<int>{0} : noted;
    if (noted.empty()) {
        if (const Ref<AnimationLayerButton> base = curObjIndex >= 0 ? RowOf(0) : nullptr) {
            base->Select();
            curData = base->curData;
        }
    }
}

// Hidden rows are passed over because they can still carry the index of a layer shown before.
Ref<AnimationLayerButton> ChannelBoxAnimationLayerArea::RowOf(int layer) const {
    for (const Ref<AnimationLayerButton>& row : buttons) {
        if (row && row->GetObject().IsActive() && row->curData.index() == layer) return row;
    }
    return nullptr;
}

// ---- The weight

std::vector<int> ChannelBoxAnimationLayerArea::WeightFrames() const {
    std::vector<int> frames;
    if (!curData) return frames;
    for (const auto& entry : curData->weights()) frames.push_back(entry.key());
    // Weights stand in the order they were added, so a key set at frame 5 after one at 20 comes
    // second; the search for neighbouring keys needs them rising.
    std::ranges::sort(frames);
    return frames;
}

void ChannelBoxAnimationLayerArea::UpdateData() {
    if (!curData || curObjIndex < 0) return;
    const int frame = AnimModel::Instance().TimeLine_Frame;
    // The weight is AnimationCom's value at this frame, while the key's look comes from curData's
    // own list: with keys at 10 and 20, frame 10 gets the current-key look, frame 15 the has-key
    // look, and an empty list the not-key look.
    const int weight = World::Com<AnimationCom>()->GetLayerWeight(curObjIndex, curData->index(), frame);
    const std::vector<int> frames = WeightFrames();
    const ButtonViews* look = frames.empty()            ? &ButtonDefines::buttonViewNotKey
                              : Contains(frames, frame) ? &ButtonDefines::buttonViewCurKey
                                                        : &ButtonDefines::buttonViewHasKey;
    ButtonParams shown;
    shown.name = std::to_string(weight);
    ButtonParams key;
    key.buttonViews = look;
    for (const Ref<ButtonListCombine>& widget : leftWidgets_) {
        if (!widget) continue;
        widget->RefeshButtonByID("权重", shown);
        widget->RefeshButtonByID("当前Key", key);
    }
    // Pressing "当前Key" without typing a value then keys the weight that is shown. A typed value
    // not yet keyed is replaced here.
    curValue = weight;
}

void ChannelBoxAnimationLayerArea::OnValueChange(int value, const std::any&) {
    // Held until "当前Key" sends it; typing alone sends no message.
    if (curObjIndex >= 0) curValue = value;
}

// ---- Choosing layers

void ChannelBoxAnimationLayerArea::OnSelect(const pb::AnimationLayerData& record) {
    if (curObjIndex < 0) return;
    std::vector<int>& editing = EditingLayers();
    const int layer = record.index();
    // In single mode a click on another layer replaces the choice, and a click on a chosen one
    // takes it away.
    if (!isMultiSelect) {
        if (!Contains(editing, layer)) {
            for (const Ref<AnimationLayerButton>& row : buttons) {
                if (row && row->curData.index() != layer) row->UnSelect();
            }
            editing = {layer};
            curData = record;
        } else {
            std::erase(editing, layer);
            curData.reset();
        }
    } else if (!Contains(editing, layer)) {
        editing.push_back(layer);
        curData = record;
    } else {
        std::erase(editing, layer);
        curData.reset();
        // When a layer leaves a multiple choice, the last one remaining becomes current: from {0,
        // 2, 4}, a click on 4 leaves {0, 2} and curData as layer 2. If that row isn't shown,
        // curData stays empty.
        if (!editing.empty()) {
            if (const Ref<AnimationLayerButton> row = RowOf(editing.back())) curData = row->curData;
        }
    }
    // An empty choice isn't kept: Resize puts the base layer back. It has to run before
    // RefreshLeftButtons, which reads curData.
    if (editing.empty()) Resize();
    RefreshLeftButtons();
    EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
}

// ---- Buttons

void ChannelBoxAnimationLayerArea::OnOutsideBtnClick(bool isOn, const std::any& parameter) {
    const std::string label = StringParameter(parameter);
    // The order of the checks matters: the mode switch works with no object, "新建" needs an object
    // but no layer, and the rest need both.
    if (label == "多选") return SwitchSelectMode(isOn);
    if (curObjIndex < 0) return;
    LayerOperation operation;
    operation.set_objindex(curObjIndex);
    if (label == "新建") {
        operation.set_opertype(LayerOperation::Create);
        SendLayer(operation);
        return RefreshSoon();
    }
    if (!curData) return;
    operation.set_layerindex(curData->index());
    if (label == "删除" || label == "复制") {
        operation.set_opertype(label == "删除" ? LayerOperation::Delete : LayerOperation::Copy);
        SendLayer(operation);
        RefreshSoon();
    } else if (label == "合并") {
        operation.set_opertype(LayerOperation::Combine);
        for (const int layer : EditingLayers()) operation.add_operlayers(layer);
        SendLayer(operation);
        RefreshSoon();
    } else if (label == "当前Key") {
        operation.set_opertype(LayerOperation::SetWeight);
        operation.set_operint(curValue);
        SendLayer(operation);
        const int frame = AnimModel::Instance().TimeLine_Frame;
        // curData is a copy, so the new key is entered here too; UpdateData would otherwise still
        // draw the look from the old keys. A frame has one entry: at frame 12 with curValue 60, an
        // existing key 12 becomes 60, else {12, 60} is added.
        auto& weights = *curData->mutable_weights();
        const auto at = std::ranges::find_if(weights, [frame](const auto& entry) { return entry.key() == frame; });
        if (at != weights.end()) {
            at->set_value(curValue);
        } else {
            auto& entry = *curData->add_weights();
            entry.set_key(frame);
            entry.set_value(curValue);
        }
        RefreshWeightSoon();
    } else if (label == "上一Key" || label == "下一Key") {
        const int frame = AnimModel::Instance().TimeLine_Frame;
        const std::vector<int> frames = WeightFrames();
        // Optional rather than a special number, so that frame 0 can be a target. With keys 5, 10
        // and 20 at frame 10, the previous is 5, the last key below it, and the next is 20. Beyond
        // the first or last key nothing is posted.
        std::optional<int> target;
        if (label == "上一Key") {
            for (const int key : frames) {
                if (key < frame) target = key;
            }
        } else {
            for (const int key : frames) {
                if (key > frame) {
                    target = key;
                    break;
                }
            }
        }
        if (target) EventManager::Post(UIEvent::TIME_LINE_PANEL_UPDATE, *target);
    }
}

// ---- Row edits

void ChannelBoxAnimationLayerArea::OnActiveBtnClick(const pb::AnimationLayerData& record) {
    if (curObjIndex < 0) return;
    LayerOperation operation;
    operation.set_objindex(curObjIndex);
    operation.set_layerindex(record.index());
    operation.set_opertype(LayerOperation::SetActive);
    // The record's flag is the state to set; it's sent as it stands, not inverted.
    operation.set_operbool(record.isactive());
    SendLayer(operation);
}

void ChannelBoxAnimationLayerArea::OnLock(const pb::AnimationLayerData& record) {
    if (curObjIndex < 0) return;
    LayerOperation operation;
    operation.set_objindex(curObjIndex);
    operation.set_layerindex(record.index());
    operation.set_opertype(LayerOperation::SetIsLock);
    operation.set_operbool(record.islock());
    SendLayer(operation);
}

void ChannelBoxAnimationLayerArea::OnColorChange(const pb::AnimationLayerData& record) {
    if (curObjIndex < 0) return;
    LayerOperation operation;
    operation.set_objindex(curObjIndex);
    operation.set_layerindex(record.index());
    operation.set_opertype(LayerOperation::SetColor);
    *operation.mutable_opercolor() = record.color();
    SendLayer(operation);
}

// The row may still show the refused text, so it's refilled from AnimationCom's data, to which the
// refused name was never sent.
void ChannelBoxAnimationLayerArea::RestoreName(int layer) {
    const auto layers = World::Com<AnimationCom>()->GetLayerData(curObjIndex);
    const Ref<AnimationLayerButton> row = RowOf(layer);
    if (!layers || !row) return;
    for (const pb::AnimationLayerData& data : *layers) {
        if (data.index() == layer) row->RefreshData(data);
    }
}

// A layer's name is only shown, so any text is kept as it is; only an empty or an overlong one is refused.
void ChannelBoxAnimationLayerArea::OnNameChange(const pb::AnimationLayerData& record) {
    if (curObjIndex < 0) return;
    // Trimmed before both checks, so blanks alone count as empty and " Arm " is sent as "Arm".
    const std::string name(Trim(record.name()));
    if (name.empty()) {
        EventManager::Tips("图层名称不能为空");
        return RestoreName(record.index());
    }
    // Counts code points, not bytes: "图层" is 2 here but 6 bytes in UTF-8. A name of exactly
    // kLongestName passes.
    if (ToCodePoints(name).size() > kLongestName) {
        EventManager::Tips(fmt::format("图层名称最多{}个字", kLongestName));
        return RestoreName(record.index());
    }
    LayerOperation operation;
    operation.set_objindex(curObjIndex);
    operation.set_layerindex(record.index());
    operation.set_opertype(LayerOperation::SetName);
    operation.set_operstr(name);
    SendLayer(operation);
}

}  // namespace KuvoLab
