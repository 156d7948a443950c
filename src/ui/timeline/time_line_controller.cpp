/*
 * Drives the frame ruler: it lays out one tick per frame, marks the frames that hold keys, and
 * turns touches into scrubs, range drags and zoom steps. `timeLineElements` holds the ticks by
 * frame and `keyDic` the marked ones among them, from which key steps and cut marks work. Tick and
 * arrow positions come from `TickX`, with `FrameAt` as its inverse; both depend on the zoom and
 * the first frame, so a change of either calls for `Resize`. `Init` must come before `Refresh`, as
 * new ticks take the event key. Steps, scrubs and pinches are posted as events, while playback is
 * started and paused here directly.
 */
#include "ui/timeline/time_line_controller.h"

#include <algorithm>
#include <cmath>

#include "animation/commands/animation_com.h"
#include "animation/commands/kuvo_play_utils.h"
#include "animation/curves/anim_event.h"
#include "animation/recording/record_com.h"
#include "animation/timeline/time_line_com.h"
#include "common/models/anim_model.h"
#include "common/timers/global_time_com.h"
#include "common/utils/ui_metrics.h"
#include "core/bus/native_bridge.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "platform/assets/resources.h"
#include "platform/base/engine_local.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/scroll_view.h"
#include "platform/canvas/text.h"
#include "platform/input/input.h"
#include "scene/archive/archive_base.h"
#include "ui/editor_keys.h"
#include "ui/timeline/time_line.h"
#include "ui/views/left_bar.h"
#include "viewport/bones/opt_model_ik_com.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace KuvoLab {

namespace {

AnimModel& Model() { return AnimModel::Instance(); }

// Bone handles and the gizmo go away together while frames run by, during a scrub or playback, and
// come back afterwards. Either may not exist and is then passed over.
void ShowEditingAids(bool show) {
    if (const Ref<OptModelIkCom> handles = OptModelIkCom::Get()) handles->SetActive(show);
    if (const Ref<ModelSublineCom> gizmo = ModelSublineCom::Get()) gizmo->SetIsRenderObject(show);
}

// Changes x alone, so the height at which the template placed the part survives.
void SetX(RectTransform& rect, float x) {
    const Vec2 at = rect.AnchoredPosition();
    rect.SetAnchoredPosition({x, at.y});
}

/// Lays out "first – second" from the edge where `first` stands, outwards: `side` is 1 from the left edge, −1 from the
/// right one. The dash keeps its slot 40 units from the first number while that number leaves room for it, and has
/// the same space on both sides.
void PlaceRange(const Ref<Text>& first, const Ref<Text>& dash, const Ref<Text>& second, float side) {
    constexpr float kSlot = 40, kLeast = 6;
    if (!first || !dash || !second) return;
    const float firstWidth = first->PreferredSize(0).value_or(0);
    // A first number 25 wide leaves a space of 15, so the dash stands at 40. One 38 wide would
    // leave 2, so the least space of 6 applies and the dash moves out to 44. The second number
    // then follows the dash at that same space.
    const float space = std::max(kLeast, kSlot - firstWidth);
    const float dashAt = first->GetComponent<RectTransform>()->AnchoredPosition().x + side * (firstWidth + space);
    SetX(*dash->GetComponent<RectTransform>(), dashAt);
    SetX(*second->GetComponent<RectTransform>(), dashAt + side * (dash->PreferredSize(0).value_or(0) + space));
}

/// Whether `object` is `part` or lies inside it.
bool Within(const Ref<SceneObject>& object, const Ref<RectTransform>& part) {
    if (!object || !part) return false;
    // Climbs from the object itself to the root, so pressing a picture nested in an arrow counts
    // as pressing the arrow.
    for (Ref<Transform> at = &object->GetTransform(); at; at = at->Parent()) {
        if (at == Ref<Transform>(&part->GetTransform())) return true;
    }
    return false;
}

}  // namespace

// ---- Ticks

Ref<TimeLineElement> TimeLineElement::Create(Ref<Transform> parent, ElementType type, const std::string& eventKey,
                                             int frame) {
    // Makes a tick under `parent` and shows just the line that fits its type. A template without
    // the component is an error at once, as no tick could work without it.
    const Ref<SceneObject> object = Resources::Instantiate(templatePath, std::move(parent));
    const Ref<TimeLineElement> tick = object->GetComponent<TimeLineElement>();
    if (!tick) throw Error("The template {} carries no TimeLineElement", templatePath);
    tick->eventKey = eventKey;
    tick->eventParms = frame;
    tick->elementType = type;
    tick->rect = object->GetComponent<RectTransform>();
    // Indexed by the type's number, so the order here must stay that of `ElementType`.
    const Ref<SceneObject> lines[] = {tick->longLine, tick->mediumLine, tick->shortLine};
    for (int i = 0; i < 3; ++i) {
        if (lines[i]) lines[i]->SetActive(i == static_cast<int>(type));
    }
    if (const Ref<SceneObject> shown = lines[static_cast<int>(type)]) {
        // The picture of the visible line is what key marks recolour, and its template colour is
        // kept for taking the mark off again. Without a picture `bg` stays empty, and the marking
        // methods do nothing.
        tick->bg = shown->GetComponent<Picture>();
        if (tick->bg) tick->originColor = tick->bg->color;
    }
    // A medium tick carries its frame's number.
    if (const Ref<Transform> label = object->GetTransform().Find("label")) {
        label->GetObject().SetActive(type != ElementType::Short);
        if (const Ref<Text> text = label->GetObject().GetComponent<Text>()) text->SetText(std::to_string(frame));
    }
    object->name = std::to_string(frame);
    return tick;
}

// Sets the whole colour, alpha included, so marking a frame again also replaces the dimming that
// `OnCut` left.
void TimeLineElement::AddKey() {
    if (bg) bg->color = keyColor;
}
void TimeLineElement::DeleteKey() {
    if (bg) bg->color = originColor;
}
// Touches only the alpha, so a dimmed tick still counts as a key in `IsKey`.
void TimeLineElement::OnCut() {
    if (bg) bg->color.a = 0.2f;
}
void TimeLineElement::OnUnCut() {
    if (bg) bg->color.a = 1;
}
// The colour is the tick's only record of being a key. Alpha is left out because `OnCut` changes
// it; the template's colour must therefore differ from `keyColor` in red or green.
bool TimeLineElement::IsKey() const { return bg && bg->color.r == keyColor.r && bg->color.g == keyColor.g; }

// ---- The ruler

int& TimeLineController::frameRate() { return Model().animPlayFrameRate; }

// Counts the pointers pressed at this moment. Scrubs and range drags run while the count is
// exactly one, so a second finger ends them just as lifting the first does.
int PointersDown() {
    return static_cast<int>(
        std::ranges::count_if(Input::Pointers(), [](const Touch& touch) { return touch.IsDown(); }));
}

// True while something else poses the scene frame by frame. A service that does not exist counts
// as idle. Starting playback, scrubbing and the typed frame jump all ask this first.
bool TimelineBusy() {
    const Ref<TimeLineCom> timeline = TimeLineCom::Get();
    const Ref<AnimationCom> animation = AnimationCom::Get();
    const Ref<RecordCom> preview = RecordCom::Get();
    return (timeline && timeline->IsBaking()) || (animation && animation->isRecording) ||
           (preview && preview->isRecording);
}

// With the range starting at 10 and zoom 2, a frame takes 5.42 units, so frame 15 stands at 27.1.
// The first frame is always at 0, whatever its number.
float TimeLineController::TickX(int frame) {
    return TimeLine::FrameSpace() * static_cast<float>(frame - TimeLine::beginFrame());
}

// Rounds to the nearest tick: in a range starting at 10 at zoom 2, x = 30 is 5.54 frames along and
// gives frame 16. Nothing is clamped, so an x left of the first tick gives a frame before the
// range, which `SnapRange` corrects.
int TimeLineController::FrameAt(float x) {
    return static_cast<int>(std::nearbyint(x / TimeLine::FrameSpace())) + TimeLine::beginFrame();
}

void TimeLineController::Init(std::string key) {
    eventKey = std::move(key);
    // Crossed on purpose of being empty: first at the end and last at the beginning hold no key
    // until `UpdateElements` reads the real ones.
    firstFrame = TimeLine::endFrame();
    lastFrame = TimeLine::beginFrame();
    if (scrollRect) {
        // The ruler follows the frame exactly: no glide after a drag and no give at the ends.
        scrollRect->inertia = false;
        scrollRect->edges = ScrollView::Edges::Hard;
        scrollRect->vertical = false;
    }
    if (curframeText) curframeText->SetText(std::to_string(TimeLine::curFrame()));
    SwitchSelectMode(false);
    SwitchMultiSelectMode(0);
}

void TimeLineController::OnDestroy() {
    // Ends both touch routines, so that neither resumes on a ruler that is gone.
    dragCor.Stop();
    uiScaleCor.Stop();
}

void TimeLineController::Refresh() {
    // Brings labels and ticks in line with the range in the model. Ticks come before `Resize`,
    // since the strip's width is worked out from their number.
    const int begin = TimeLine::beginFrame(), end = TimeLine::endFrame();
    if (leftTime1) leftTime1->SetText(std::to_string(begin));
    if (leftTime2) leftTime2->SetText(std::to_string(end));
    if (rightTime1) rightTime1->SetText(std::to_string(TimeLine::playFrame()));
    if (rightTime2) rightTime2->SetText(std::to_string(TimeLine::stopFrame()));
    PlaceRangeTexts();
    // Ticks outside the range go first, so that a changed range keeps the ticks it shares with the old one.
    for (auto it = timeLineElements.begin(); it != timeLineElements.end();) {
        if (it->first < begin || it->first > end) {
            // `keyDic` refers to the same ticks, so the entry goes too; otherwise a key step could
            // lead to a frame outside the range.
            keyDic.erase(it->first);
            if (it->second) it->second->GetObject().Destroy();
            it = timeLineElements.erase(it);
        } else {
            ++it;
        }
    }
    // Makes only what is missing: growing from 0–120 to 0–150 creates the 30 ticks from 121 to
    // 150. New ticks carry no key mark until `UpdateElements` runs.
    for (int frame = begin; frame <= end; ++frame) {
        if (timeLineElements.contains(frame)) continue;
        // Frames divisible by ten get the numbered tick, counted from zero and not from the
        // range's start: a range from 5 shows 10, 20 and so on.
        const auto type = frame % 10 == 0 ? TimeLineElement::ElementType::Medium : TimeLineElement::ElementType::Short;
        timeLineElements[frame] = TimeLineElement::Create(&frames->GetTransform(), type, eventKey, frame);
    }
    Resize();
}

void TimeLineController::Resize() {
    // The visible width is the strip's margin: half of it lies on each side of the first and the last tick.
    if (const Ref<RectTransform> viewport = GetObject().GetComponent<RectTransform>()) beginPosX = viewport->Size().x;
    for (const auto& [frame, tick] : timeLineElements) {
        if (tick && tick->rect) SetX(*tick->rect, TickX(frame));
    }
    // The strip is as long as the way from the first to the last tick plus the visible width. With
    // 121 ticks at zoom 1 and 1000 visible, that is 325.2 + 1000, so scrolling covers exactly
    // 325.2 and its progress maps straight to frames. With no ticks the `max` prevents a negative
    // length.
    const float count = static_cast<float>(timeLineElements.size());
    if (mainArea) {
        mainArea->SetSizeDelta(
            {TimeLine::FrameSpace() * std::max(count - 1, 0.0f) + beginPosX, mainArea->SizeDelta().y});
    }
    if (frames) SetX(*frames, beginPosX / 2);
    UpdateClipYellowLine();
    // The arrows are placed again from their frames, not their old positions, because the same
    // frame has another x after a zoom.
    if (isMultiSelect) PlaceArrows(TickX(leftFrame), TickX(rightFrame), (TickX(leftFrame) + TickX(rightFrame)) / 2);
    UpdateMultiSelect();
}

void TimeLineController::UpdateMultiSelect() {
    Model().TimeLine_range = {TimeLine::beginFrame(), TimeLine::endFrame()};
}

void TimeLineController::UpdateElements() {
    // Takes off the old marks first, through `keyDic`, and then marks what the layers being edited
    // hold now. Without this pass deleted keys would keep their colour.
    for (const auto& [frame, tick] : keyDic) {
        if (tick) tick->DeleteKey();
    }
    keyDic.clear();
    AnimationCom& animation = *AnimationCom::Get();
    const KeyNames none;
    const KeyNames& names = showKeyNames() ? *showKeyNames() : none;
    // The copy keeps the loop independent of later changes to `editingLayers`. With `isAll` set a
    // layer gives all its clips, otherwise those of the selection, narrowed by the key names.
    for (const int layer : std::vector<int>(animation.editingLayers)) {
        const std::vector<AnimationClipInfo> infos =
            animation.isAll ? animation.GetAllAnimationInfo(layer) : animation.GetSelectedAnimationInfos(layer, names);
        for (const AnimationClipInfo& info : infos) {
            // A clip without keys is passed over whole, so it does not set the total time either.
            if (info.frameList.empty()) continue;
            for (const int frame : info.frameList) {
                // Keys outside the ruler's range have no tick and are left out of `keyDic`;
                // stepping from key to key therefore stays inside the range.
                const auto tick = timeLineElements.find(frame);
                if (tick == timeLineElements.end() || !tick->second) continue;
                tick->second->AddKey();
                keyDic[frame] = tick->second;
            }
            SetTotalTime(info.total_time);
        }
    }
    // The map is ordered by frame, so its two ends are the first and last key. With no keys both
    // are 0.
    firstFrame = keyDic.empty() ? 0 : keyDic.begin()->first;
    lastFrame = keyDic.empty() ? 0 : keyDic.rbegin()->first;
    UpdateClipYellowLine();
}

// The argument is not read: the number comes from the model, which the caller must have written
// first. A moved end changes which ticks exist, hence the full `Refresh`.
void TimeLineController::SetBeginFrame(int /*frame*/) {
    if (leftTime1) leftTime1->SetText(std::to_string(TimeLine::beginFrame()));
    Refresh();
}

void TimeLineController::SetEndFrame(int /*frame*/) {
    if (leftTime2) leftTime2->SetText(std::to_string(TimeLine::endFrame()));
    Refresh();
}

// The play range is only shown as text, so no tick changes. The texts are placed again because a
// number's width can change, as from 99 to 100.
void TimeLineController::SetPlayFrame(int /*frame*/) {
    if (rightTime1) rightTime1->SetText(std::to_string(TimeLine::playFrame()));
    PlaceRangeTexts();
}

void TimeLineController::SetStopFrame(int /*frame*/) {
    if (rightTime2) rightTime2->SetText(std::to_string(TimeLine::stopFrame()));
    PlaceRangeTexts();
}

void TimeLineController::PlaceRangeTexts() {
    PlaceRange(leftTime1, rangeDash, leftTime2, 1);
    // On the right the stop frame stands at the edge, and the play start before the dash.
    PlaceRange(rightTime2, playDash, rightTime1, -1);
}

void TimeLineController::MoveToFrame(int frame) {
    const int begin = TimeLine::beginFrame(), end = TimeLine::endFrame();
    // A frame outside the range leaves the ruler entirely untouched.
    if (frame < begin || frame > end) return;
    // A range of one frame has nowhere to scroll: its only frame is at the start.
    const float progress = end > begin ? static_cast<float>(frame - begin) / static_cast<float>(end - begin) : 0;
    // Frame 30 in a range of 0 to 120 gives a progress of 0.25.
    MovetoProgress(progress);
    // Shows the current frame of the model, not the argument, so the caller should have set it
    // before moving the ruler.
    if (curframeText) curframeText->SetText(std::to_string(TimeLine::curFrame()));
    UpdateMultiSelect();
    EventManager::Post(UIEvent::CHANNEL_BOX_UPDATE_DATA);
}

void TimeLineController::MovetoProgress(float progress) {
    if (!scrollRect) return;
    scrollRect->SetNormalizedPosition(0, progress);
    // Ends any movement still under way, which would otherwise carry the ruler off the frame just
    // set.
    scrollRect->StopGliding();
}

void TimeLineController::ResizeOnChangeScreen(float width, float /*height*/) {
    if (KuvoUtils::IsPad() && bg) bg->SetSize(0, width);
    Resize();
}

void TimeLineController::SetTotalTime(float seconds) {
    totalTime = seconds;
    if (!totaltime) return;
    // 75.5 seconds become "1:15:30": one minute, 15 whole seconds, and the remaining half as 30
    // sixtieths. The last part is in sixtieths at any playback rate.
    const int minutes = static_cast<int>(seconds / 60);
    const float rest = std::fmod(seconds, 60.0f);
    const int whole = static_cast<int>(rest);
    const int sixtieths = static_cast<int>((rest - static_cast<float>(whole)) * 60);
    totaltime->SetText(fmt::format("{}:{}:{}", minutes, whole, sixtieths));
}

// Both ends belong to the selection. Without multi-select they are the same frame, which
// `KeyOperation` takes as the sign to widen a paste.
std::pair<int, int> TimeLineController::GetSelectedFrame() const {
    if (isMultiSelect) return {leftFrame, rightFrame};
    return {TimeLine::curFrame(), TimeLine::curFrame()};
}

// Colours the tick and enters it in `keyDic` together, so that the two never disagree. It changes
// the ruler alone, not the animation, and ignores a frame without a tick.
void TimeLineController::AddKey(int frame) {
    const auto tick = timeLineElements.find(frame);
    if (tick == timeLineElements.end() || !tick->second) return;
    tick->second->AddKey();
    keyDic[frame] = tick->second;
}

void TimeLineController::AddCurrentKey() { AddKey(TimeLine::curFrame()); }

void TimeLineController::DeleteKey(int frame) {
    const auto tick = timeLineElements.find(frame);
    if (tick == timeLineElements.end() || !tick->second) return;
    tick->second->DeleteKey();
    keyDic.erase(frame);
}

// ---- Steps

namespace {

void StepTo(int frame) {
    // Posted twice, as every step: the second settles what the first one's evaluation moved.
    EventManager::Post(UIEvent::TIME_LINE_PANEL_UPDATE, frame);
    EventManager::Post(UIEvent::TIME_LINE_PANEL_UPDATE, frame);
}

}  // namespace

void TimeLineController::LastKey() {
    if (keyDic.empty()) return;
    const int now = TimeLine::curFrame();
    // With keys at 5, 12 and 30, frame 12 goes back to 5 and frame 40 to 30. At frame 3 nothing
    // lies before, so the first key stays the target and the step leads forward to 5.
    int target = keyDic.begin()->first;
    for (const auto& [frame, tick] : keyDic) {
        if (frame < now) target = frame;
    }
    StepTo(target);
}

void TimeLineController::NextKey() {
    if (keyDic.empty()) return;
    const int now = TimeLine::curFrame();
    // `upper_bound` finds the first key strictly after the frame, so standing on a key moves on:
    // of 5, 12 and 30, frame 12 leads to 30. Past the last key the target is that last key.
    const auto after = keyDic.upper_bound(now);
    StepTo(after == keyDic.end() ? keyDic.rbegin()->first : after->first);
}

// No limit is applied at this point: from frame 0 the step back posts −1.
void TimeLineController::LastFrame() { StepTo(TimeLine::curFrame() - 1); }
void TimeLineController::NextFrame() { StepTo(TimeLine::curFrame() + 1); }

void TimeLineController::UpdateCutFrame() {
    // Dims the keys in the selected range, ends included, and restores the others, so only the
    // latest cut stays visible. It reads the selection as it is when called.
    const auto [first, last] = GetSelectedFrame();
    for (const auto& [frame, tick] : keyDic) {
        if (!tick) continue;
        if (frame >= first && frame <= last) {
            tick->OnCut();
        } else {
            tick->OnUnCut();
        }
    }
}

void TimeLineController::UpdateClipYellowLine() {
    // Shows the clips of the selected object's animation track as bars. With several objects
    // selected the last one with an archive decides, and without a track all bars are hidden.
    std::optional<pb::KuvoTimeLineTrack> track;
    if (const Ref<ObjSelectCom> selection = ObjSelectCom::Get()) {
        for (const Shared<ObjTranInfo>& entry : selection->selectTranList) {
            if (!entry || !entry->archiveBase) continue;
            track = TimeLineCom::Get()->GetTrackData(entry->archiveBase->index, pb::AnimationTrack);
        }
    }
    // Bars are reused: `used` counts those needed now, more are made only when the list runs out,
    // and the surplus is hidden at the end and kept for later.
    size_t used = 0;
    if (track) {
        for (const auto& entry : track->clips()) {
            const pb::KuvoTimeLineClip& clip = entry.value();
            if (used == yellowLines.size()) {
                yellowLines.push_back(Resources::Instantiate(yellowPrefabPath, &frames->GetTransform()));
            }
            const Ref<SceneObject> bar = yellowLines[used++];
            const Ref<RectTransform> rect = bar->GetComponent<RectTransform>();
            // Clip times become frames at a fixed 24 per unit of time, independent of `frameRate`.
            // At zoom 1 a clip from 1 to 2.5 is 36 frames, or 97.56 wide, and starts at 65.04 in a
            // range from 0. `TickX` does not serve here, as it takes whole frames and a clip may
            // begin between two.
            const float width = (clip.end() - clip.begin()) * 24 * TimeLine::FrameSpace();
            rect->SetSizeDelta({width, edgeSlack});
            SetX(*rect, TimeLine::FrameSpace() * (clip.begin() * 24 - static_cast<float>(TimeLine::beginFrame())));
            // Ticks made since the last pass joined the same parent after the older bars, so each
            // bar is moved to the end of the children again.
            bar->GetTransform().SetAsLastSibling();
            bar->SetActive(true);
        }
    }
    for (size_t i = used; i < yellowLines.size(); ++i) {
        if (yellowLines[i]) yellowLines[i]->SetActive(false);
    }
}

// ---- Multi-select

void TimeLineController::PlaceArrows(float left, float right, float centre) {
    // Only moves the parts; `leftFrame` and `rightFrame` are the caller's to keep in step. The
    // area between takes the distance without sign, as a size cannot be negative.
    if (leftArrow) SetX(*leftArrow, left);
    if (rightArrow) SetX(*rightArrow, right);
    if (centerArrow) SetX(*centerArrow, centre);
    if (multiSelectArea) {
        SetX(*multiSelectArea, (left + right) / 2);
        multiSelectArea->SetSizeDelta({std::abs(right - left), multiSelectArea->SizeDelta().y});
    }
}

void TimeLineController::SwitchSelectMode(bool isMulti) {
    isMultiSelect = isMulti;
    for (const Ref<RectTransform>& part : {leftArrow, rightArrow, centerArrow, multiSelectArea}) {
        if (part) part->GetObject().SetActive(isMulti);
    }
    if (!isMulti) return;
    // The range opens one frame to each side of the playhead: at frame 50 it is 49 to 51. The
    // frames are read back from the arrows, so both agree from the start.
    const float at = TickX(TimeLine::curFrame());
    PlaceArrows(at - TimeLine::FrameSpace(), at + TimeLine::FrameSpace(), at);
    leftFrame = FrameAt(leftArrow ? leftArrow->AnchoredPosition().x : at - TimeLine::FrameSpace());
    rightFrame = FrameAt(rightArrow ? rightArrow->AnchoredPosition().x : at + TimeLine::FrameSpace());
}

void TimeLineController::SwitchMultiSelectMode(int mode) {
    multiSelectActMode = mode;
    if (mode < 0 || mode > 2) return;
    const auto tint = [](const Ref<RectTransform>& arrow, Color color) {
        if (!arrow) return;
        for (const Ref<Picture>& image : arrow->GetObject().GetComponentsInChildren<Picture>(Inactive::Include))
            image->color = color;
    };
    // Red marks the arrows that move keys when dragged: the outer two in mode 2, the centre one in
    // mode 1. `DragRange` decides by the same pairing, so the two must change together.
    tint(leftArrow, mode == 2 ? red : yellow);
    tint(rightArrow, mode == 2 ? red : yellow);
    tint(centerArrow, mode == 1 ? red : yellow);
}

// ---- Input

std::optional<float> TimeLineController::PointerX(Vec2 screen) const {
    // Gives the pointer in the units of `TickX`, so it can be compared with arrow positions
    // directly. There is no value if the point cannot be brought into the container's plane.
    if (!frames) return std::nullopt;
    const std::optional<Vec2> local = ScreenToLocalPoint(*frames, screen);
    if (!local) return std::nullopt;
    // The container's own rectangle starts at its left edge, where frame `beginFrame` stands.
    return local->x - frames->LocalRect().Min().x;
}

void TimeLineController::OnPointerDown(const PointerEvent& event) {
    if (isMultiSelect) {
        // A press takes over from a drag still running, so two routines never move the arrows at
        // once. While the new one runs, `OnDrag` starts no scrub.
        dragCor.Stop();
        const std::pair<const Ref<RectTransform>*, const char*> handles[] = {
            {&leftArrow, "Left"}, {&rightArrow, "Right"}, {&centerArrow, "Center"}};
        for (const auto& [arrow, name] : handles) {
            if (Within(event.hitAtPress, *arrow)) {
                dragCor = StartRoutine(DragRange(name));
                break;
            }
        }
    }
    // Both counts must be two, so a touch that is listed but already lifted does not start a
    // pinch. A pinch under way is not started twice.
    if (Input::TouchCount() == 2 && PointersDown() == 2 && !uiScaleCor.IsRunning())
        uiScaleCor = StartRoutine(ScaleUI());
}

void TimeLineController::OnPointerUp(const PointerEvent& /*event*/) {
    if (!uiScaleCor.IsRunning()) return;
    // A stopped routine never reaches its own last line, so sideways scrolling has to be switched
    // on again here.
    uiScaleCor.Stop();
    if (scrollRect) scrollRect->horizontal = true;
}

// Starts the scrub with the first drag event; the later ones find `dragCor` running and return.
void TimeLineController::OnBeginDrag(const PointerEvent& event) { OnDrag(event); }

void TimeLineController::OnDrag(const PointerEvent& event) {
    if (dragCor.IsRunning() || uiScaleCor.IsRunning() || Model().isPlaying || TimelineBusy()) return;
    // Judged by where the press began, so a finger that slides onto the ruler from elsewhere does
    // not scrub.
    if (!Within(event.hitAtPress, bg) && !Within(event.hitAtPress, mainArea)) return;
    dragCor = StartRoutine(Dragging());
}

Routine TimeLineController::Dragging() {
    EventManager::Post(AnimEvent::START_DRAG);
    while (PointersDown() == 1) {
        ShowEditingAids(false);
        if (const Ref<ObjSelectCom> selection = ObjSelectCom::Get()) selection->SetEndOptObj();
        // During a scrub the scroll view leads and the frame follows, the reverse of
        // `MoveToFrame`. The number is written after this event, when its handler has set the new
        // frame.
        if (scrollRect) EventManager::Post(UIEvent::TIME_LINE_PANEL_MOVE, scrollRect->NormalizedPosition().x);
        if (curframeText) curframeText->SetText(std::to_string(TimeLine::curFrame()));
        UpdateMultiSelect();
        EventManager::Post(UIEvent::CHANNEL_BOX_UPDATE_DATA);
        EventManager::Post(UIEvent::TIME_LINE_CHANGE_UPDATE_KEY_EVT);
        co_await platform::NextFrame();
    }
    // A scrub can stop between two ticks. The ruler is first brought to the whole frame, then the
    // scene is posed there, and only then do the end events go out, so listeners find the final
    // pose.
    const int frame = TimeLine::curFrame();
    EventManager::Post(UIEvent::TIME_LINE_PANEL_UPDATE_FRAME_UI, frame);
    EventManager::Post(AnimEvent::PLAY_FRAME, static_cast<float>(frame));
    EventManager::Post(AnimEvent::END_DRAG);
    EventManager::Post(AnimEvent::GLOBAL_END_DRAG);
    ShowEditingAids(true);
    if (const Ref<ObjSelectCom> selection = ObjSelectCom::Get()) selection->SetStartOptObj();
}

Routine TimeLineController::DragRange(std::string dragName) {
    // Scrolling is off during the drag, or the ruler would slide along under the arrow. It is
    // switched on again as the last step.
    if (scrollRect) scrollRect->SetEnabled(false);
    // The range before the drag is what gets cut later, and `SnapRange` overwrites the members, so
    // it is kept here.
    const std::pair<int, int> from{leftFrame, rightFrame};
    const float low = TickX(TimeLine::beginFrame()) - edgeSlack, high = TickX(TimeLine::endFrame()) + edgeSlack;
    std::optional<float> centreAt;
    while (PointersDown() == 1) {
        const std::optional<float> x = PointerX(Input::Pointers().front().position);
        // A pointer beyond the ends plus the slack leaves the arrows where they were; the drag
        // goes on once it returns.
        if (x && *x >= low && *x <= high && leftArrow && rightArrow && centerArrow) {
            float left = leftArrow->AnchoredPosition().x, right = rightArrow->AnchoredPosition().x;
            // An edge may approach the other but not cross it, so left stays below right.
            if (dragName == "Left" && *x < right) left = *x;
            if (dragName == "Right" && *x > left) right = *x;
            if (dragName == "Center") {
                // The first position only sets the reference, so the range does not jump to the
                // finger. After that each frame adds the difference: from 100 to 108 both edges
                // move by 8 and the width stays.
                if (!centreAt) centreAt = *x;
                const float by = *x - *centreAt;
                centreAt = *x;
                left += by;
                right += by;
            }
            PlaceArrows(left, right, (left + right) / 2);
        }
        co_await platform::NextFrame();
    }
    SnapRange();
    // The centre moves keys only in mode 1 and an edge only in mode 2. In any other pairing the
    // drag just changes the selection. A range that snaps back to its old frames sends nothing.
    const bool moves =
        (dragName == "Center" && multiSelectActMode == 1) || (dragName != "Center" && multiSelectActMode == 2);
    if (moves && (from.first != leftFrame || from.second != rightFrame)) SendRangeMove(from);
    if (scrollRect) scrollRect->SetEnabled(true);
}

void TimeLineController::SnapRange() {
    if (!leftArrow || !rightArrow) return;
    // Clamped after rounding: at zoom 1 in a range from 0, an arrow at −4 gives frame −1, which
    // becomes 0. The arrows are then put exactly on their ticks.
    leftFrame = std::max(FrameAt(leftArrow->AnchoredPosition().x), TimeLine::beginFrame());
    rightFrame = std::min(FrameAt(rightArrow->AnchoredPosition().x), TimeLine::endFrame());
    PlaceArrows(TickX(leftFrame), TickX(rightFrame), (TickX(leftFrame) + TickX(rightFrame)) / 2);
}

void TimeLineController::SendRangeMove(std::pair<int, int> from) {
    AnimationCom& animation = *AnimationCom::Get();
    animation.CheckAnimation(false);
    const Ref<ObjSelectCom> selection = ObjSelectCom::Get();
    if (!selection) return;
    for (const Shared<ObjTranInfo>& entry : ObjSelectCom::Entries(selection->selectTranList)) {
        if (!entry || !entry->transform || !entry->archiveBase) continue;
        for (const int layer : animation.editingLayers) {
            // A move is a cut of the old range followed by a paste into the new one, in that
            // order, for each object and layer. Ranges of different length stretch or squeeze the
            // keys: 10–20 pasted into 10–30 doubles their distances.
            pb::AnimationKeyOperation cut;
            cut.set_index(entry->archiveBase->index);
            cut.set_path(entry->pathName);
            cut.set_type(pb::AnimationKeyOperation::Cut);
            cut.set_layerindex(layer);
            cut.set_beginframe(from.first);
            cut.set_endframe(from.second);
            cut.set_neettosaveundo(false);
            NativeBridge::RecvProtocal(ProtocalTools::PackCmd(pb::Command::AnimationKeyOperation, cut));
            // Copied from the cut, so object, path and layer are certain to match; only type,
            // range and the undo flag differ.
            pb::AnimationKeyOperation paste = cut;
            paste.set_type(pb::AnimationKeyOperation::Paste);
            paste.set_beginframe(leftFrame);
            paste.set_endframe(rightFrame);
            paste.set_neettosaveundo(true);
            NativeBridge::RecvProtocal(ProtocalTools::PackCmd(pb::Command::AnimationKeyOperation, paste));
        }
        // Asked for once per object under one key, so the requests merge into a single refresh.
        GlobalTimeCom::RunOnce(std::string("TIMELINE_REFRESH"), 50,
                               [] { EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, false); });
    }
}

Routine TimeLineController::ScaleUI() {
    // Two fingers would also drag the ruler, so sideways scrolling rests until the pinch ends.
    if (scrollRect) scrollRect->horizontal = false;
    const auto spread = [] {
        const std::span<const Touch> touches = Input::Touches();
        // Reads two touches without checking; both the start in `OnPointerDown` and the loop's
        // condition make sure there are two before each call.
        return Length(touches[0].position - touches[1].position);
    };
    float remembered = spread();
    while (Input::TouchCount() == 2 && PointersDown() == 2) {
        const float d = spread();
        // Each zoom step resets the reference distance, so the next one needs the full threshold
        // again and small tremors do nothing. A jump of several thresholds within one frame still
        // makes one step.
        if (d - remembered > pinchThreshold) {
            EventManager::Post(UIEvent::TIME_LINE_PANEL_SCALE, true);
            remembered = d;
        } else if (d - remembered < -pinchThreshold) {
            EventManager::Post(UIEvent::TIME_LINE_PANEL_SCALE, false);
            remembered = d;
        }
        co_await platform::NextFrame();
    }
    if (scrollRect) scrollRect->horizontal = true;
}

// ---- Playback

void TimeLineController::PlayOnTimelineUI(bool isOn) {
    // A bake or a recording poses frame after frame itself; a player ticking between would put its own frame there.
    if (isOn && TimelineBusy()) {
        // Only a start is turned down; a pause gets through even during a bake or a recording.
        EventManager::Post(UIEvent::SHOW_TIPS, std::string("烘焙或录制中，请稍候"));
        return;
    }
    // Set before the player is called. `OnDrag` reads this flag, so scrubbing is blocked for as
    // long as it is on.
    Model().isPlaying = isOn;
    ShowEditingAids(!isOn);
    // Playing and pausing hand the rigs to their keys and back ("PLAY_LISTEN") for every caller alike.
    if (isOn) {
        if (const Ref<ObjSelectCom> selection = ObjSelectCom::Get()) selection->SetEndOptObj();
        KuvoPlayUtils::Play();
    } else {
        if (const Ref<ObjSelectCom> selection = ObjSelectCom::Get()) selection->SetStartOptObj();
        KuvoPlayUtils::Pause();
    }
    if (const Ref<LeftPanel> bar = FindEditorPanel<LeftPanel>()) bar->ChangePlayState(isOn);
}

namespace {

/// What `TimeLineController` keeps for the whole editor, one per engine: the next engine in the process starts from
/// these values.
struct TimeLineControllerState {
    // Points to a constant list, so a new filter replaces the pointer and not the contents. Null
    // means no filter is set, and `UpdateElements` then passes an empty list.
    std::shared_ptr<const TimeLineController::KeyNames> showKeyNames;
    bool isRealTime = false;
};

}  // namespace

// Returned by reference, so callers set the filter by assigning to the result.
std::shared_ptr<const TimeLineController::KeyNames>& TimeLineController::showKeyNames() {
    return EngineLocal<TimeLineControllerState>().showKeyNames;
}
bool& TimeLineController::isRealTime() { return EngineLocal<TimeLineControllerState>().isRealTime; }

}  // namespace KuvoLab
