/*
 * Builds, fills and lays out the rows of a timeline with the clip boxes and frame marks on them,
 * and turns pointer input on them into events. A row comes out of MakeRow, which runs Init,
 * RefreshData and OnStorage in that order, since Init finds the view that the later steps write
 * to. On a refresh, track and sub-track rows reuse the boxes or marks they have, add those lacking
 * and hide the surplus. Resize then places everything from the frame scale of TimeLine and the
 * offsets of TimeLineTrack. Clicks and drags do not alter selection or times here: they post
 * through EventManager, and an element changes when OnSelected or its time setters are called.
 */
#include "ui/timeline/track/time_line_track_elements.h"

#include <cmath>
#include <tuple>

#include "core/events/event_manager.h"
#include "core/world/ring.h"
#include "platform/assets/resources.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "scene/archive/archive_base.h"
#include "ui/editor_keys.h"
#include "ui/timeline/time_line.h"
#include "ui/timeline/track/time_line_track.h"

namespace KuvoLab {

namespace {

constexpr std::string_view kTrackTemplate = "Prefab/UIPrefabs/TimeLine/TimeLineTrackElement";
// Clip times are held in seconds and places on the track are counted in frames. Conversions both
// ways use this rate, so 1.5 seconds is frame 36.
constexpr float kFramesPerSecond = 24;

// True when `object` is `part` itself or lies anywhere below it, found by walking up the parents.
// A null on either side gives false, so callers may pass a control that the template lacks.
bool Within(const Ref<SceneObject>& object, const Ref<SceneObject>& part) {
    if (!object || !part) return false;
    for (Ref<Transform> at = &object->GetTransform(); at; at = at->Parent()) {
        if (at == Ref<Transform>(&part->GetTransform())) return true;
    }
    return false;
}

// Each search starts again from the front, so a match that forms when the text closes up is
// removed too. `part` must not be empty: an empty one is found at 0 every time and the loop would
// not end.
void RemoveAll(std::string& text, std::string_view part) {
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part)) text.erase(at, part.size());
}

template <class Element>
Ref<Element> Instantiate(std::string_view path, Ref<Transform> parent) {
    const Ref<SceneObject> object = Resources::Instantiate(path, std::move(parent));
    return object->AddComponent<Element>();
}

/// A row of that kind made from the rows' template under `parent`, filled from `data`, and folded where it folds.
template <class Row, class Data>
Ref<Row> MakeRow(const Data& data, Ref<Transform> parent) {
    const Ref<Row> row = Instantiate<Row>(kTrackTemplate, std::move(parent));
    // Init has to come before RefreshData, because it looks up the view whose text RefreshData
    // sets.
    row->Init();
    row->RefreshData(data);
    // Group and animation rows are marked unfolded by their Init, and this last step folds them.
    // Their OnStorage also posts TIME_LINE_TRACK_RESIZE, so making such a row already asks for a
    // layout.
    row->OnStorage();
    return row;
}

}  // namespace

// Gives the name without its template suffixes, then the index: "Hero_parent(Clone)" with 3
// becomes "Hero#3". The index keeps apart objects whose names are the same once cleaned.
std::string TrackLabelOf(std::string name, int index) {
    RemoveAll(name, "_parent");
    RemoveAll(name, "(Clone)");
    return name + "#" + std::to_string(index);
}

// ---- Base

void TimeLineElementBase::OnSelected() { isSelected = true; }
void TimeLineElementBase::OnUnSelected() { isSelected = false; }
// Keeps where the press began. OnClick and OnDrag judge by this object and not by the one under
// the pointer later, so a gesture belongs to the part it started on.
void TimeLineElementBase::OnPointerDown(const platform::PointerEvent& event) {
    pressedOn = event.hitAtPress;
    pressPosition = event.position;
}
void TimeLineElementBase::OnClick(const platform::PointerEvent&) {}
// Only announces the wish to be selected. isSelected stays as it is until OnSelected is called.
void TimeLineElementBase::PostSelect() {
    EventManager::Post(TimeLineTrack::clipSelectKey, Ref<TimeLineElementBase>(this));
}

// ---- Views

void TimeLineTrackView::SetExtendAble(bool able, bool extended) {
    isExtendAble = able;
    if (able) {
        if (extended) {
            OnExtend();
        } else {
            OnStorage();
        }
        return;
    }
    if (stroage) stroage->SetActive(false);
    if (extend) extend->SetActive(false);
}

// The control on show is the one for the opposite action: an unfolded row shows `stroage`, which
// folds it when clicked, and a folded row shows `extend`.
void TimeLineTrackView::OnExtend() {
    if (!isExtendAble) return;
    if (stroage) stroage->SetActive(true);
    if (extend) extend->SetActive(false);
}

void TimeLineTrackView::OnStorage() {
    if (!isExtendAble) return;
    if (extend) extend->SetActive(true);
    if (stroage) stroage->SetActive(false);
}

void TimeLineTrackView::OnSelected() {
    if (bg) bg->color = selectedColor;
}
void TimeLineTrackView::OnUnSelected() {
    if (bg) bg->color = unselectedColor;
}

void TimeLineClipView::OnSelected() {
    if (bg) bg->color = selectedColor;
}
void TimeLineClipView::OnUnSelected() {
    if (bg) bg->color = unselectedColor;
}

// ---- Rows

void TimeLineTrackElementBase::Init() {
    view = GetObject().GetComponentInChildren<TimeLineTrackView>(Inactive::Include);
    rect = GetObject().GetComponent<RectTransform>();
    elementType = ElementType::Track;
}

void TimeLineTrackElementBase::InitRow(pb::KuvoTimelineTrackType kind, float indent, bool folds, bool unfolded) {
    // The qualified name keeps this call from coming back to the row's own Init, which is what
    // called InitRow.
    TimeLineTrackElementBase::Init();
    trackType = kind;
    basePos = {indent, 0, 0};
    isExtened = unfolded;
    if (view) view->SetExtendAble(folds, unfolded);
}

void TimeLineTrackElementBase::OnSelected() {
    TimeLineElementBase::OnSelected();
    if (view) view->OnSelected();
}

void TimeLineTrackElementBase::OnUnSelected() {
    TimeLineElementBase::OnUnSelected();
    if (view) view->OnUnSelected();
}

// A press on a fold control folds or unfolds the row and does not select it. Anywhere else, or on
// a row that cannot fold, the click asks for selection.
void TimeLineTrackElementBase::OnClick(const platform::PointerEvent&) {
    if (view && view->isExtendAble && Within(pressedOn, view->stroage)) return OnStorage();
    if (view && view->isExtendAble && Within(pressedOn, view->extend)) return OnExtend();
    PostSelect();
}

// Looks for the clip by its clipIndex, not by its place in the list, and does nothing when none
// matches. It must return right after the erase, which leaves the iterator invalid.
void TimeLineTrackElementBase::DeleteClip(int clipIndex) {
    for (auto it = clips.begin(); it != clips.end(); ++it) {
        if (*it && (*it)->clipIndex == clipIndex) {
            (*it)->GetObject().Destroy();
            clips.erase(it);
            return;
        }
    }
}

void TimeLineTrackElementBase::DestroySelf() {
    for (const Ref<TimeLineClipElementBase>& clip : clips) {
        if (clip) clip->GetObject().Destroy();
    }
    clips.clear();
    GetObject().Destroy();
}

void TimeLineTrackElementBase::ResizeClips() {
    for (const Ref<TimeLineClipElementBase>& clip : clips) {
        if (clip) clip->Resize();
    }
}

void TimeLineTrackElementBase::Resize() {
    if (view && view->bg) {
        const Ref<RectTransform> header = view->bg->GetObject().GetComponent<RectTransform>();
        // The headers stay in sight while the rows scroll, on a phone as on a tablet: a row whose name has scrolled
        // away cannot be told from the next.
        header->SetAnchoredPosition({basePos.x - TimeLineTrack::offsetPosX(), basePos.y});
        // The last sibling is drawn over the others, so the header covers the clips that share its
        // parent. Boxes added later would otherwise lie on top of it.
        header->GetTransform().SetAsLastSibling();
    }
    ResizeClips();
}

// Matches boxes to clips by position. With three boxes and two clips, the first two are refilled
// and the third is hidden, not destroyed; if four clips come next, all three are used again and
// one is added.
void TimeLineTrackElementBase::RefreshTrack(const pb::KuvoTimeLineTrack& track, const std::string& label) {
    if (view && view->text) view->text->SetText(label);
    // Has to precede the loop, because AddClipOf copies objIndex into each box it makes.
    objIndex = track.bindingindex();
    size_t k = 0;
    for (const auto& entry : track.clips()) {
        if (k < clips.size()) {
            clips[k]->RefreshData(entry.value());
            clips[k]->GetObject().SetActive(true);
        } else {
            AddClip(entry.value());
        }
        ++k;
    }
    for (; k < clips.size(); ++k) clips[k]->GetObject().SetActive(false);
}

template <class Clip>
void TimeLineTrackElementBase::AddClipOf(const pb::KuvoTimeLineClip& clip, Ref<Transform> parent) {
    // Init comes first, as it finds the parts that RefreshData fills. RefreshData also sizes and
    // places the box, so it needs no separate Resize when it joins the list.
    const Ref<Clip> box = Instantiate<Clip>(TimeLineClipElementBase::templatePath, std::move(parent));
    box->Init();
    box->objIndex = objIndex;
    box->RefreshData(clip);
    clips.push_back(box);
}

// ---- Group rows

Ref<TimeLineGropuTrackElement> TimeLineGropuTrackElement::Create(const pb::TimelineGroupInfo& data,
                                                                 Ref<Transform> parent) {
    return MakeRow<TimeLineGropuTrackElement>(data, std::move(parent));
}

// Passes its own trackType back in, so the kind stays whatever it already was.
void TimeLineGropuTrackElement::Init() { InitRow(trackType, 62.2f, true, true); }

void TimeLineGropuTrackElement::RefreshData(const std::any& data) {
    // The std::any must hold exactly this message type; any_cast throws std::bad_any_cast for
    // another. The same holds for the other RefreshData methods.
    const auto& group = std::any_cast<const pb::TimelineGroupInfo&>(data);
    if (view && view->text) view->text->SetText(group.groupname());
    tracksIndice.assign(group.membertracksindex().begin(), group.membertracksindex().end());
}

void TimeLineGropuTrackElement::OnExtend() {
    if (view) view->OnExtend();
    // The flag is set before the event goes out, so that a listener laying out the rows at once
    // reads the new state. OnStorage keeps the same order.
    isExtened = true;
    EventManager::Post(UIEvent::TIME_LINE_TRACK_RESIZE);
}

void TimeLineGropuTrackElement::OnStorage() {
    if (view) view->OnStorage();
    isExtened = false;
    EventManager::Post(UIEvent::TIME_LINE_TRACK_RESIZE);
}

void TimeLineGropuTrackElement::OnClick(const platform::PointerEvent&) {
    // A group is only folded and unfolded, by its controls; it is never selected.
    if (view && Within(pressedOn, view->stroage)) return OnStorage();
    if (view && Within(pressedOn, view->extend)) return OnExtend();
}

// ---- Animation rows

Ref<TimeLineAnimationTrackElement> TimeLineAnimationTrackElement::Create(const pb::KuvoTimeLineTrack& data,
                                                                         Ref<Transform> parent) {
    return MakeRow<TimeLineAnimationTrackElement>(data, std::move(parent));
}

void TimeLineAnimationTrackElement::Init() { InitRow(pb::AnimationTrack, 116.4f, true, true); }

void TimeLineAnimationTrackElement::RefreshData(const std::any& data) {
    const auto& track = std::any_cast<const pb::KuvoTimeLineTrack&>(data);
    // A row whose object is gone keeps the name it had.
    std::string label = view && view->text ? view->text->GetText() : std::string();
    if (const Ref<ArchiveBase> object = Ring::Get().Find<ArchiveBase>(track.bindingindex())) {
        label = TrackLabelOf(object->GetObject().name, track.bindingindex());
    }
    RefreshTrack(track, label);
}

void TimeLineAnimationTrackElement::AddClip(const pb::KuvoTimeLineClip& clipData) {
    Ref<Transform> parent = &GetTransform();
    // Boxes go beside the header background where there is one, so that Resize can order the
    // header above them as a sibling. Without a background they go directly under the row.
    if (view && view->bg && view->bg->GetTransform().Parent()) parent = view->bg->GetTransform().Parent();
    AddClipOf<TimeLineAnimaitonClipElement>(clipData, parent);
}

void TimeLineAnimationTrackElement::HideSubTracks() {
    for (const Ref<TimeLineAnimationSubTrackElement>& sub : subTracks) {
        if (sub) sub->SetActive(false);
    }
}

// Both hide the sub-tracks: the layout that the event brings shows those of an unfolded row again.
void TimeLineAnimationTrackElement::OnStorage() {
    if (view) view->OnStorage();
    isExtened = false;
    HideSubTracks();
    EventManager::Post(UIEvent::TIME_LINE_TRACK_RESIZE);
}

void TimeLineAnimationTrackElement::OnExtend() {
    if (view) view->OnExtend();
    isExtened = true;
    HideSubTracks();
    EventManager::Post(UIEvent::TIME_LINE_TRACK_RESIZE);
}

// Stacks the visible sub-tracks below the row and gives them its size. Only those on show are
// counted, so a missing one leaves no gap: with a row height of 30 and a spacing of 4, the first
// stands at -34 and the second at -68.
void TimeLineAnimationTrackElement::Resize() {
    int shown = 0;
    for (const Ref<TimeLineAnimationSubTrackElement>& sub : subTracks) {
        if (!sub) continue;
        sub->SetActive(isExtened);
        if (!sub->IsShowing()) continue;
        ++shown;
        if (rect && sub->rect) sub->rect->SetSizeDelta(rect->SizeDelta());
        if (sub->rect) {
            sub->rect->SetAnchoredPosition({0, -(TimeLineTrack::trackSpace + rowHeight) * static_cast<float>(shown)});
        }
        sub->Resize();
    }
    TimeLineTrackElementBase::Resize();
}

// Reads which sub-tracks are visible, not isExtened. After OnExtend they are still hidden, so the
// height counts them only once Resize has run. With rows 30 high and a spacing of 4, two visible
// sub-tracks give 30 + 34 + 34 = 98.
float TimeLineAnimationTrackElement::GetHeight() const {
    float height = rowHeight;
    for (const Ref<TimeLineAnimationSubTrackElement>& sub : subTracks) {
        if (sub && sub->IsShowing()) height += sub->GetHeight() + TimeLineTrack::trackSpace;
    }
    return height;
}

// ---- Sub-track rows

Ref<TimeLineAnimationSubTrackElement> TimeLineAnimationSubTrackElement::Create(const pb::AnimationMixFrameData& data,
                                                                               Ref<Transform> parent) {
    return MakeRow<TimeLineAnimationSubTrackElement>(data, std::move(parent));
}

// Shares its kind with the animation row above it, so trackType alone does not tell the two apart.
// It has no fold controls.
void TimeLineAnimationSubTrackElement::Init() { InitRow(pb::AnimationTrack, 224.8f, false, false); }

// Shortens a path to the last word of its last part: "Body/L_Arm_ANIM" becomes "L_Arm_ANIM", then
// "L_Arm", then "Arm". An empty path reads "root". The suffixes must go before the cut at the last
// underscore, or "ANIM" would be all that is left.
std::string TimeLineAnimationSubTrackElement::LabelOf(std::string_view path) {
    std::string label(path.empty() ? std::string_view("root") : path);
    if (const size_t slash = label.rfind('/'); slash != std::string::npos) label.erase(0, slash + 1);
    for (const std::string_view part : {"_ANIM", "_parent", "(CLONE)"}) RemoveAll(label, part);
    if (const size_t last = label.rfind('_'); last != std::string::npos) label.erase(0, last + 1);
    return label;
}

void TimeLineAnimationSubTrackElement::RefreshData(const std::any& data) {
    const auto& mix = std::any_cast<const pb::AnimationMixFrameData&>(data);
    if (view && view->text) view->text->SetText(LabelOf(mix.path()));
    const int begin = TimeLine::beginFrame(), end = TimeLine::endFrame();
    size_t k = 0;
    for (const int frame : mix.framedata()) {
        // Both ends of the range are kept, and a skipped frame uses up no mark: with a range of 10
        // to 20, the frames 5, 12, 20 and 25 fill two marks. The choice is made here and not in
        // Resize, so a new range needs a refresh to show the right marks.
        if (frame < begin || frame > end) continue;
        if (k < frames.size()) {
            frames[k]->RefreshData(frame);
            frames[k]->GetObject().SetActive(true);
        } else {
            frames.push_back(TimeLineAnimaitonFrameElement::Create(frame, &GetTransform()));
        }
        ++k;
    }
    for (; k < frames.size(); ++k) frames[k]->GetObject().SetActive(false);
}

void TimeLineAnimationSubTrackElement::ResizeClips() {
    for (const Ref<TimeLineAnimaitonFrameElement>& mark : frames) {
        if (mark) mark->Resize();
    }
}

void TimeLineAnimationSubTrackElement::DestroySelf() {
    // The marks were made under this row's own transform, so they get no Destroy of their own
    // here; only the references are let go.
    frames.clear();
    TimeLineTrackElementBase::DestroySelf();
}

void TimeLineAnimationSubTrackElement::SetActive(bool isActive) { GetObject().SetActive(isActive); }
bool TimeLineAnimationSubTrackElement::IsShowing() const { return GetObject().IsActive(); }

// ---- Marks

namespace {

/// The x of a frame on the track area's scale, which starts at the range's first frame.
float FrameX(float frame) {
    return TimeLine::FrameSpace() * (frame - static_cast<float>(TimeLine::beginFrame())) + TimeLineTrack::beginPosX();
}

}  // namespace

Ref<TimeLineAnimaitonFrameElement> TimeLineAnimaitonFrameElement::Create(int frame, Ref<Transform> parent) {
    const Ref<TimeLineAnimaitonFrameElement> mark =
        Instantiate<TimeLineAnimaitonFrameElement>(templatePath, std::move(parent));
    mark->Init();
    mark->RefreshData(frame);
    return mark;
}

void TimeLineAnimaitonFrameElement::Init() {
    rect = GetObject().GetComponent<RectTransform>();
    elementType = ElementType::Clip;
}

// The unpacked int selects the overload below, so this does not call itself.
void TimeLineAnimaitonFrameElement::RefreshData(const std::any& data) { RefreshData(std::any_cast<int>(data)); }

void TimeLineAnimaitonFrameElement::RefreshData(int frame) {
    // Kept in seconds like the clip times; Resize multiplies by the same rate to get the frame
    // back.
    start = static_cast<float>(frame) / kFramesPerSecond;
    Resize();
}

void TimeLineAnimaitonFrameElement::MoveClip(float startTime) {
    start = startTime;
    Resize();
}

void TimeLineAnimaitonFrameElement::Resize() {
    if (rect) rect->SetAnchoredPosition({FrameX(start * kFramesPerSecond), 0});
}

Ref<TimeLineAnimaitonWeightElement> TimeLineAnimaitonWeightElement::Create(std::pair<int, float> frameWeight,
                                                                           Ref<Transform> parent) {
    const Ref<TimeLineAnimaitonWeightElement> mark =
        Instantiate<TimeLineAnimaitonWeightElement>(templatePath, std::move(parent));
    mark->Init();
    mark->RefreshData(frameWeight);
    // Needed here because RefreshData of this mark only stores the pair and does not place it.
    mark->Resize();
    return mark;
}

void TimeLineAnimaitonWeightElement::Init() {
    rect = GetObject().GetComponent<RectTransform>();
    elementType = ElementType::Clip;
}

void TimeLineAnimaitonWeightElement::RefreshData(const std::any& data) {
    std::tie(frame, weight) = std::any_cast<std::pair<int, float>>(data);
}

void TimeLineAnimaitonWeightElement::MoveClip(float startTime) {
    start = startTime;
    Resize();
}

void TimeLineAnimaitonWeightElement::Resize() {
    if (rect) rect->SetAnchoredPosition({FrameX(static_cast<float>(frame)), 0});
}

void TimeLineAnimaitonWeightElement::OnClick(const platform::PointerEvent& event) {
    if (!event.hasLeftPress) PostSelect();
}

// ---- Face-drive and sound rows

Ref<TimeLineFaceDriveTrackElement> TimeLineFaceDriveTrackElement::Create(const pb::KuvoTimeLineTrack& data,
                                                                         Ref<Transform> parent) {
    return MakeRow<TimeLineFaceDriveTrackElement>(data, std::move(parent));
}

void TimeLineFaceDriveTrackElement::Init() { InitRow(pb::FaceDriveTrack, 116.4f, false, true); }

void TimeLineFaceDriveTrackElement::RefreshData(const std::any& data) {
    const auto& track = std::any_cast<const pb::KuvoTimeLineTrack&>(data);
    RefreshTrack(track, track.trackname());
}

void TimeLineFaceDriveTrackElement::AddClip(const pb::KuvoTimeLineClip& clipData) {
    AddClipOf<TimeLineFaceDriveClipElement>(clipData, &GetTransform());
}

Ref<TimeLineAudioTrackElement> TimeLineAudioTrackElement::Create(const pb::KuvoTimeLineTrack& data,
                                                                 Ref<Transform> parent) {
    return MakeRow<TimeLineAudioTrackElement>(data, std::move(parent));
}

void TimeLineAudioTrackElement::Init() { InitRow(pb::SoundTrack, 62.2f, false, true); }

void TimeLineAudioTrackElement::RefreshData(const std::any& data) {
    const auto& track = std::any_cast<const pb::KuvoTimeLineTrack&>(data);
    RefreshTrack(track, track.trackname());
}

void TimeLineAudioTrackElement::AddClip(const pb::KuvoTimeLineClip& clipData) {
    AddClipOf<TimeLineAudioClipElement>(clipData, &GetTransform());
}

// ---- Clip boxes

void TimeLineClipElementBase::Init() {
    view = GetObject().GetComponentInChildren<TimeLineClipView>(Inactive::Include);
    rect = GetObject().GetComponent<RectTransform>();
    elementType = ElementType::Clip;
    const auto child = [this](std::string_view name) {
        const Ref<Transform> found = GetTransform().Find(name);
        // A template without one of the three parts fails here at once, with the name of the part,
        // and not later at the first selection or drag.
        if (!found) throw Error("The clip template {} has no child \"{}\"", templatePath, name);
        return Ref<SceneObject>(&found->GetObject());
    };
    center = child("center");
    left = child("left");
    right = child("right");
    // The grips appear only while the clip is selected; OnSelected brings them back.
    left->SetActive(false);
    right->SetActive(false);
}

void TimeLineClipElementBase::TakeTimes(const pb::KuvoTimeLineClip& clip) {
    start = clip.begin();
    end = clip.end();
    clipIndex = clip.clipindex();
    // The absolute value keeps the width of the box from going negative if the clip's end lies
    // before its start. The two times themselves are stored as they came.
    duration = std::abs(end - start);
    if (view && view->text) view->text->SetText(clip.clipname());
    GetObject().name = clip.clipname();
}

// Paints the colour for the current state. Refreshes call it after changing the view's colours,
// because setting those fields does not repaint the background.
void TimeLineClipElementBase::ShowSelection() {
    if (!view) return;
    if (isSelected) {
        view->OnSelected();
    } else {
        view->OnUnSelected();
    }
}

// Moves the clip whole: with a duration of 1.5, a start of 4 gives an end of 5.5.
void TimeLineClipElementBase::MoveClip(float startTime) {
    start = startTime;
    end = startTime + duration;
    Resize();
}

// Cuts or stretches at the start while the end stays put. The start must not pass the end, because
// the width is taken from the duration.
void TimeLineClipElementBase::SetClipStart(float startTime) {
    start = startTime;
    duration = end - startTime;
    Resize();
}

// The counterpart for the end, with the start held; the end must not come before it.
void TimeLineClipElementBase::SetClipEnd(float endTime) {
    end = endTime;
    duration = endTime - start;
    Resize();
}

void TimeLineClipElementBase::Resize() {
    if (!rect) return;
    // A clip of 1.5 seconds at a frame space of 8 is 1.5 * 24 * 8 = 288 wide. The height is left
    // as it was.
    rect->SetSizeDelta({duration * kFramesPerSecond * TimeLine::FrameSpace(), rect->SizeDelta().y});
    // Every kind stands on the frame scale of the panel, which starts at the range's first frame.
    const float x = TimeLine::FrameSpace() * (start * kFramesPerSecond - static_cast<float>(TimeLine::beginFrame())) +
                    TimeLineTrack::beginPosX();
    rect->SetAnchoredPosition({x, 0});
    // Comes last, as it works from the position and width just set.
    KeepLabelInSight();
}

// Moves the left edge of the label and leaves the rest alone. Take a header ending at 200, a box
// at 150 that is 288 wide and a label area starting at 0: the inset is 200 - 150 + 6 = 56. If the
// box is only 40 wide, the limit of 40 - 12 = 28 applies.
void TimeLineClipElementBase::KeepLabelInSight() {
    if (!rect || !view || !view->text) return;
    constexpr float kMargin = 6;
    // The row's name stays at the left of the view while the rows scroll, over the clips that pass beneath it: the
    // label keeps to the part of the box right of it.
    float inset = kMargin;
    const Ref<Transform> row = GetTransform().Parent();
    const Ref<Transform> header = row ? row->Find("header") : nullptr;
    if (header && header->GetObject().IsActive()) {
        if (const Ref<RectTransform> name = header->GetObject().GetComponent<RectTransform>()) {
            // How far the header reaches into this box, plus the margin. A box wholly right of the
            // header gets a smaller or negative figure, and the plain margin wins.
            inset = std::max(inset, name->OffsetMax().x - rect->AnchoredPosition().x + kMargin);
        }
    }
    const Ref<RectTransform> label = view->text->GetComponent<RectTransform>();
    const Ref<Transform> box = label ? label->GetTransform().Parent() : nullptr;
    const Ref<RectTransform> area = box ? box->GetObject().GetComponent<RectTransform>() : nullptr;
    if (!label || !area) return;
    // Relative to the box the label fills; never past its right margin.
    const float left = area->OffsetMin().x;
    inset = std::min(inset - left, rect->SizeDelta().x - left - 2 * kMargin);
    // For a box narrower than its margins the limit above turns negative, and this keeps the label
    // at the margin: a width of 10 gives -2, so 6 is used.
    label->SetOffsetMin({std::max(kMargin, inset), label->OffsetMin().y});
}

void TimeLineClipElementBase::OnSelected() {
    TimeLineElementBase::OnSelected();
    ShowSelection();
    // A sound always plays from its own beginning, so its clip is cut only at its end: its start has no grip, and a
    // drag there moves the clip whole, as a new start does to a sound clip.
    if (left) left->SetActive(trackType != pb::SoundTrack);
    if (right) right->SetActive(true);
}

void TimeLineClipElementBase::OnUnSelected() {
    TimeLineElementBase::OnUnSelected();
    ShowSelection();
    if (left) left->SetActive(false);
    if (right) right->SetActive(false);
}

void TimeLineClipElementBase::OnClick(const platform::PointerEvent& event) {
    // A press that became a drag is no click.
    if (!event.hasLeftPress) PostSelect();
}

// Tells which part is being dragged and leaves the times alone; the listener decides on the move.
// The part comes from the press, so it stays the same when the pointer leaves the grip. The grips
// are tested before the centre, so one lying inside it still counts as a grip.
void TimeLineClipElementBase::OnDrag(const platform::PointerEvent&) {
    if (!isSelected) return;
    std::string part;
    if (Within(pressedOn, left)) {
        part = "left";
    } else if (Within(pressedOn, right)) {
        part = "right";
    } else if (Within(pressedOn, center)) {
        part = "center";
    } else {
        return;
    }
    EventManager::Post(TimeLineTrack::clipDragKey, Ref<TimeLineElementBase>(this), part);
}

namespace {

struct ClipColours {
    Color selected, unselected;
};

// Indexed by clipType, with the selected colour first in each pair. Entry 0 also serves the sound
// and face-drive clips, so changing it recolours those too.
constexpr ClipColours kClipColours[] = {
    {{0.7137255f, 0.7137255f, 0.7137255f, 1}, {0.372549f, 0.372549f, 0.372549f, 1}},
    {{0.9433962f, 0.3871485f, 0.4185497f, 1}, {0.972549f, 0, 0.05490196f, 1}},
    {{0.3726415f, 0.6509804f, 1, 1}, {0, 0.4431373f, 1, 1}},
};

}  // namespace

void TimeLineAnimaitonClipElement::Init() {
    TimeLineClipElementBase::Init();
    // Set after the base Init; OnSelected reads it to decide whether the start grip is shown.
    trackType = pb::AnimationTrack;
}

void TimeLineAnimaitonClipElement::RefreshData(const std::any& data) {
    const auto& clip = std::any_cast<const pb::KuvoTimeLineClip&>(data);
    TakeTimes(clip);
    pb::AnimationClipExt ext;
    // UnpackTo returns false when the payload is of another type. Then, as with no payload, only
    // the name and times are taken and the box is still placed below.
    if (clip.has_clipdata() && clip.clipdata().UnpackTo(&ext)) {
        playMode = ext.playmode();
        rootTransformMode = ext.mode();
        // A reused box is filled again and again, so the lists are emptied first, or the entries
        // of earlier clips would pile up.
        rootTransformTypes.clear();
        for (const int type : ext.types()) {
            rootTransformTypes.push_back(static_cast<pb::AnimationClipExt::RootTransformType>(type));
        }
        clipType = ext.cliptype();
        banList.clear();
        for (const int part : ext.banbodyparts())
            banList.push_back(static_cast<pb::AnimationClipExt::BanBodyPart>(part));
        // The type comes from the data and is checked against the table before it is used as an
        // index. One outside the table leaves the view's colours as they are.
        if (clipType >= 0 && clipType < static_cast<int>(std::size(kClipColours)) && view) {
            view->selectedColor = kClipColours[clipType].selected;
            view->unselectedColor = kClipColours[clipType].unselected;
        }
        ShowSelection();
    }
    Resize();
}

void TimeLineAnimaitonClipElement::Resize() { TimeLineClipElementBase::Resize(); }

void TimeLineAudioClipElement::Init() {
    TimeLineClipElementBase::Init();
    trackType = pb::SoundTrack;
}

void TimeLineAudioClipElement::RefreshData(const std::any& data) {
    const auto& clip = std::any_cast<const pb::KuvoTimeLineClip&>(data);
    TakeTimes(clip);
    // Placed before the early return, so a clip without a payload still gets its box in the right
    // spot.
    Resize();
    if (!clip.has_clipdata()) return;
    if (view) {
        view->selectedColor = kClipColours[0].selected;
        view->unselectedColor = kClipColours[0].unselected;
    }
    ShowSelection();
    pb::AudioClipExt ext;
    if (clip.clipdata().UnpackTo(&ext)) bindedActors.assign(ext.bindingindex().begin(), ext.bindingindex().end());
}

void TimeLineFaceDriveClipElement::Init() {
    TimeLineClipElementBase::Init();
    trackType = pb::FaceDriveTrack;
    if (view) {
        // These colours do not depend on the clip's data, so they are set once here and
        // RefreshData only repaints.
        view->selectedColor = kClipColours[0].selected;
        view->unselectedColor = kClipColours[0].unselected;
    }
}

void TimeLineFaceDriveClipElement::RefreshData(const std::any& data) {
    TakeTimes(std::any_cast<const pb::KuvoTimeLineClip&>(data));
    Resize();
    ShowSelection();
}

}  // namespace KuvoLab
