#pragma once

#include <any>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/events/event_key.h"
#include "core/prelude.h"
#include "messages/Resources.pb.h"
#include "platform/base/ordered_map.h"
#include "platform/canvas/ui_events.h"

namespace platform {
class RectTransform;
class ScrollView;
}  // namespace platform

namespace KuvoLab {

class AnimationLayerBanView;
class ButtonGroup;
class TimeLineElementBase;
class TimeLineGropuTrackElement;
class TimeLineTrackElementBase;

/// The track mode of the timeline panel: the scene timeline's tracks as rows grouped by kind, each clip a box on the
/// panel's frame scale, one selection (a row or a clip), clips moved or trimmed by dragging and snapped to a frame on
/// release, and a scrub when the empty area is dragged. The buttons below act on the selection.
///
/// It reads the timeline whole from the timeline service and changes it only by commands. Rows are kept by track
/// index and reused; boxes are reused by position.
class TimeLineTrack final : public Component, public platform::PointerDownHandler, public platform::DragHandler {
public:
    static constexpr EventKey<bool, std::any> eventKey{"TimeLineTrack_EventKey"};
    static constexpr EventKey<bool, std::any> trackKey{"TimeLineTrack_TrackKey"};
    static constexpr EventKey<bool, std::any> clipKey{"TimeLineTrack_ClipKey"};
    static constexpr EventKey<bool, std::any> audioKey{"TimeLineTrack_Audio_ClipKey"};
    static constexpr EventKey<std::string, std::any> inputKey{"TimeLineTrack_InputKey"};
    static constexpr EventKey<int, std::any> valueKey{"TimeLineTrack_ValueKey"};
    static constexpr std::string_view childKey = "TimeLineTrack_ChildKey";
    static constexpr EventKey<Ref<TimeLineElementBase>> clipSelectKey{"TimeLineTrack_ClipSelectKey"};
    static constexpr EventKey<Ref<TimeLineElementBase>, std::string> clipDragKey{"TimeLineTrack_ClipDragKey"};

    static constexpr float trackSpace = 21.62f;
    /// Where the range's first frame stands in the rows, and the margin after the last: half the rows' window, so
    /// that the frame under the window's middle is the ruler's current frame. The window is at least twice
    /// `minBeginPosX` wide, wider on a wide panel; each layout sets this from it.
    static constexpr float minBeginPosX = 549.5f;
    static float& beginPosX();
    static float& offsetPosX();

    // Set by the template.
    Ref<ButtonGroup> buttons, extrabuttons, extrabuttons2;
    Ref<RectTransform> mainArea, mask;
    Ref<platform::ScrollView> scrollRect;

    std::map<int, Ref<TimeLineTrackElementBase>> tracks;
    OrderedMap<int, Ref<TimeLineGropuTrackElement>> groupTracks;
    OrderedMap<int, Ref<TimeLineTrackElementBase>> audioTracks;
    Ref<TimeLineElementBase> curSelectElement;
    int curSelectedType = 0;             ///< 0 nothing, 1 a row, 2 a clip.
    Ref<AnimationLayerBanView> banView;  ///< Empty once the panel has closed itself.
    RoutineHandle dragCor;

    void Show();
    void Hide();
    bool IsShowing() const;
    /// Rebuilds the rows from the timeline service, then lays them out.
    void Refresh();
    void Resize();
    void ScaleX() { Resize(); }
    void MoveToFrame(int frame);
    void MovetoProgress(float progress);
    void ResizeOnChangeScreen(float width, float height);

    void OnElementSelect(Ref<TimeLineElementBase> element);
    void OnClipDrag(Ref<TimeLineElementBase> element, std::string part);

    // The buttons under the rows.
    void RefreshBottom();
    void OnTrackClick(bool isOn, const std::any& parameter);
    void OnClipBtnClick(bool isOn, const std::any& parameter);
    void OnAudioClipBtnClick(bool isOn, const std::any& parameter);
    void UpdateBanList(const std::vector<pb::AnimationClipExt::BanBodyPart>& list);
    static pb::AnimationClipExt::RootTransformType GetTypeByName(std::string_view name);

    void OnPointerDown(const platform::PointerEvent& event) override;
    void OnDrag(const platform::PointerEvent&) override {}

private:
    void OnCreate() override;
    void OnDestroy() override;
    Routine DragClip(std::string part);
    /// Whether a screen point lies on a shown track row, where a dragged clip may be let go.
    bool IsOnARow(Vec2 screen) const;
    Routine Draging();
    void ArmRefresh();
    void ShowClipProperties(bool show);
    void ShowAxisRow();
    void ShowBindingRow();
    void ToggleAxis(const std::string& parameter, bool isOn);
    void OpenBanPanel(bool isOn);
    void SendClip(pb::TimelineClipOperation request);
};

}  // namespace KuvoLab
