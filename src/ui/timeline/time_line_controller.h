#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/prelude.h"
#include "platform/canvas/ui_events.h"
#include "platform/math/color.h"
#include "viewport/shortcuts/editor_panels.h"

namespace platform {
class Picture;
class RectTransform;
class ScrollView;
class Text;
}  // namespace platform

namespace KuvoLab {

/// One tick of the frame ruler: a line of one of three lengths, red while its frame holds a key and faint while that
/// key is cut. It takes no input itself.
class TimeLineElement final : public Component {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/TimeLine/TimeLineElement";
    enum class ElementType { Long = 0, Medium = 1, Short = 2 };
    static constexpr Color keyColor{1, 0, 0, 1};

    std::string eventKey;
    int eventParms = 0;  ///< The frame.
    ElementType elementType = ElementType::Short;
    Ref<Picture> bg;  ///< The line that shows.
    Color originColor;
    Ref<RectTransform> rect;
    Ref<SceneObject> longLine, mediumLine, shortLine;  ///< Set by the template.

    /// A tick of `type` for `frame` under `parent`, named after the frame.
    static Ref<TimeLineElement> Create(Ref<Transform> parent, ElementType type, const std::string& eventKey, int frame);

    void AddKey();
    void DeleteKey();
    void OnCut();
    void OnUnCut();
    bool IsKey() const;
};

/// The frame ruler of the timeline panel: a tick per frame of the animation range on a strip that scrolls under a
/// fixed current-frame mark, red ticks where the selection has keys, yellow bars under the clips of the selected
/// object's animation track, a range of three arrows that moves or stretches keys, scrubbing with one finger or the
/// mouse, zoom with two fingers, key and frame steps, and the play toggle.
///
/// The strip's scroll position p and the frame f correspond by p = (f − begin) / (end − begin): the visible width is
/// the strip's margin, so the frame under the mark is the one the position names. Ticks are kept across refreshes
/// and bars are pooled: scrolling and zooming only move what exists.
class TimeLineController final : public Kuvo3::TimelineRuler,
                                 public platform::PointerDownHandler,
                                 public platform::PointerUpHandler,
                                 public platform::BeginDragHandler,
                                 public platform::DragHandler {
public:
    using KeyNames = std::vector<std::string>;

    /// The channels whose keys the ruler marks, besides the selection's own. A posing view hands over its own list
    /// and keeps changing it, so that the ruler follows its toggles without being told each name; the ruler shares the
    /// list rather than borrowing it, so it stays readable when the view is gone.
    static std::shared_ptr<const KeyNames>& showKeyNames();
    static bool& isRealTime();  ///< The "所有帧" toggle; only its own state reads it.
    /// The rate at which the timeline is filmed, chosen with the panel's frame-rate buttons.
    static int& frameRate();

    static constexpr std::string_view yellowPrefabPath = "Prefab/UIPrefabs/TimeLine/TimeLineControllerYellowLine";
    static constexpr Color yellow{1, 0.92156863f, 0.015686275f, 1};
    static constexpr Color red{1, 0, 0, 1};
    /// How far past the first and last tick a range arrow may go, and the height of a clip bar.
    static constexpr float edgeSlack = 10.81f;
    static constexpr float pinchThreshold = 20;

    bool isSmartPlay = true;
    bool isMultiSelect = false;
    int multiSelectActMode = 0;  ///< 0 the range only, 1 a centre drag moves keys, 2 a side drag stretches them.
    std::string eventKey;
    std::map<int, Ref<TimeLineElement>> timeLineElements;  ///< One tick per frame of the range.
    std::map<int, Ref<TimeLineElement>> keyDic;            ///< The ticks marked as keys.
    std::vector<Ref<SceneObject>> yellowLines;             ///< Clip bars, reused by index.

    // Set by the template.
    Ref<RectTransform> mainArea;  ///< The scrolled content.
    Ref<RectTransform> frames;    ///< Inside it, where frame `beginFrame` is at x 0.
    Ref<RectTransform> singleSelecter, multiSelectArea, leftArrow, rightArrow, centerArrow, bg;
    Ref<platform::ScrollView> scrollRect;
    Ref<platform::Text> leftTime1, leftTime2, rightTime1, rightTime2, curframeText, totaltime;
    Ref<platform::Text> rangeDash, playDash;  ///< Between the two numbers of each range.

    float beginPosX = 0;
    float totalTime = 0;
    int leftFrame = 0, rightFrame = 0;
    int firstFrame = 0, lastFrame = 0;
    RoutineHandle dragCor, uiScaleCor;

    void Init(std::string eventKey);
    /// Range texts, ticks for the range and their layout.
    void Refresh();
    void Resize();
    void Scale() { Resize(); }
    void UpdateMultiSelect();
    /// Key marks of the selection, the animation's length and the clip bars.
    void UpdateElements();
    void SetBeginFrame(int frame);
    void SetEndFrame(int frame);
    void SetPlayFrame(int frame);
    void SetStopFrame(int frame);
    /// Scrolls to the frame when it lies in the range; a frame outside changes nothing.
    void MoveToFrame(int frame);
    void MovetoProgress(float progress);
    void ResizeOnChangeScreen(float width, float height);
    void SetTotalTime(float seconds);
    /// The multi-select range, or the current frame twice.
    std::pair<int, int> GetSelectedFrame() const;
    bool HasKey(int frame) const { return keyDic.contains(frame); }
    void AddKey(int frame);
    void AddCurrentKey();
    void DeleteKey(int frame);
    void LastKey() override;
    void NextKey() override;
    void LastFrame();
    void NextFrame();
    /// Fades the marks of the cut range and restores the others.
    void UpdateCutFrame();
    void UpdateClipYellowLine();
    void SwitchSelectMode(bool isMulti);
    void SwitchMultiSelectMode(int mode);
    /// Starts or stops playback. Refused while a bake or a recording poses the scene itself.
    void PlayOnTimelineUI(bool isOn) override;

    /// The x of the tick of `frame` in `frames`.
    static float TickX(int frame);
    /// The frame of an x in `frames`, rounded half to even.
    static int FrameAt(float x);

    void OnPointerDown(const platform::PointerEvent& event) override;
    void OnPointerUp(const platform::PointerEvent& event) override;
    void OnBeginDrag(const platform::PointerEvent& event) override;
    void OnDrag(const platform::PointerEvent& event) override;

private:
    void OnDestroy() override;
    Routine Dragging();
    Routine DragRange(std::string dragName);
    Routine ScaleUI();
    void PlaceArrows(float left, float right, float centre);
    /// Spaces each range's numbers and dash by the numbers' widths, so that a long number keeps clear of the dash.
    void PlaceRangeTexts();
    void SnapRange();
    void SendRangeMove(std::pair<int, int> from);
    /// The pointer's x in `frames`, or none when it is off the ruler's canvas.
    std::optional<float> PointerX(Vec2 screen) const;
};

/// The pointers (fingers, or the mouse while no finger is down) that are still down this frame.
int PointersDown();
/// Whether the scene is being posed by a bake or filmed: playing and scrubbing must wait.
bool TimelineBusy();

}  // namespace KuvoLab
