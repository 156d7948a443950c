#pragma once

#include <any>
#include <string>
#include <vector>

#include "core/prelude.h"
#include "messages/Resources.pb.h"
#include "platform/canvas/ui_events.h"
#include "platform/math/color.h"
#include "platform/math/vec.h"

namespace platform {
class Picture;
class RectTransform;
class Text;
}  // namespace platform

namespace KuvoLab {

// The rows and clip boxes of the track editor: a base for each, and each kind of track and clip a few lines over it.
// They make sense only together, and are declared together.

/// A row or a clip box of the track editor. Elements send no commands: a click asks to be selected and a drag of a
/// selected clip asks to be dragged, both on the editor's keys.
class TimeLineElementBase : public Component,
                            public platform::PointerDownHandler,
                            public platform::PointerUpHandler,
                            public platform::ClickHandler,
                            public platform::BeginDragHandler,
                            public platform::DragHandler {
public:
    enum class ElementType { Track = 0, Clip = 1 };

    pb::KuvoTimelineTrackType trackType = pb::AnimationTrack;
    int objIndex = 0;
    ElementType elementType = ElementType::Track;
    Ref<RectTransform> rect;
    bool isSelected = false;

    virtual void RefreshData(const std::any& data) = 0;
    virtual void OnSelected();
    virtual void OnUnSelected();
    void OnPointerDown(const platform::PointerEvent& event) override;
    void OnPointerUp(const platform::PointerEvent&) override {}
    void OnClick(const platform::PointerEvent& event) override;
    void OnBeginDrag(const platform::PointerEvent& event) override { OnDrag(event); }
    void OnDrag(const platform::PointerEvent&) override {}
    virtual void Resize() {}

protected:
    /// Asks the editor to select this element.
    void PostSelect();
    Ref<SceneObject> pressedOn;  ///< What the latest press began on.

public:
    Vec2 pressPosition;  ///< Where on the screen the latest press began, in pixels.
};

/// The header of a row: its label, background and the two controls that fold and unfold it.
class TimeLineTrackView final : public Component {
public:
    static constexpr Color selectedColor{0.7137255f, 0.7137255f, 0.7137255f, 1};
    static constexpr Color unselectedColor{0.372549f, 0.372549f, 0.372549f, 1};

    Ref<Text> text;
    Ref<Picture> bg;
    Ref<SceneObject> stroage, extend;  ///< Shown while unfolded, and while folded.
    bool isExtendAble = false;

    void SetExtendAble(bool able, bool extended);
    void OnExtend();
    void OnStorage();
    void OnSelected();
    void OnUnSelected();
};

/// The box of a clip: its label and body.
class TimeLineClipView final : public Component {
public:
    Ref<Text> text;
    Ref<Picture> bg;
    Color selectedColor = TimeLineTrackView::selectedColor;
    Color unselectedColor = TimeLineTrackView::unselectedColor;

    void OnSelected();
    void OnUnSelected();
};

class TimeLineClipElementBase;

/// A row: a header and the boxes of its clips, which it reuses by position.
class TimeLineTrackElementBase : public TimeLineElementBase {
public:
    static constexpr float rowHeight = 54.2f;

    bool isExtened = false;
    Ref<TimeLineTrackView> view;
    std::vector<Ref<TimeLineClipElementBase>> clips;
    Vec3 basePos;

    virtual void Init();
    virtual void AddClip(const pb::KuvoTimeLineClip& /*clipData*/) {}
    virtual void DeleteClip(int clipIndex);
    virtual void DestroySelf();
    virtual void OnExtend() {}
    virtual void OnStorage() {}
    virtual void ResizeClips();
    virtual float GetHeight() const { return rowHeight; }
    void Resize() override;
    void OnSelected() override;
    void OnUnSelected() override;
    void OnClick(const platform::PointerEvent& event) override;

protected:
    /// Sets up a row of one kind: its track kind, how far in its header stands, whether it folds and whether it starts
    /// unfolded.
    void InitRow(pb::KuvoTimelineTrackType kind, float indent, bool folds, bool unfolded);
    /// Fills the row from a track: header label, bound object, and one shown box per clip.
    void RefreshTrack(const pb::KuvoTimeLineTrack& track, const std::string& label);
    /// The box of the row's kind for `clip`, under `parent`.
    template <class Clip>
    void AddClipOf(const pb::KuvoTimeLineClip& clip, Ref<Transform> parent);
};

/// A row's clip box, with its two edge handles.
class TimeLineClipElementBase : public TimeLineElementBase {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/TimeLine/TimeLineClipElement";

    int clipIndex = 0;
    float start = 0, end = 0, duration = 0;
    Ref<TimeLineClipView> view;
    Ref<SceneObject> center, left, right;

    virtual void Init();
    void MoveClip(float startTime);
    void SetClipStart(float startTime);
    void SetClipEnd(float endTime);
    void Resize() override;
    void OnSelected() override;
    void OnUnSelected() override;
    void OnClick(const platform::PointerEvent& event) override;
    void OnDrag(const platform::PointerEvent& event) override;

protected:
    /// The times, the label and the object's name from the clip.
    void TakeTimes(const pb::KuvoTimeLineClip& clip);
    void ShowSelection();
    /// Moves the label clear of the row's name where that lies over the box.
    void KeepLabelInSight();
};

/// The header of a group of rows; it folds its members away and is never selected.
class TimeLineGropuTrackElement final : public TimeLineTrackElementBase {
public:
    std::vector<int> tracksIndice;

    static Ref<TimeLineGropuTrackElement> Create(const pb::TimelineGroupInfo& data, Ref<Transform> parent);
    void Init() override;
    void RefreshData(const std::any& data) override;
    void OnExtend() override;
    void OnStorage() override;
    bool IsExtened() const { return isExtened; }
    void OnClick(const platform::PointerEvent& event) override;
};

class TimeLineAnimationSubTrackElement;

/// The row of an object's keyframe clips. Unfolded, it shows its sub-track rows below its own line.
class TimeLineAnimationTrackElement final : public TimeLineTrackElementBase {
public:
    std::vector<Ref<TimeLineAnimationSubTrackElement>> subTracks;

    static Ref<TimeLineAnimationTrackElement> Create(const pb::KuvoTimeLineTrack& data, Ref<Transform> parent);
    void Init() override;
    void RefreshData(const std::any& data) override;
    void AddClip(const pb::KuvoTimeLineClip& clipData) override;
    void OnExtend() override;
    void OnStorage() override;
    /// Its line and, while it is unfolded, its sub-track rows one under another.
    void Resize() override;
    /// Its line, and each sub-track row that shows with the space above it.
    float GetHeight() const override;

private:
    void HideSubTracks();
};

class TimeLineAnimaitonFrameElement;

/// A part of an animated object under its object's row: the part's name and a mark at each of its keyed frames
/// within the animation range. It never folds.
class TimeLineAnimationSubTrackElement final : public TimeLineTrackElementBase {
public:
    std::vector<Ref<TimeLineAnimaitonFrameElement>> frames;  ///< Reused by position; surplus marks are hidden.

    /// A row made from a `pb::AnimationMixFrameData` under `parent`.
    static Ref<TimeLineAnimationSubTrackElement> Create(const pb::AnimationMixFrameData& data, Ref<Transform> parent);
    void Init() override;
    /// Takes a `pb::AnimationMixFrameData`.
    void RefreshData(const std::any& data) override;
    void ResizeClips() override;
    void DestroySelf() override;
    void SetActive(bool isActive);
    bool IsShowing() const;

    /// What the row shows for a part's path: the last name of the path without the scene's decorations.
    static std::string LabelOf(std::string_view path);
};

/// A mark at one keyed frame of a sub-track row. It takes no pointer of its own.
class TimeLineAnimaitonFrameElement final : public TimeLineElementBase {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/TimeLine/TimeLineAnimaitonFrameElement";

    float start = 0;  ///< Seconds.

    static Ref<TimeLineAnimaitonFrameElement> Create(int frame, Ref<Transform> parent);
    void Init();
    /// Takes the frame as an int.
    void RefreshData(const std::any& data) override;
    void RefreshData(int frame);
    void MoveClip(float startTime);
    void Resize() override;
};

/// A mark of a mixing weight at a frame; a click asks to select it.
class TimeLineAnimaitonWeightElement final : public TimeLineElementBase {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/TimeLine/TimeLineAnimaitonWeightElement";

    float start = 0;  ///< Seconds; the mark stands at `frame` whatever it is.
    int frame = 0;
    float weight = 0;

    static Ref<TimeLineAnimaitonWeightElement> Create(std::pair<int, float> frameWeight, Ref<Transform> parent);
    void Init();
    /// Takes a (frame, weight) pair.
    void RefreshData(const std::any& data) override;
    void MoveClip(float startTime);
    void Resize() override;
    void OnClick(const platform::PointerEvent& event) override;
};

/// The row of an object's face-drive clips.
class TimeLineFaceDriveTrackElement final : public TimeLineTrackElementBase {
public:
    static Ref<TimeLineFaceDriveTrackElement> Create(const pb::KuvoTimeLineTrack& data, Ref<Transform> parent);
    void Init() override;
    void RefreshData(const std::any& data) override;
    void AddClip(const pb::KuvoTimeLineClip& clipData) override;
};

/// The row of a sound.
class TimeLineAudioTrackElement final : public TimeLineTrackElementBase {
public:
    static Ref<TimeLineAudioTrackElement> Create(const pb::KuvoTimeLineTrack& data, Ref<Transform> parent);
    void Init() override;
    void RefreshData(const std::any& data) override;
    void AddClip(const pb::KuvoTimeLineClip& clipData) override;
};

/// A keyframe clip, coloured by where it came from, with its play and root settings.
class TimeLineAnimaitonClipElement final : public TimeLineClipElementBase {
public:
    int playMode = 0;
    int rootTransformMode = 0;
    std::vector<pb::AnimationClipExt::RootTransformType> rootTransformTypes;
    std::vector<pb::AnimationClipExt::BanBodyPart> banList;
    int clipType = 0;

    void Init() override;
    void RefreshData(const std::any& data) override;
    void Resize() override;
};

/// A sound clip and the actors whose mouths it moves.
class TimeLineAudioClipElement final : public TimeLineClipElementBase {
public:
    std::vector<int> bindedActors;

    void Init() override;
    void RefreshData(const std::any& data) override;
};

/// A face-drive clip.
class TimeLineFaceDriveClipElement final : public TimeLineClipElementBase {
public:
    std::vector<int> bindedActors;

    void Init() override;
    void RefreshData(const std::any& data) override;
};

/// The row name of an object: its name without the scene's decorations, "#" and its index.
std::string TrackLabelOf(std::string name, int index);

}  // namespace KuvoLab
