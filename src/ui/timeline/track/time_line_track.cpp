#include "ui/timeline/track/time_line_track.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "animation/curves/anim_event.h"
#include "animation/recording/hidden_editing_aids.h"
#include "animation/timeline/time_line_com.h"
#include "common/models/anim_model.h"
#include "common/timers/global_time_com.h"
#include "common/utils/ui_metrics.h"
#include "core/bus/native_bridge.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "platform/base/engine_local.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/scroll_view.h"
#include "platform/input/input.h"
#include "ui/editor_keys.h"
#include "ui/timeline/time_line.h"
#include "ui/timeline/time_line_controller.h"
#include "ui/timeline/track/time_line_track_elements.h"
#include "ui/widgets/rows/button_group.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {

namespace {

constexpr float kFramesPerSecond = 24;

}  // namespace

void TimeLineTrack::OnCreate() {
    EventManager::AddEventListener(eventKey, this, [](const bool&, const std::any&) {});
    EventManager::AddEventListener(trackKey, this, &TimeLineTrack::OnTrackClick);
    EventManager::AddEventListener(clipKey, this, &TimeLineTrack::OnClipBtnClick);
    EventManager::AddEventListener(audioKey, this, &TimeLineTrack::OnAudioClipBtnClick);
    EventManager::AddEventListener(valueKey, this, [](const int&, const std::any&) {});
    EventManager::AddEventListener(inputKey, this, [](const std::string&, const std::any&) {});
    EventManager::AddEventListener(clipSelectKey, this, &TimeLineTrack::OnElementSelect);
    EventManager::AddEventListener(clipDragKey, this, &TimeLineTrack::OnClipDrag);
    EventManager::AddEventListener(UIEvent::TIME_LINE_TRACK_RESIZE, this, &TimeLineTrack::Resize);
    EventManager::AddEventListener(UIEvent::TIME_LINE_TRACK_UPDATE_BAN_LIST, this, &TimeLineTrack::UpdateBanList);
}

void TimeLineTrack::OnDestroy() { dragCor.Stop(); }

void TimeLineTrack::Show() {
    GetObject().SetActive(true);
    if (scrollRect) {
        // The rows follow the frame exactly: no glide and no give at the ends.
        scrollRect->inertia = false;
        scrollRect->edges = ScrollView::Edges::Hard;
        scrollRect->vertical = false;
    }
    RefreshBottom();
}

void TimeLineTrack::Hide() { GetObject().SetActive(false); }
bool TimeLineTrack::IsShowing() const { return GetObject().IsActiveInHierarchy(); }

void TimeLineTrack::Refresh() {
    // The rows show each clip's span and settings; the keys of a long dance would cost a frame of their own.
    const pb::SceneTimelineAsset asset = TimeLineCom::Get()->GetOutline();
    if (asset.scenetracks_size() > 0) {
        for (const auto& entry : asset.scenetracks()) {
            for (const auto& kind : entry.value().tracks()) {
                const pb::KuvoTimeLineTrack& track = kind.value();
                // A sound track's number is its caller's choice and names no object: the importers take −1 or the
                // number that the host gives, so a sound gets its row under any number.
                if (track.type() == pb::SoundTrack) {
                    const auto row = audioTracks.find(entry.key());
                    if (row != audioTracks.end() && row->second) {
                        row->second->RefreshData(track);
                    } else {
                        audioTracks[entry.key()] = TimeLineAudioTrackElement::Create(track, &mainArea->GetTransform());
                    }
                } else if (entry.key() >= 1) {
                    const auto row = tracks.find(track.trackindex());
                    if (row != tracks.end() && row->second) {
                        row->second->RefreshData(track);
                    } else if (track.type() == pb::AnimationTrack) {
                        tracks[track.trackindex()] =
                            TimeLineAnimationTrackElement::Create(track, &mainArea->GetTransform());
                    } else if (track.type() == pb::FaceDriveTrack) {
                        tracks[track.trackindex()] =
                            TimeLineFaceDriveTrackElement::Create(track, &mainArea->GetTransform());
                    }
                }
            }
        }
    } else {
        for (const auto& [index, row] : tracks) {
            if (row) row->DestroySelf();
        }
        tracks.clear();
        // Sound rows go with the others: an empty timeline has no sound either.
        for (const auto& [index, row] : audioTracks) {
            if (row) row->DestroySelf();
        }
        audioTracks.clear();
    }
    if (asset.groupinfos_size() > 0) {
        for (const pb::TimelineGroupInfo& group : asset.groupinfos()) {
            const auto row = groupTracks.find(group.groupindex());
            if (row != groupTracks.end() && row->second) {
                row->second->RefreshData(group);
            } else {
                groupTracks[group.groupindex()] = TimeLineGropuTrackElement::Create(group, &mainArea->GetTransform());
            }
        }
    } else {
        for (const auto& [index, row] : groupTracks) {
            if (row) row->DestroySelf();
        }
        groupTracks.clear();
    }
    // A destroyed element is no selection.
    if (!curSelectElement && curSelectedType != 0) {
        curSelectElement = nullptr;
        curSelectedType = 0;
        RefreshBottom();
    }
    Resize();
}

void TimeLineTrack::Resize() {
    if (!mainArea) return;
    // The window fills the panel but for a gap each side, and is never narrower than the margins either side of the
    // frames; those margins are half of it, so that the frame in its middle is always the ruler's current frame.
    if (mask && mask->Parent()) {
        const float window = std::max(2 * minBeginPosX, mask->Parent()->Size().x - 2 * Style::kGap);
        mask->SetSize(0, window);
        beginPosX() = window / 2;
    }
    std::vector<Ref<TimeLineTrackElementBase>> order;
    for (const auto& [index, group] : groupTracks) {
        if (!group) continue;
        order.push_back(group);
        for (const int member : group->tracksIndice) {
            const auto row = tracks.find(member);
            if (row == tracks.end() || !row->second) continue;
            row->second->GetObject().SetActive(group->IsExtened());
            if (group->IsExtened()) order.push_back(row->second);
        }
    }
    for (const auto& [index, row] : audioTracks) {
        if (row) order.push_back(row);
    }
    const float width =
        TimeLine::FrameSpace() * static_cast<float>(TimeLine::endFrame() - TimeLine::beginFrame()) + 2 * beginPosX();
    float y = -trackSpace;
    for (const Ref<TimeLineTrackElementBase>& row : order) {
        row->rect->SetSizeDelta({width - beginPosX(), row->rect->SizeDelta().y});
        row->rect->SetAnchoredPosition({0, y});
        row->Resize();
        y -= trackSpace + row->GetHeight();
    }
    mainArea->SetSizeDelta({width, -y});
}

void TimeLineTrack::MoveToFrame(int frame) {
    const int begin = TimeLine::beginFrame(), end = TimeLine::endFrame();
    if (frame < begin || frame > end) return;
    MovetoProgress(end > begin ? static_cast<float>(frame - begin) / static_cast<float>(end - begin) : 0);
}

void TimeLineTrack::MovetoProgress(float progress) {
    if (scrollRect) {
        scrollRect->SetNormalizedPosition(0, progress);
        scrollRect->StopGliding();
    }
    RefreshBottom();
    if (mainArea) offsetPosX() = mainArea->AnchoredPosition().x;
    Resize();
}

void TimeLineTrack::ResizeOnChangeScreen(float /*width*/, float /*height*/) { Resize(); }

// ---- Selection and drags

void TimeLineTrack::OnElementSelect(Ref<TimeLineElementBase> element) {
    if (element == curSelectElement) {
        if (element) element->OnUnSelected();
        curSelectElement = nullptr;
        curSelectedType = 0;
    } else {
        if (curSelectElement) curSelectElement->OnUnSelected();
        curSelectElement = element;
        if (element) element->OnSelected();
        curSelectedType = element && element->elementType == TimeLineElementBase::ElementType::Clip ? 2 : 1;
    }
    if (curSelectElement.As<TimeLineAnimaitonClipElement>() && banView) {
        OpenBanPanel(true);
    }
    RefreshBottom();
    if (extrabuttons) extrabuttons->GetObject().SetActive(false);
    if (extrabuttons2) extrabuttons2->GetObject().SetActive(false);
}

void TimeLineTrack::OnClipDrag(Ref<TimeLineElementBase> /*element*/, std::string part) {
    if (dragCor.IsRunning()) return;
    dragCor = StartRoutine(DragClip(std::move(part)));
}

Routine TimeLineTrack::DragClip(std::string part) {
    const Ref<TimeLineClipElementBase> clip = curSelectElement.As<TimeLineClipElementBase>();
    if (!clip) co_return;
    const float begin = static_cast<float>(TimeLine::beginFrame()), end = static_cast<float>(TimeLine::endFrame());
    // The clip follows the pointer from where it was pressed, not from where the drag was recognised.
    std::optional<float> last;
    const float startedAt = clip->start, endedAt = clip->end;
    Vec2 released = clip->pressPosition;
    if (const std::optional<Vec2> pressed = ScreenToLocalPoint(*mainArea, clip->pressPosition)) {
        last = pressed->x - mainArea->LocalRect().Min().x;
    }
    // Pointers, not touches: a mouse drags a clip as a finger does.
    while (PointersDown() == 1 && clip) {
        released = Input::Pointers().front().position;
        const std::optional<Vec2> local = ScreenToLocalPoint(*mainArea, released);
        const float w = mainArea->SizeDelta().x - 2 * beginPosX();
        // A range of one frame has no width to drag over.
        if (local && w > 0) {
            const float x = local->x - mainArea->LocalRect().Min().x;
            if (!last) last = x;
            const float f = std::clamp(x - beginPosX(), 0.0f, w) / w * (end - begin);
            const float t = (begin + std::trunc(f)) / kFramesPerSecond;
            if (part == "left" && t < clip->end) clip->SetClipStart(t);
            if (part == "right" && t > clip->start) clip->SetClipEnd(t);
            if (part == "center") clip->MoveClip(clip->start + (x - *last) / w * (end - begin) / kFramesPerSecond);
            last = x;
        }
        co_await platform::NextFrame();
    }
    if (!clip) co_return;
    if (!IsOnARow(released)) {
        // Let go off the tracks, the clip goes back where it was and nothing is stored.
        clip->MoveClip(startedAt);
        clip->SetClipStart(startedAt);
        clip->SetClipEnd(endedAt);
        EventManager::Post(UIEvent::SHOW_TIPS, std::string("片段只能放在轨道上"));
        co_return;
    }
    clip->MoveClip(static_cast<float>(std::nearbyint(clip->start * kFramesPerSecond)) / kFramesPerSecond);
    pb::TimelineClipOperation request;
    request.set_opertype(pb::TimelineClipOperation::Set);
    request.set_objindex(clip->objIndex);
    request.set_clipindex(clip->clipIndex);
    request.set_tracktype(clip->trackType);
    request.set_key("Time");
    request.mutable_clipdata()->set_clipname(clip->GetObject().name);
    request.mutable_clipdata()->set_begin(clip->start);
    request.mutable_clipdata()->set_end(clip->end);
    NativeBridge::RecvProtocal(ProtocalTools::PackCmd(pb::Command::TimelineClipOperation, request));
}

bool TimeLineTrack::IsOnARow(Vec2 screen) const {
    // Rows lie across the whole view, so a point is on one when it is within the view and the height of a shown row.
    if (!scrollRect) return false;
    if (const Ref<RectTransform> view = scrollRect->GetComponent<RectTransform>()) {
        if (const Ref<Canvas> canvas = Canvas::Of(*view)) canvas->Refresh();
        if (!view->WorldRect().Contains(screen)) return false;
    }
    const auto within = [&](const Ref<TimeLineTrackElementBase>& row) {
        if (!row || !row->rect || !row->GetObject().IsActiveInHierarchy()) return false;
        const Rect area = row->rect->WorldRect();
        return screen.y >= area.y && screen.y <= area.Max().y;
    };
    return std::ranges::any_of(tracks, [&](const auto& entry) { return within(entry.second); }) ||
           std::ranges::any_of(audioTracks, [&](const auto& entry) { return within(entry.second); });
}

void TimeLineTrack::OnPointerDown(const platform::PointerEvent& event) {
    // A press on the empty area, not on a row or a clip, scrubs.
    if (!scrollRect || event.hitAtPress != Ref<SceneObject>(&scrollRect->GetObject())) return;
    if (dragCor.IsRunning() || AnimModel::Instance().isPlaying || TimelineBusy()) return;
    dragCor = StartRoutine(Draging());
}

Routine TimeLineTrack::Draging() {
    while (PointersDown() == 1) {
        ShowEditingAids(false);
        EventManager::Post(UIEvent::TIME_LINE_PANEL_MOVE, scrollRect->NormalizedPosition().x);
        co_await platform::NextFrame();
    }
    EventManager::Post(UIEvent::TIME_LINE_PANEL_UPDATE, TimeLine::curFrame());
    EventManager::Post(AnimEvent::END_DRAG);
    EventManager::Post(AnimEvent::GLOBAL_END_DRAG);
    ShowEditingAids(true);
}

void TimeLineTrack::ArmRefresh() {
    const Ref<TimeLineTrack> self = this;
    GlobalTimeCom::RunOnce(std::string("TIMELINE_TRACK_REFRSH"), 50, [self] {
        if (!self) return;
        self->Refresh();
        // A clip made or moved changes the ruler's key marks and clip bars too.
        EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, false);
    });
}

void TimeLineTrack::SendClip(pb::TimelineClipOperation request) {
    NativeBridge::RecvProtocal(ProtocalTools::PackCmd(pb::Command::TimelineClipOperation, request));
}

namespace {

/// What `TimeLineTrack` keeps for the whole editor, one per engine: the next engine in the process starts from these
/// values.
struct TimeLineTrackState {
    float beginPosX = TimeLineTrack::minBeginPosX;
    float offsetPosX = 0;
};

}  // namespace

float& TimeLineTrack::beginPosX() { return EngineLocal<TimeLineTrackState>().beginPosX; }
float& TimeLineTrack::offsetPosX() { return EngineLocal<TimeLineTrackState>().offsetPosX; }

}  // namespace KuvoLab
