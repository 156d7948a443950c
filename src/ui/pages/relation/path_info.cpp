// The path binding page: the selected object rides a motion path, at a position along it and with a weight, facing
// along it by one of its axes.

#include "animation/keys/anim_com.h"
#include "common/timers/global_time_com.h"
#include "common/utils/names.h"
#include "core/bus/protocal_tools.h"
#include "core/world/go_entity.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "scene/archive/archive_base.h"
#include "scene/paths/archive_path.h"
#include "scene/paths/path_com.h"
#include "ui/pages/relation/relation_pages.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/composites/text_widgets.h"
#include "ui/widgets/style/button_defines.h"

namespace KuvoLab {

using namespace PageRows;
using namespace PageRows::Kinds;
using enum ButtonState;
using Axis = pb::PathAnimData;

namespace {

// The page's main row. The list of paths and the list of axes both open one row further down, so
// opening one replaces the other: with `optIndex()` at 1, this is row 2 and the lists share row 3.
int PathRow() { return BottomMenuRelationInfo::optIndex() + 1; }

// The label doubles as the click parameter by which `OnChangeAxisBtnClick` finds the axis again.
struct AxisChoice {
    const char* label;
    Axis::FollowAxisType axis;
};
// In the order the row shows them.
constexpr AxisChoice kAxes[] = {{"无方向", Axis::NotAxis}, {"X轴", Axis::Right}, {"Y轴", Axis::Up},
                                {"Z轴", Axis::Front},      {"-X轴", Axis::Left}, {"-Y轴", Axis::Down},
                                {"-Z轴", Axis::Back}};

// Gives none when there is no path component or no object, which callers treat the same as an
// object that is not bound.
std::optional<pb::PathAnimData> BindingOf(const Ref<ArchiveBase>& object) {
    const Ref<PathCom> paths = World::Com<PathCom>();
    if (!paths || !object) return std::nullopt;
    return paths->GetBindPath(object->index);
}

}  // namespace

// Path buttons, axis buttons, row buttons and typed values each have their own key, so a path's
// number is never read as a label.
BMRelationPathInfo::BMRelationPathInfo() {
    EventManager::AddEventListener(Clicks(evtKey), this, &BMRelationPathInfo::OnRootBtnClick);
    EventManager::AddEventListener(Clicks(subEvtKey), this, &BMRelationPathInfo::OnSubBtnClick);
    EventManager::AddEventListener(Values(valueKey), this, &BMRelationPathInfo::OnValueChange);
    EventManager::AddEventListener(Clicks(changeEvtKey), this, &BMRelationPathInfo::OnChangeAxisBtnClick);
    EventManager::AddEventListener(Clicks(selectPathKey), this, &BMRelationPathInfo::OnSelectPath);
}

// Besides answering the page's button, this is how the page redraws itself: binding and releasing
// both call it from a timer with `on` set, so it must read everything afresh and keep nothing from
// the last build.
void BMRelationPathInfo::OnRootBtnClick(bool on, const std::any& parameter) {
    TappedFeedback(Text(parameter));
    const int row = PathRow();
    if (!on) return Remove(row);
    const Ref<GoEntity> target = SelectedTargetEntity();
    // The archive is remembered here, and `RecordOrigin` and the binding of a path work on it.
    // With nothing selected it becomes null, and the binding reports that instead.
    curAb = target ? target->GetComponent<ArchiveBase>() : nullptr;
    binData = BindingOf(curAb);

    const ButtonViews* toggleViews = &ButtonDefines::mainUIToggleColor;
    ButtonParams bind = Labelled("指定路径", SingleToggle, UnSelected, subEvtKey, toggleViews);
    bind.refreshID = "路径_指定路径";
    // An object without a binding gets only the button that picks a path; everything below reads
    // `binData` and relies on this return.
    if (!binData) return Refresh(row, Combines{ManyButton::Create(std::vector{bind}, row)});

    ButtonParams release = Labelled("解除", SingleToggle, UnSelected, subEvtKey, toggleViews);
    release.refreshID = "路径_解除";
    // The button reads "开关" but hands over "权重_开关". `OnSubBtnClick` compares the parameter, not
    // the caption, which also keeps the two buttons captioned "key" apart.
    ButtonParams weightOn =
        Button("开关", SingleToggle, OnOff(binData->weightison()), subEvtKey, std::string("权重_开关"), toggleViews);
    weightOn.refreshID = "权重_开关";
    ButtonParams weight = Button(Decimal(binData->weight()), ValueButton, Enable, valueKey, std::string("路径权重"));
    weight.refreshID = "路径权重";
    ButtonParams weightKey = Button("key", SingleButton, Enable, subEvtKey, std::string("路径权重_key"));
    weightKey.refreshID = "路径权重_key";
    ButtonParams position = Button(Decimal(binData->pre()), ValueButton, Enable, valueKey, std::string("路径位置"));
    position.refreshID = "路径位置";
    ButtonParams positionKey = Button("key", SingleButton, Enable, subEvtKey, std::string("路径位置_key"));
    positionKey.refreshID = "路径位置_key";
    ButtonParams change = Labelled("切换对象", SingleToggle, UnSelected, subEvtKey, toggleViews);
    change.refreshID = "路径_切换对象";
    const ButtonParams triple[] = {weightOn, weight, weightKey};
    Refresh(row, Combines{BindingButton::Create(row, bind, release, binData->pathname()),
                          TripleButton::Create("约束权重", row, triple),
                          GroupButton::Create("路径位置", std::vector{position, positionKey}),
                          ManyButton::Create(std::vector{change}, row)});
}

void BMRelationPathInfo::OnSubBtnClick(bool on, const std::any& parameter) {
    TappedFeedback(Text(parameter));
    const Ref<GoEntity> target = SelectedTargetEntity();
    if (!target) return;
    // `SendMsg` sends the whole copy, not just the changed field. Reading it again on each click
    // keeps a stale weight or position from overwriting what has been stored since the row was
    // built.
    binData = BindingOf(target->GetComponent<ArchiveBase>());
    if (!parameter.has_value() || Text(parameter).empty()) return;
    const std::string label = Text(parameter);
    if (label == "指定路径") {
        if (on) OnFindPath();
    } else if (label == "解除") {
        // The release runs whichever way the toggle went, so a second tap on it is not ignored.
        OnUnBindParent();
    } else if (label == "权重_开关") {
        if (!binData) return;
        // The pose is recorded only when the switch goes from off to on. While it is on, the path
        // already moves the object, and recording then would replace the pose to return to. The
        // test has to come before `set_weightison` overwrites the old state.
        if (!binData->weightison() && on) RecordOrigin();
        binData->set_weightison(on);
        SendMsg(pb::OperPath::SetAnimTarget);
    } else if (label == "路径权重_key") {
        KeyPath(true);
    } else if (label == "路径位置_key") {
        KeyPath(false);
    } else if (label == "切换对象") {
        // Switched off, the button folds the axis list away; the axis already chosen stays in
        // force.
        if (!on) return Remove(PathRow() + 1);
        std::vector<ButtonParams> row;
        for (const AxisChoice& choice : kAxes)
            row.push_back(Labelled(choice.label, GroupToggle2, UnSelected, changeEvtKey));
        Refresh(PathRow() + 1, std::move(row));
    }
}

// Keys the value held in the page copy: `weight()` on the `path_weight` channel when `weight` is
// true, otherwise `pre()` on `path_value`. Without a binding there is no value to key, so nothing
// happens.
void BMRelationPathInfo::KeyPath(bool weight) {
    const Ref<GoEntity> target = SelectedTargetEntity();
    if (!target || !binData) return;
    // The path channels take a plain number.
    const std::any values[] = {weight ? binData->weight() : binData->pre()};
    AnimCom::AddExtraKey(0, target->GetTransform(), nullptr,
                         weight ? ANIM_CHANEL::path_weight : ANIM_CHANEL::path_value, values);
    EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
}

// Makes one button for each path in the scene. The caption is the path's name but the parameter is
// its index, so paths with equal names can still be told apart.
void BMRelationPathInfo::OnFindPath() {
    std::vector<ButtonParams> row;
    Ring::Get().Execute<ArchivePath>([&row](ArchivePath& path) {
        row.push_back(
            Button(KuvoStringUtils::GetArchiveNodeName(path), SingleButton, Enable, selectPathKey, path.index));
    });
    Refresh(PathRow() + 1, std::move(row));
}

// The parameter is the path index that `OnFindPath` stored in the button, not a label.
void BMRelationPathInfo::OnSelectPath(bool, const std::any& parameter) {
    OnFind3DTargetToBindParent(Number(parameter));
}

// Changes only the page copy, so a caller has to follow it with `SendMsg` for the pose to be
// stored.
void BMRelationPathInfo::RecordOrigin() {
    if (!curAb || !binData) return;
    *binData->mutable_originpos() = ProtocalTools::Vector3ToStruct(curAb->GetTransform().Position());
    *binData->mutable_originqua() = ProtocalTools::QuaternionToStruct(curAb->GetTransform().Rotation());
}

void BMRelationPathInfo::OnFind3DTargetToBindParent(int pathIndex) {
    // The object may have gone since the page was opened, and the path since the list was built.
    if (!curAb) return Feedback(std::string(kNothingSelected));
    if (!Ring::Get().Find<ArchivePath>(pathIndex)) return Feedback("所选路径已不存在");
    // An existing binding is pointed at the new path and keeps its position and facing axis; only
    // an unbound object starts from a fresh message.
    if (!binData) binData.emplace();
    binData->set_tindex(curAb->index);
    binData->set_pathindex(pathIndex);
    RecordOrigin();
    // Picking a path switches the binding on at full weight, whatever switch and weight an earlier
    // binding had.
    binData->set_weightison(true);
    binData->set_weight(100);
    SendMsg(pb::OperPath::SetAnimTarget);
    // `OnRootBtnClick` reads the binding back from the scene, so the rebuild waits a moment to
    // give the queued command time to run. The release uses the same timer name for the same
    // rebuild.
    GlobalTimeCom::RunOnce(std::string("OnUnBindParent00"), 50,
                           [this] { OnRootBtnClick(true, std::any(std::string("路径"))); });
    Feedback("指定路径成功：" + std::to_string(pathIndex));
    EventManager::Post(UIEvent::OVER_VIEW_REFRESH);
}

// The removal is sent before the copy is dropped, because `SendMsg` takes the path index and the
// binding from `binData` and sends nothing without it.
void BMRelationPathInfo::OnUnBindParent() {
    if (binData) SendMsg(pb::OperPath::RemoveAnimTarget);
    binData.reset();
    GlobalTimeCom::RunOnce(std::string("OnUnBindParent00"), 50,
                           [this] { OnRootBtnClick(true, std::any(std::string("路径"))); });
    // Both buttons are toggles that a tap leaves lit, so they are put out at once rather than when
    // the delayed rebuild comes.
    RefreshById(PathRow(), "路径_指定路径", StateOnly(UnSelected));
    RefreshById(PathRow(), "路径_解除", StateOnly(UnSelected));
    EventManager::Post(UIEvent::OVER_VIEW_REFRESH);
}

void BMRelationPathInfo::OnValueChange(const int& value, const std::any& parameter) {
    if (!SelectedTargetEntity() || !binData) return;
    const std::string label = Text(parameter);
    if (label == "路径位置") {
        binData->set_pre(static_cast<float>(value));
    } else if (label == "路径权重") {
        // A weight that rises from 0 takes hold of the object again, so its pose is recorded
        // first: 0 to 30 records, 30 to 60 does not. The old weight must be read before
        // `set_weight` replaces it.
        if (value != 0 && binData->weight() == 0) RecordOrigin();
        binData->set_weight(static_cast<float>(value));
    } else {
        // A label that names neither value changes nothing, so no command is sent.
        return;
    }
    SendMsg(pb::OperPath::SetAnimTarget);
}

void BMRelationPathInfo::OnChangeAxisBtnClick(bool, const std::any& parameter) {
    const std::string label = Text(parameter);
    TappedFeedback(label);
    if (!binData) return;
    // The label is matched against the same table that built the row, so "-X轴" stores
    // `Axis::Left`. A label not in the table leaves the axis as it was.
    for (const AxisChoice& choice : kAxes) {
        if (label == choice.label) binData->set_axistype(choice.axis);
    }
    SendMsg(pb::OperPath::SetAnimTarget);
}

// Each edit goes out as the complete binding together with its path index, so the copy must be up
// to date before the call. Without a copy nothing is sent.
void BMRelationPathInfo::SendMsg(pb::OperPath::OperType operType) {
    if (!binData) return;
    pb::OperPath operation;
    operation.set_opertype(operType);
    operation.set_index(binData->pathindex());
    *operation.mutable_binddata() = *binData;
    Queue(pb::Command::OperPath, operation);
}

}  // namespace KuvoLab
