/*
 * Shows the animation curves of the chosen objects as a list of rows beside a scrolling plot, and
 * turns the user's choice of keys into commands. A refresh runs in one direction: RefreshData
 * notes which nodes to show, RefreshLeft numbers their rows, and RefreshRight lays out the grid
 * and the points of the shown rows. Rows, points and messages refer to an animation by object
 * number, path and channel, and the node itself is looked up afresh. Edits leave through
 * NativeBridge, and changed tangents come back through UpDateData.
 */
#include "ui/timeline/curve/time_line_curve.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "animation/commands/animation_com.h"
#include "animation/keys/anim_com.h"
#include "common/models/anim_model.h"
#include "core/bus/native_bridge.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/listening.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "messages/Operation.pb.h"
#include "platform/base/text.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/scroll_view.h"
#include "platform/io/preferences.h"
#include "scene/archive/archive_base.h"
#include "ui/editor_keys.h"
#include "ui/panels/floating_panel.h"
#include "ui/timeline/curve/curve_drawer.h"
#include "ui/timeline/curve/curve_widgets.h"
#include "ui/timeline/time_line.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/rows/button_group.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace KuvoLab {

// Lives on between commands: a copy or cut of points fills operDic, a paste reads it without
// emptying it and so can be repeated, and the other commands clear it once sent.
struct TimeLineCurve::Buffers {
    /// The copy buffer, by channel, in the order the channels were first met.
    std::vector<std::pair<std::string, pb::AnimationKeyOperation>> operDic;
    // Rebuilt from operDic by each CopyBuffer call, so that a plain list can be handed out by
    // reference.
    std::vector<pb::AnimationKeyOperation> copies;
};

namespace {

constexpr int kRows = 100;  // Grid rows run from −kRows to kRows.

int FrameNow() { return AnimModel::Instance().TimeLine_Frame; }
int BeginFrame() { return AnimModel::Instance().animBeginFrame; }
int EndFrame() { return AnimModel::Instance().animEndFrame; }

/// Text of a float as a person reads it: no trailing zeros.
std::string FloatText(float value) {
    // For a finite value the four decimals guarantee a point in the text, so the trimming of zeros
    // stops there: 100 goes from "100.0000" to "100." to "100", and 0.5 becomes "0.5".
    std::string text = fmt::format("{:.4f}", value);
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    // A tiny negative value such as -0.00001 is printed as "-0.0000", which the trimming leaves as
    // "-0".
    return text == "-0" ? "0" : text;
}

}  // namespace

// The same string is a channel row's savedName, a point's eventParms and the key into
// curveElementDic, so that rows and points are matched by plain comparison. Object 3, path "Arm"
// and channel "x" give "3%%Arm%%x", which ShowOrHideElements splits again at "%%".
std::string TimeLineCurve::ChannelKey(int index, std::string_view path, std::string_view channel) {
    return fmt::format("{}%%{}%%{}", index, path, channel);
}

Ref<TimeLineCurve> TimeLineCurve::Create(Ref<Transform> parent) {
    const Ref<TimeLineCurve> curve = CreateFloatingPanel<TimeLineCurve>(templatePath, std::move(parent));
    curve->GetObject().SetActive(false);
    return curve;
}

void TimeLineCurve::OnCreate() {
    buffers_ = std::make_shared<Buffers>();
    const Ref<Transform> self(GetTransform());
    if (const Ref<Transform> bar = self->Find("bottomBtns")) {
        bottomBtns = ButtonGroup::Create(bar, std::span<const ButtonParams>(), 0);
        bottomBtns->GetRect().Stretch();
    }
    if (const Ref<Transform> bar = self->Find("bottomBtns2")) {
        bottomBtns2 = ButtonGroup::Create(bar, std::span<const ButtonParams>(), 0);
        bottomBtns2->GetRect().Stretch();
    }
    // Thrown before Listen, so that a panel with an incomplete template has registered nothing and
    // OnDestroy, seeing listening_ unset, returns at once. RefreshRight and ResizeRight use these
    // parts without testing them again.
    if (!rightArea || !leftArea || !center || !scrollRect || !drawer || !pointsArea || !bottomBtns || !bottomBtns2) {
        throw Error("The template {} lacks a part of the curve editor", templatePath);
    }
    Listen(true);
    listening_ = true;
    const Ref<TimeLineCurve> self2(*this);
    scrollRect->changed.Add([self2](Vec2 position) {
        if (self2) self2->OnBeginDrag(position);
    });

    // One pair of handles serves all points: ShowHandlesOn moves it to the point in question, and
    // CreateElements hides it before it discards the point it stands on.
    controller = TimeLineCurveController::Create(Ref<Transform>(rightArea->GetTransform()), controllerDragKey);
    controller->Hide();
    drawer->SetData(curveElementDic);
    // The value between two neighbouring grid rows. YFromValue and GetScaleRatio divide by it, so
    // it must not be 0.
    ystep = 1;
    // The rows are made once, 201 of them with row 0 in the middle; a refresh only moves and
    // relabels them.
    for (int i = -kRows; i <= kRows; ++i)
        curveRow[i] = TimeLineCurveRow::Create(Ref<Transform>(rightArea->GetTransform()));
    isShowFullBody = platform::Preferences::GetInt(fullBodyPreference, 0) == 1;
}

void TimeLineCurve::OnDestroy() {
    if (!listening_) return;
    Listen(false);
    if (controller) Discard(controller->GetObject());
}

// Registers or removes the same list of handlers depending on the flag, so an event added here is
// also dropped in OnDestroy.
void TimeLineCurve::Listen(bool on) {
    EventManager::Listen(on, EventKey<bool, std::any>{eventKey}, this, &TimeLineCurve::OnBtnClick);
    EventManager::Listen(on, EventKey<std::string, std::any>{inputKey}, this, &TimeLineCurve::OnInputChanged);
    EventManager::Listen(on, EventKey<int, std::any>{valueKey}, this, &TimeLineCurve::OnValueChanged);
    EventManager::Listen(on, EventKey<int>{childKey}, this, &TimeLineCurve::OnChildClick);
    EventManager::Listen(on, EventKey<Ref<TimeLineCurveElement>>{elementSelectKey}, this,
                         &TimeLineCurve::OnElementClick);
    EventManager::Listen(on, EventKey<>{elementDragKey}, this, &TimeLineCurve::OnElementDrag);
    EventManager::Listen(on, EventKey<std::string, float>{controllerDragKey}, this, &TimeLineCurve::OnControllerDrag);
    EventManager::Listen(on, UIEvent::TIME_LINE_CURVE_ADD_UNDO, this, &TimeLineCurve::SaveUndo);
    EventManager::Listen(on, UIEvent::TIME_LINE_CURVE_UPDATE_DATA, this, &TimeLineCurve::UpDateData);
}

// Brings back the panel with the plot as it was: RefreshRight does nothing while the panel is
// hidden, so changes made meanwhile need a Refresh after this call.
void TimeLineCurve::Show() {
    GetObject().SetActive(true);
    RefreshBottom();
}

void TimeLineCurve::Hide() { GetObject().SetActive(false); }

// Also false when a parent of the panel is inactive.
bool TimeLineCurve::IsShowing() const { return GetObject().IsActiveInHierarchy(); }

void TimeLineCurve::Resize(float, float) {
    // On a panel wider than the editor the list, the plot and the tool bars reach out to the panel's sides. The plot's
    // playhead stays in the middle, under the ruler's, and its content grows with its window, so that a scroll
    // position is the same frame in both.
    const Ref<RectTransform> own = GetComponent<RectTransform>();
    // The arguments of Resize are ignored; the measures come from the parent's rectangle. Widths
    // are worked out from originwidth rather than added to the present ones, so repeated calls do
    // not pile up.
    const Ref<RectTransform> area = own ? own->Parent() : nullptr;
    if (area && leftArea && leftArea->Parent() && rightMain) {
        // Half of the surplus goes to each side: a parent 1600 wide around an editor of 1200 gives
        // 200. A narrower parent gives 0, which restores the original layout.
        const float extra = std::max(0.0f, (area->Size().x - own->Size().x) / 2);
        const Ref<RectTransform> list = leftArea->Parent();
        list->SetAnchoredPosition({-extra, list->AnchoredPosition().y});
        // The list starts further left by `extra`, so its width takes that on top of the plot's
        // left offset.
        list->SetSize(0, rightMain->OffsetMin().x + extra);
        rightMain->SetSize(0, originwidth + extra);
        for (const Ref<ButtonGroup>& bar : {bottomBtns, bottomBtns2}) {
            const Ref<RectTransform> holder = bar ? bar->GetRect().Parent() : nullptr;
            if (!holder) continue;
            holder->SetOffsets({-extra, holder->OffsetMin().y}, {extra, holder->OffsetMax().y});
        }
        // Both need the new widths set above: ResizeLeft reads leftArea's and ResizeRight reads
        // rightMain's through PlotWidth.
        ResizeLeft();
        ResizeRight();
    }
    RefreshBottom();
}

// Never less than originwidth, which also stands in when there is no rightMain.
float TimeLineCurve::PlotWidth() const { return rightMain ? std::max(rightMain->Size().x, originwidth) : originwidth; }

float TimeLineCurve::GetScaleRatio() const { return frameSpaceY / ystep / TimeLine::FrameSpace(); }

// The returned reference stays the same list, whose contents the next call replaces; a caller that
// needs them longer must copy them.
const std::vector<pb::AnimationKeyOperation>& TimeLineCurve::CopyBuffer() const {
    buffers_->copies.clear();
    for (const auto& [key, operation] : buffers_->operDic) buffers_->copies.push_back(operation);
    return buffers_->copies;
}

// ---- Mapping between the plot, frames and values

float TimeLineCurve::ColumnX(float frame) const {
    // The first frame sits at offsetX. With a range from 10, an offset of 100 and frames 20 apart,
    // frame 12 is at 140.
    return offsetX + TimeLine::FrameSpace() * (frame - static_cast<float>(BeginFrame()));
}

// The inverse of ColumnX, rounded to the nearest frame: in the same layout x = 149 is 2.45 frames
// in and gives frame 12. The result is not limited to the frame range.
int TimeLineCurve::FrameFromX(float x) const {
    return static_cast<int>(std::nearbyint((x - offsetX) / TimeLine::FrameSpace())) + BeginFrame();
}

// These two are inverses: with a step of 0.5 and rows 40 apart, the value 3 lies at 240, and 240
// reads back as 3. Both depend on frameSpaceY, which ResizeRight sets.
float TimeLineCurve::ValueFromY(float y) const { return y * ystep / frameSpaceY; }
float TimeLineCurve::YFromValue(float value) const { return value / ystep * frameSpaceY; }

void TimeLineCurve::PlacePoint(TimeLineCurveElement& point) const {
    point.SetPosition({ColumnX(static_cast<float>(point.frame)), YFromValue(point.value)});
}

// ---- Nodes

Kuvo3::AnimationNode* TimeLineCurve::FindNode(const NodeKey& key) const {
    // The result points into the layer's node_dict, so callers fetch it anew instead of storing
    // it. It is null when the object, its animation component, the layer or the node is gone, and
    // each caller must test for that.
    const Ref<ArchiveBase> object = Ring::Get().Find<ArchiveBase>(key.index);
    if (!object) return nullptr;
    const Ref<AnimCom> animation = object->GetComponentInChildren<AnimCom>(Inactive::Include);
    if (!animation) return nullptr;
    AnimCom& component = *animation;
    const auto layer = component.animationLayers.find(key.layer);
    if (layer == component.animationLayers.end()) return nullptr;
    NodeMap& dict = layer->second.node_dict;
    // The target is a direct lookup. The scan by path below serves a key without a target, or one
    // whose target is no longer in the map; the first node with that path wins.
    if (key.target) {
        if (auto found = dict.find(key.target); found != dict.end()) return &found.value();
    }
    for (auto entry = dict.begin(); entry != dict.end(); ++entry) {
        if (entry.value().relative_path == key.path) return &entry.value();
    }
    return nullptr;
}

// Points into `nodes`, so the result holds only until RefreshData clears that list.
const TimeLineCurve::NodeKey* TimeLineCurve::FindNodeKey(int index, std::string_view path) const {
    const auto found =
        std::ranges::find_if(nodes, [&](const NodeKey& key) { return key.index == index && key.path == path; });
    return found == nodes.end() ? nullptr : &*found;
}

// Null for a number without a row, which includes the -1 that currentSelect holds when nothing is
// selected.
Ref<TimeLineButton> TimeLineCurve::Row(int rowKey) const {
    const auto found = leftButtonDic.find(rowKey);
    return found == leftButtonDic.end() ? Ref<TimeLineButton>() : found->second;
}

// ---- Refresh cycle

void TimeLineCurve::Refresh(bool isRefreshLeft) {
    // The order matters: the rows are built from `nodes`, and the plot is drawn from the rows and
    // from the multi-select mode that RefreshLeft decides.
    RefreshData();
    if (isRefreshLeft) RefreshLeft();
    RefreshRight();
    RefreshBottom();
    if (isMultiSelect) {
        // Numbers without a row go first, since the next line uses each row untested.
        std::erase_if(multiSelects, [&](int key) { return !Row(key); });
        for (const int key : multiSelects) Row(key)->OnSelected();
        return;
    }
    // The selection is kept by row number, not by name, so after a change of the list the same
    // number may stand for another channel. If that row is missing or inactive, row 0 takes over,
    // and failing that nothing is selected.
    if (const Ref<TimeLineButton> row = Row(currentSelect); row && row->GetObject().IsActive()) {
        row->OnSelected();
    } else if (const Ref<TimeLineButton> first = Row(0); first && first->GetObject().IsActive()) {
        first->OnSelected();
        currentSelect = 0;
    } else {
        currentSelect = -1;
        return;
    }
    // RefreshRight drew the keys of the row selected before; the selection may have changed just
    // above, so they are shown once more for the present one.
    ShowOrHideElements(currentSelect, true);
}

void TimeLineCurve::RefreshData() {
    const Ref<AnimationCom> service = World::Com<AnimationCom>();
    // Cleared before the service is tested, so that without a service the editor shows an empty
    // list rather than old nodes.
    nodes.clear();
    if (!service) return;
    // The rows name no layer: the base layer is the one that the rows and the key tools mean. A node is known by the
    // layer it sits in, which after a copy or a merge of layers is not always the one it was made in.
    constexpr int kBaseLayer = 0;
    const std::vector<AnimationNode*> found =
        service->isAll ? service->GetAllAnimationNodes(kBaseLayer) : service->GetSelectedAnimationNodes(kBaseLayer);
    for (const AnimationNode* node : found) {
        if (node) nodes.push_back({node->index, kBaseLayer, node->relative_path, node->target});
    }
}

void TimeLineCurve::RefreshLeft() {
    multiSelects.clear();
    const Ref<ObjSelectCom> selection = ObjSelectCom::Get();
    bool fullBody = false;
    // Full-body mode needs the preference and exactly one selected item, which must be the root
    // transform of an actor and not a target of the model gizmo. All object rows then count as
    // selected together.
    if (selection && selection->selectTranList.size() == 1 && isShowFullBody) {
        const Shared<ObjTranInfo>& only = selection->selectTranList.front();
        const Ref<ModelSublineCom> gizmo = ModelSublineCom::Get();
        fullBody = only && only->transform && only->archiveBase &&
                   only->transform.Get() == &only->archiveBase->GetTransform() && only->objType == ObjType::Actor &&
                   !(gizmo && gizmo->IsTargetObj(only->transform));
    }
    isMultiSelect = fullBody;

    int k = 0;
    // Fills row k, reusing the widget that already has this number or making one. The selection
    // look is cleared either way, since a reused row may have been selected in its former role;
    // Refresh marks the selected ones afterwards.
    const auto place = [&](const std::string& name, bool group, Ref<Transform> target) -> TimeLineButton& {
        Ref<TimeLineButton>& row = leftButtonDic[k];
        if (row) {
            row->Init(k, name, childKey, group, target);
        } else {
            row = TimeLineButton::Create(Ref<Transform>(leftArea->GetTransform()), k, name, childKey, group, target);
        }
        row->OnUnSelected();
        return *row;
    };
    for (const NodeKey& key : nodes) {
        const AnimationNode* node = FindNode(key);
        if (!node) continue;
        if (fullBody) multiSelects.push_back(k);
        TimeLineButton& objectRow = place(fmt::format("{}%%{}", key.index, key.path), true, key.target);
        objectRow.isLock = false;
        objectRow.isShow = true;
        objectRow.col = 0;
        // rowOperations copies this into the command's channel, so "ALL" is what an object row
        // sends in place of a channel name.
        objectRow.channel = "ALL";
        objectRow.path = key.path;
        objectRow.objIndex = key.index;
        // Rows are numbered without gaps, each object followed by its channels: an object with
        // three curves takes 0 to 3 and the next object starts at 4. ShowOrHideChilds relies on
        // this order.
        ++k;
        for (auto curve = node->curves.begin(); curve != node->curves.end(); ++curve) {
            TimeLineButton& row = place(ChannelKey(key.index, key.path, curve.key()), false, nullptr);
            row.isLock = false;
            row.isShow = true;
            row.channel = curve.key();
            row.objIndex = key.index;
            row.path = key.path;
            row.col = 1;
            ++k;
        }
    }
    // Rows beyond the list are kept for later, hidden; those in it were switched on as they were filled.
    for (auto row = leftButtonDic.lower_bound(k); row != leftButtonDic.end(); ++row) {
        if (row->second && row->second->GetObject().IsActive()) row->second->GetObject().SetActive(false);
    }
    ResizeLeft();
}

void TimeLineCurve::ResizeLeft() {
    // Stacks the active rows downwards and skips the inactive ones, so that a collapsed object
    // leaves no gap. With rows 40 high the first lies at -40 and the second at -80.
    float y = 0;
    int active = 0;
    for (const auto& [key, row] : leftButtonDic) {
        if (!row || !row->GetObject().IsActive()) continue;
        y -= rowHeight;
        ++active;
        const Ref<RectTransform> rect = row->GetComponent<RectTransform>();
        rect->SetAnchors({0, 1});
        // With an area 300 wide, an indent of 20 and a left margin of 5, an object row starts at 5
        // and is 290 wide, and a channel row starts at 25 and is 270 wide; both end at 295.
        const float x = static_cast<float>(row->col) * rowIndent + rowLeft;
        rect->SetAnchoredPosition({x, y});
        // A deeper row is narrower, so that every row ends at the column's edge.
        rect->SetSize(0, std::max(leftArea->Size().x - x - rowLeft, rowHeight));
    }
    leftArea->SetSize(1, rowHeight * static_cast<float>(active));
}

void TimeLineCurve::RefreshRight() {
    if (!IsShowing()) return;
    // The key selection does not survive a refresh of the plot: the marks, the handles and
    // curElement are all dropped before points are reassigned or discarded.
    for (const Ref<TimeLineCurveElement>& point : multiSelectElements) {
        if (point) point->OnUnselected();
    }
    multiSelectElements.clear();
    controller->Hide();
    if (curElement) curElement->OnUnselected();
    curElement = nullptr;

    // Columns are pooled: those of frames that are still in range keep their place, the rest are reused.
    std::vector<Ref<TimeLineCurveCol>> spare;
    for (auto& [frame, column] : curveCol) {
        if (column) spare.push_back(column);
    }
    curveCol.clear();
    // Spare columns are handed out from the back, so a column may get a different frame than
    // before; ResizeRight sets its place and label afterwards. An end before the beginning gives
    // no columns at all.
    for (int f = BeginFrame(); f <= EndFrame(); ++f) {
        if (!spare.empty()) {
            curveCol[f] = spare.back();
            spare.pop_back();
        } else {
            curveCol[f] = TimeLineCurveCol::Create(Ref<Transform>(rightArea->GetTransform()));
        }
    }
    // What is left when the range has shrunk: going from 48 frames to 24 discards 24 columns.
    for (const Ref<TimeLineCurveCol>& column : spare) Discard(column->GetObject());
    // Every key is hidden, then those of the shown rows come back. Only the flag goes at first: switching thousands
    // of objects off and on again costs more than the whole refresh, so only those still hidden at the end go off.
    for (auto& [key, points] : curveElementDic) {
        for (const Ref<TimeLineCurveElement>& point : points) {
            if (point) point->isShow = false;
        }
    }
    ResizeRight();
    for (auto& [key, points] : curveElementDic) {
        for (const Ref<TimeLineCurveElement>& point : points) {
            if (point && !point->isShow && point->GetObject().IsActive()) point->SetIsShow(false);
        }
    }
}

void TimeLineCurve::ResizeRight() {
    const Vec2 origin = center->AnchoredPosition();
    // Set first, because the placing of points and GetScaleRatio read it further down.
    frameSpaceY = TimeLine::frameWidth * static_cast<float>(scaleY);
    const float space = TimeLine::FrameSpace();
    // Counts the gaps, one fewer than the columns: 25 columns have 24. The inner maximum keeps the
    // unsigned size from wrapping round when there are none.
    const float columns = static_cast<float>(std::max<size_t>(curveCol.size(), 1) - 1);
    const float rows = static_cast<float>(curveRow.size() - 1);
    // The content is wider than the plot's window by exactly the span from first to last frame, so
    // a scroll position from 0 to 1 runs from the first frame to the last. With frames 20 apart
    // over 0 to 24 that span is 480, and frame 6 lies at 0.25, which is 120.
    rightArea->SetSizeDelta({space * columns + PlotWidth(), frameSpaceY * rows});
    const float height = frameSpaceY * rows;
    // Fewer labels when zoomed out: a scale of 5 labels the frames divisible by 15, and from 19
    // upwards every frame has one.
    const int every = std::max(20 - TimeLine::scaleX(), 1);
    for (const auto& [f, column] : curveCol) {
        const Ref<RectTransform> rect = column->rect;
        rect->SetAnchoredPosition({origin.x + space * static_cast<float>(f - BeginFrame()), origin.y});
        rect->SetSizeDelta({rect->SizeDelta().x, height});
        column->SetText(std::to_string(f), 0, 0, 32, TimeLine::scaleX() >= 20 || f % every == 0);
    }
    for (const auto& [i, row] : curveRow) {
        const Ref<RectTransform> rect = row->rect;
        rect->SetAnchoredPosition({origin.x, frameSpaceY * static_cast<float>(i)});
        rect->SetSizeDelta({space * columns, rect->SizeDelta().y});
        row->SetText(FloatText(ystep * static_cast<float>(i)), 0, 0, 32, true);
    }
    // The grid lines stay below the curves and the keys.
    drawer->GetTransform().SetAsLastSibling();
    // Comes after the drawer's call, so that the points lie above the curves.
    pointsArea->GetTransform().SetAsLastSibling();
    beginX = ColumnX(static_cast<float>(BeginFrame()));
    endX = ColumnX(static_cast<float>(EndFrame()));
    beginY = -50 * frameSpaceY;
    endY = 50 * frameSpaceY;
    if (isMultiSelect) {
        for (const int key : std::vector<int>(multiSelects)) ShowOrHideElements(key, true);
    } else {
        ShowOrHideElements(currentSelect, true);
    }
    // Must follow the calls above: ShowOrHideElements hides the handles each time, and
    // CreateElements may have discarded the selected point and cleared curElement.
    if (!multiSelectElements.empty() && multiSelectElements.front()) {
        ShowHandlesOn(*multiSelectElements.front());
    } else if (curElement) {
        ShowHandlesOn(*curElement);
    }
    // The plot keeps the current frame under the playhead whatever its new width.
    if (const int range = EndFrame() - BeginFrame(); FrameNow() >= BeginFrame() && FrameNow() <= EndFrame()) {
        // A range of a single frame has nothing to scroll and would divide by zero, hence the 0.
        scrollRect->SetNormalizedPosition(
            0, range == 0 ? 0.0f : static_cast<float>(FrameNow() - BeginFrame()) / static_cast<float>(range));
    }
    UpdateTextPos();
}

void TimeLineCurve::ShowHandlesOn(const TimeLineCurveElement& point) {
    // Tangents are stored as value per second, so dividing by the frame rate gives value per frame
    // and the ratio makes it a screen slope. A tangent of 24 at 24 frames per second with a ratio
    // of 4 gives a slope of 4.
    const float ratio = GetScaleRatio();
    controller->Show(Ref<Transform>(point.GetTransform()), point.outTangent * ratio / point.frameRate,
                     point.inTangent * ratio / point.frameRate);
}

void TimeLineCurve::ShowOrHideElements(int rowKey, bool isShow) {
    const Ref<TimeLineButton> row = Row(rowKey);
    if (!row) return;
    // Kept on the row as well as on the points, because rowOperations leaves out rows that are not
    // shown.
    row->isShow = isShow;
    // Two parts name an object row, which stands for all curves of its node; three parts name a
    // single channel.
    const std::vector<std::string> parts = Split(row->savedName, "%%");
    if (parts.size() == 2) {
        for (const NodeKey& key : nodes) {
            if (std::to_string(key.index) != parts[0] || key.path != parts[1]) continue;
            const AnimationNode* node = FindNode(key);
            if (!node) continue;
            // The names are gathered first, so that no iterator into the node's curves is held
            // while CreateElements looks up the node again.
            std::vector<std::string> channels;
            for (auto curve = node->curves.begin(); curve != node->curves.end(); ++curve)
                channels.push_back(curve.key());
            for (const std::string& channel : channels) CreateElements(key.index, key.path, channel, isShow);
        }
        // The closing "%%" keeps similar names apart: "1%%Arm%%" matches the channels of "Arm" but
        // not those of "1%%Arm2".
        const std::string prefix = row->savedName + "%%";
        for (const auto& [key, other] : leftButtonDic) {
            if (other && other->savedName.starts_with(prefix)) other->isShow = isShow;
        }
    } else if (parts.size() == 3) {
        if (const std::optional<int> index = platform::TryParse<int>(parts[0])) {
            CreateElements(*index, parts[1], parts[2], isShow);
        } else {
            LogError("The curve row \"{}\" names no object by its number", row->savedName);
        }
    }
    // Redraws the curves once all points are updated. The handles are hidden here, so a caller
    // that wants them to stay must call ShowHandlesOn afterwards.
    drawer->UpdateData(GetScaleRatio());
    controller->Hide();
}

void TimeLineCurve::CreateElements(int index, const std::string& path, const std::string& channelName, bool isShow) {
    if (nodes.empty()) return;
    const NodeKey* nodeKey = FindNodeKey(index, path);
    AnimationNode* node = nodeKey ? FindNode(*nodeKey) : nullptr;
    if (!node) return;
    const AnimationCurveData* curve = node->GetCurveData(channelName);
    if (!curve) return;
    const std::string key = ChannelKey(index, path, channelName);
    std::vector<Ref<TimeLineCurveElement>>& list = curveElementDic[key];
    // Dead references have to go before the loop, which pairs the n-th key with the n-th entry.
    std::erase_if(list, [](const Ref<TimeLineCurveElement>& point) { return !point; });
    std::set<const TimeLineCurveElement*> spare;
    for (const Ref<TimeLineCurveElement>& point : list) spare.insert(point.Get());
    // The clip's rate takes precedence; the curve's own is the fallback. ShowHandlesOn divides by
    // it, so it must not be 0.
    const float frameRate = node->clip ? node->clip->frameRate : curve->frameRate;

    // Points are reused by position, not by frame: with three points and four keys the first three
    // are refilled and a fourth is made, and with two keys the third point stays in `spare` and is
    // discarded below.
    size_t n = 0;
    for (const auto& [frame, keyframe] : curve->keyMap) {
        const bool inRange = BeginFrame() <= frame && frame <= EndFrame();
        Ref<TimeLineCurveElement> point;
        if (n < list.size()) {
            point = list[n];
            spare.erase(point.Get());
        } else {
            // No point is made for a key outside the frame range. One already in the list is
            // filled all the same and then switched off below.
            if (!inRange) continue;
            point = TimeLineCurveElement::Create(Ref<Transform>(pointsArea->GetTransform()), elementSelectKey,
                                                 elementDragKey, key);
            list.push_back(point);
        }
        point->channel = channelName;
        point->frame = frame;
        point->value = keyframe.value();
        point->path = path;
        point->objIndex = index;
        point->layer = nodeKey->layer;
        point->outTangent = keyframe.outtangant();
        point->inTangent = keyframe.intangent();
        point->tangentMode = static_cast<int>(keyframe.tangentmode());
        point->frameRate = frameRate;
        point->SetIsShow(isShow);
        if (inRange) {
            PlacePoint(*point);
        } else {
            // Comes after SetIsShow, so that a key out of range ends up inactive even if its row
            // is shown.
            point->GetObject().SetActive(false);
        }
        ++n;
    }
    std::erase_if(list, [&](const Ref<TimeLineCurveElement>& point) {
        if (!spare.contains(point.Get())) return false;
        // References to the point are dropped before it is discarded, so that neither the
        // selection nor the handles keep a dead point.
        if (point == curElement) curElement = nullptr;
        std::erase(multiSelectElements, point);
        // The handles may stand on this key: they outlive it.
        if (controller && controller->GetTransform().Parent() == Ref<Transform>(point->GetTransform()))
            controller->Hide();
        Discard(point->GetObject());
        return true;
    });
    // The selected key moves last, so that it stays on top of its neighbours where their hit areas overlap.
    if (curElement) curElement->GetTransform().SetAsLastSibling();
}

// ---- Row clicks

void TimeLineCurve::OnChildClick(int rowKey) {
    const Ref<TimeLineButton> row = Row(rowKey);
    if (!row) return;
    // The first click on an object row selects it, and further ones fold or unfold its channels. A
    // selected channel row is deselected by another click in multi-select mode; in single mode it
    // stays selected.
    if (row->isSelected) {
        if (row->isGroup) {
            if (row->isExtended) {
                row->OnStore();
                ShowOrHideChilds(rowKey, false);
            } else {
                row->OnExtend();
                ShowOrHideChilds(rowKey, true);
            }
        } else if (isMultiSelect) {
            row->OnUnSelected();
            currentSelect = -1;
            std::erase(multiSelects, rowKey);
            ShowOrHideElements(rowKey, false);
        }
    } else {
        if (!isMultiSelect) {
            // The old row's keys are hidden before the new row's are shown. If the old row is an
            // object and the new one is a channel of it, the reverse order would hide the new keys
            // again.
            if (const Ref<TimeLineButton> previous = Row(currentSelect)) {
                previous->OnUnSelected();
                ShowOrHideElements(currentSelect, false);
            }
        }
        row->OnSelected();
        currentSelect = rowKey;
        if (isMultiSelect) multiSelects.push_back(rowKey);
        ShowOrHideElements(rowKey, true);
    }
    RefreshBottom();
}

void TimeLineCurve::ShowOrHideChilds(int rowKey, bool isShow) {
    const Ref<TimeLineButton> clicked = Row(rowKey);
    if (!clicked) return;
    std::vector<Ref<TimeLineButton>> ordered;
    for (const auto& [key, row] : leftButtonDic) {
        if (row) ordered.push_back(row);
    }
    // A row's children are the rows that follow it with a larger col. With the levels 0, 1, 1, 0,
    // 1 a click on the first row affects the next two and stops at the fourth.
    std::ranges::stable_sort(ordered, {}, [](const Ref<TimeLineButton>& row) { return row->index; });
    // `clicked` comes from the same map as the list, so the search finds it and stepping past it
    // is valid.
    auto at = std::ranges::find(ordered, clicked);
    for (++at; at != ordered.end() && (*at)->col > clicked->col; ++at) {
        TimeLineButton& row = **at;
        // Has to be read before the next line switches the row off.
        if (!isShow) row.isActive = row.GetObject().IsActive();
        row.GetObject().SetActive(isShow);
        // Direct children come back unconditionally; deeper ones return to the state noted when
        // they were collapsed.
        if (isShow && row.col > clicked->col + 1) row.GetObject().SetActive(row.isActive);
    }
    // Inactive rows take up no height, so the list is stacked anew.
    ResizeLeft();
}

// ---- Key taps

void TimeLineCurve::OnElementClick(Ref<TimeLineCurveElement> point) {
    if (!point) return;
    // Finds the channel row of a point; null when the list has no row for that channel, in which
    // case only the point changes its look.
    const auto rowOf = [&](const TimeLineCurveElement& element) -> Ref<TimeLineButton> {
        for (const auto& [key, row] : leftButtonDic) {
            if (row && row->savedName == element.eventParms) return row;
        }
        return nullptr;
    };
    if (isMultiSelectElements) {
        for (const Ref<TimeLineCurveElement>& selected : multiSelectElements) {
            if (!selected) continue;
            selected->OnUnselected();
            if (const Ref<TimeLineButton> row = rowOf(*selected)) row->OnElementUnSelect();
        }
        multiSelectElements.clear();
        isMultiSelectElements = false;
    }
    if (curElement) {
        curElement->OnUnselected();
        if (const Ref<TimeLineButton> row = rowOf(*curElement)) row->OnElementUnSelect();
        // A tap on the selected key deselects it. The point and its row were reset just above, so
        // only the handles and curElement remain to be cleared.
        if (curElement == point) {
            controller->Hide();
            curElement = nullptr;
            return;
        }
    }
    curElement = point;
    point->OnSelected();
    point->GetTransform().SetAsLastSibling();
    ShowHandlesOn(*point);
    RefreshValueField(point->value);
    oldValue = point->value;
    if (const Ref<TimeLineButton> row = rowOf(*point)) row->OnElementSelect();
}

void TimeLineCurve::RefreshValueField(float value) {
    curValue = value;
    valueEditSaved_ = false;
    if (!valueBtn) return;
    ButtonParams parms;
    parms.name = FloatText(value);
    valueBtn->RefeshButtonByID("数值", parms);
}

void TimeLineCurve::UpDateData(const pb::AnimationCurveOperationCallBack& callback) {
    const auto found = curveElementDic.find(ChannelKey(callback.index(), callback.path(), callback.channel()));
    if (found != curveElementDic.end()) {
        for (const Ref<TimeLineCurveElement>& point : found->second) {
            if (!point) continue;
            // Only the tangents are taken over, matched by frame; a frame without a point is
            // passed over, and no point is moved or made.
            for (const auto& entry : callback.updateframes()) {
                if (entry.key() != point->frame) continue;
                point->outTangent = entry.value().outtangant();
                point->inTangent = entry.value().intangent();
            }
        }
        drawer->UpdateData(GetScaleRatio());
    }
    if (curElement) ShowHandlesOn(*curElement);
}

// ---- Following the current frame

void TimeLineCurve::MoveToFrame(int frame) {
    // A frame outside the range leaves the scroll position, the label and lastFrame as they are.
    // In a range of 10 to 50, frame 20 scrolls to 0.25.
    if (frame < BeginFrame() || frame > EndFrame()) return;
    const int range = EndFrame() - BeginFrame();
    scrollRect->SetNormalizedPosition(
        0, range == 0 ? 0.0f : static_cast<float>(frame - BeginFrame()) / static_cast<float>(range));
    ButtonParams parms;
    parms.name = fmt::format("{}/{}/{}", frame, BeginFrame(), EndFrame());
    bottomBtns->RefeshButtonByID("时间", parms);
    // Takes the model's current frame, which need not be the frame passed in.
    lastFrame = FrameNow();
    UpdateTextPos();
}

void TimeLineCurve::MovetoProgress(float progress) {
    // The position is passed on unchecked, and the label shows the model's frame rather than one
    // worked out from the progress.
    scrollRect->SetNormalizedPosition(0, progress);
    ButtonParams parms;
    parms.name = fmt::format("{}/{}/{}", FrameNow(), BeginFrame(), EndFrame());
    bottomBtns->RefeshButtonByID("时间", parms);
    lastFrame = FrameNow();
    UpdateTextPos();
}

void TimeLineCurve::UpdateTextPos() {
    const Vec2 position = scrollRect->NormalizedPosition();
    const float width = rightArea->Size().x, height = rightArea->Size().y;
    // The share of the scroll range that the margin before the first column takes up. With content
    // 1480 wide, a plot of 1000 and an offset of 48 it is 0.1: a scroll of 0.35 puts the row
    // labels at 0.25, and one below 0.1 holds them at 0.
    const float h = width > PlotWidth() ? offsetX / (width - PlotWidth()) : 0;
    for (const auto& [i, row] : curveRow) row->SetText2(position.x > h ? position.x - h : 0);
    const float v = position.y;
    const float window = rightMain ? rightMain->Size().y : originHeight;
    // The lower edge of the visible part as a share of the height, counted from the middle. With a
    // height of 2000 and a window of 500, a scroll of 0 gives -0.5 and a scroll of 1 gives 0.25.
    const float across = height > 0 ? v - 0.5f - v * window / height : 0;
    for (const auto& [f, column] : curveCol) column->SetText2(across);
}

void TimeLineCurve::ScaleX() {
    if (scaleXBtn) {
        ButtonParams parms;
        parms.name = fmt::format("{}/1/100", TimeLine::scaleX());
        scaleXBtn->RefeshButtonByID("竖轴缩放", parms);
    }
    // Reads the scale and frame spacing from TimeLine, so these must be changed before ScaleX is
    // called.
    ResizeRight();
}

// ---- Key operations of the panel's key tools

bool TimeLineCurve::HasSelect() const {
    if (!IsShowing()) return false;
    if (curElement || !multiSelectElements.empty()) return true;
    const Ref<TimeLineButton> row = Row(currentSelect);
    // The map is keyed by channel, so a selected object row alone does not count. A channel counts
    // once CreateElements has entered it, even if its list is empty.
    return row && curveElementDic.contains(row->savedName);
}

std::vector<Ref<TimeLineCurveElement>> TimeLineCurve::SelectedPoints() const {
    std::vector<Ref<TimeLineCurveElement>> points;
    for (const Ref<TimeLineCurveElement>& point : multiSelectElements) {
        if (point) points.push_back(point);
    }
    // The current point may also be in the multiple selection; it is added once, so that a command
    // does not act on it twice.
    if (curElement && std::ranges::find(points, curElement) == points.end()) points.push_back(curElement);
    return points;
}

void TimeLineCurve::SendSelectedKeyInfo(int operType) {
    using Op = pb::AnimationKeyOperation;
    // The number is cast to the enum before sending, so values outside it are dropped here.
    if (operType < 0 || operType > Op::PLATEAU) return;
    const Ref<AnimationCom> service = World::Com<AnimationCom>();
    const std::vector<int> editingLayers = service ? service->editingLayers : std::vector<int>{0};
    std::vector<Op> operations;
    std::vector<int> candidates = multiSelects;
    candidates.push_back(currentSelect);
    // Builds one command per usable row, passing over locked and hidden ones. A number without a
    // row makes it return false, and the caller then sends nothing at all; that is also what
    // happens when nothing is selected.
    const auto rowOperations = [&](int layer, bool wholeRange) -> bool {
        for (const int key : candidates) {
            const Ref<TimeLineButton> row = Row(key);
            if (!row) return false;
            if (row->isLock || !row->isShow) continue;
            Op& operation = operations.emplace_back();
            operation.set_index(row->objIndex);
            operation.set_path(row->path);
            operation.set_channel(row->channel);
            operation.set_layerindex(layer);
            // An Add leaves both frames unset; the other types get the current frame or the whole
            // range.
            if (operType != Op::Add) {
                operation.set_beginframe(wholeRange ? BeginFrame() : FrameNow());
                operation.set_endframe(wholeRange ? EndFrame() : FrameNow());
            }
        }
        return true;
    };

    if (operType == Op::Add) {
        // A new key goes into every layer being edited, as the panel's own key tool does.
        for (const int layer : editingLayers) {
            if (!rowOperations(layer, false)) return;
        }
    } else if (operType == Op::Paste) {
        for (const auto& [key, copied] : buffers_->operDic) {
            Op operation = copied;
            // Centred on the frame, an odd span a frame early: the range keeps its length, or it would be rescaled.
            const int span = operation.endframe() - operation.beginframe();
            // Keys copied from 10 to 15 and pasted at frame 30 go to 28 to 33; a single key lands
            // on frame 30 itself. The result is not held within the frame range.
            operation.set_beginframe(FrameNow() - span / 2);
            operation.set_endframe(FrameNow() - span / 2 + span);
            operations.push_back(operation);
        }
    } else {
        buffers_->operDic.clear();
        const bool perKey = operType == Op::Delete || operType > Op::Delete;
        // Each point acts in its own layer, the one that is shown. A copy or cut spans the selected keys of a
        // channel, since a paste puts back a span; a delete or a tangent mode acts on each selected key alone, never
        // on the unselected keys between them.
        for (const Ref<TimeLineCurveElement>& point : SelectedPoints()) {
            if (!point->isShow || point->isLock) continue;
            // Points with the same text share one command. Selected keys at 5, 12 and 8 of a
            // channel become one copy from 5 to 12, whereas a delete adds the frame to the text
            // and so yields three commands.
            const std::string group = fmt::format("{}{}{}{}", point->objIndex, point->path, point->channel,
                                                  perKey ? "%%" + std::to_string(point->frame) : std::string());
            auto entry = std::ranges::find(buffers_->operDic, group, &std::pair<std::string, Op>::first);
            if (entry == buffers_->operDic.end()) {
                Op operation;
                operation.set_index(point->objIndex);
                operation.set_path(point->path);
                operation.set_channel(point->channel);
                operation.set_beginframe(point->frame);
                operation.set_endframe(point->frame);
                operation.set_layerindex(point->layer);
                buffers_->operDic.emplace_back(group, operation);
            } else if (point->frame < entry->second.beginframe()) {
                entry->second.set_beginframe(point->frame);
            } else if (point->frame > entry->second.endframe()) {
                entry->second.set_endframe(point->frame);
            }
        }
        for (const auto& [key, operation] : buffers_->operDic) operations.push_back(operation);
        if (operations.empty()) {
            const NodeKey* shown = nodes.empty() ? nullptr : &nodes.front();
            // With no usable point selected the command falls back on the selected rows: a tangent
            // mode then covers the whole range, while a copy, cut or delete takes the current
            // frame alone.
            if (!rowOperations(shown ? shown->layer : 0, operType > Op::Delete)) return;
        }
    }
    if (operations.empty()) return;
    if (operType != Op::Copy) {
        // The service's step holds the layer of the command that asks for it. Keys of several objects or layers
        // get one step of them all here, so that one undo puts back the whole batch.
        std::vector<std::pair<int, int>> layers;
        for (const Op& operation : operations) {
            const std::pair key{operation.index(), operation.layerindex()};
            if (std::ranges::find(layers, key) == layers.end()) layers.push_back(key);
        }
        // Settled before the first command goes out. Two keys on one layer of one object give a
        // single pair, and the first command asks for the undo step; keys of objects 3 and 4 give
        // two pairs for SaveUndoOf, and if that fails the first command asks after all.
        if (layers.size() == 1 || !SaveUndoOf(layers)) operations.front().set_neettosaveundo(true);
    }
    for (Op& operation : operations) {
        operation.set_type(static_cast<Op::Opertype>(operType));
        NativeBridge::RecvProtocal(ProtocalTools::PackCmd(pb::Command::AnimationKeyOperation, operation));
    }
    // A cut or copy stays available for pasting, and a paste for pasting again.
    if (operType != Op::Copy && operType != Op::Cut && operType != Op::Paste) buffers_->operDic.clear();
}

}  // namespace KuvoLab
