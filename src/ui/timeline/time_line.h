#pragma once

#include <any>
#include <optional>
#include <string>
#include <string_view>

#include "core/events/event_key.h"
#include "platform/math/shapes.h"
#include "ui/panels/floating_panel.h"

namespace platform {
class RectTransform;
}

namespace KuvoLab {

class ButtonGroup;
class TimeLineController;
class TimeLineCurve;
class TimeLineTrack;

/// The timeline panel: three button rows over the frame ruler and, by its mode, the curve editor or the track editor.
/// It owns the class-wide accessors of the time state, which work with or without a panel.
///
/// Made once by the coordinator and kept. It is the one listener of the frame events: once made, shown or hidden, it
/// moves the current frame and poses the scene when they arrive.
class TimeLine final : public FloatingPanel {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/TimeLine/TimeLine";
    enum class TimeLineMode { Normal = 0, Curve = 1, Track = 2 };

    static constexpr EventKey<bool, std::any> evtKey{"MAIN_UI_ON_TIME_LINE_EVENT"};
    static constexpr EventKey<bool, std::any> evtKey2{"MAIN_UI_ON_TIME_LINE_EVENT2"};
    static constexpr EventKey<bool, std::any> evtKey3{"MAIN_UI_ON_TIME_LINE_EVENT3"};
    static constexpr EventKey<int, std::any> valueKey{"MAIN_UI_ON_TIME_LINE_VALUE"};

    /// Where the panel stands above the bottom menu: upright, and on a wide screen, where it also keeps clear of the
    /// side bars. There the menu's first row stands 51.56 above the edge and is a cell high; the panel keeps a gap
    /// above it.
    static constexpr float kBottom = 420, kBottomWide = 51.56f + 81.56f + 10.87f;
    static constexpr float kWideLeft = 300, kWideRight = 110;
    /// The most that the curve or track editor adds to the panel's height, and the least.
    static constexpr float kEditorHeight = 800, kMinEditorHeight = 240;
    /// The panel's height with the ruler alone, and the extra row open or not.
    static float NormalHeight(bool withExtraRow);

    static constexpr float frameWidth = 2.71f;                         ///< Ruler units per frame at zoom level 1.
    static int& scaleX();                                              ///< The zoom level.
    static constexpr int maxScale = 100, minScale = 1, scaleStep = 1;  ///< The zoom's range and step.
    static bool& isEditingAnimationClip();
    /// Ruler units per frame at the present zoom.
    static float FrameSpace() { return frameWidth * static_cast<float>(scaleX()); }

    // The time state, in the animation model; nothing checks or clamps.
    static int curFrame();
    static void SetCurFrame(int frame);
    static int beginFrame();
    static int endFrame();
    static int playFrame();
    static int stopFrame();

    // Set by the template.
    Ref<ButtonGroup> group1, group3, extraGroup;
    Ref<TimeLineController> controller;
    Ref<RectTransform> mainArea;
    Ref<TimeLineCurve> curve;
    Ref<TimeLineTrack> track;

    int oldTangentMode = 0;  ///< The tangent mode last applied from the panel, as `AnimTangentMode`.
    TimeLineMode curMode = TimeLineMode::Normal;

    /// Makes the panel from its template under `parent`, initialised and hidden.
    static Ref<TimeLine> Create(Ref<Transform> parent);

    std::string_view TopLabel() const override { return "时间线"; }
    void Show() override;
    void Hide() override;

    void Init();
    /// Marks and editor rows of the selection; nothing while the panel is hidden.
    void RefreshElements(bool isRefreshLeft);
    void RefreshTrackPanel();
    /// A frame jump: the ruler and the editor follow, the scene is posed there and the frame field shows it.
    void UpdateFrame(int frame);
    /// The frame that playback or a scrub has posed already: the ruler and the field follow.
    void UpdateFrameUI(int frame);
    /// A scrub to a scroll position of the ruler.
    void Move(float progress);
    void ShortcutKey(const std::string& key);
    /// Normal → curves → tracks → normal.
    void NextMode();
    void EditClip(bool isBegin);
    void ScaleX(bool isBigger);
    void ScaleX2(int scale);
    void ScaleALL(float scale);
    void ScaleUI();
    void Resize(bool isPortrait);

    // The button rows and their handlers.
    void RefreshButtons();
    void OnBtnClick(bool isOn, const std::any& label);
    void OnBtnClick2(bool isOn, const std::any& label);
    void OnBtnClick3(bool isOn, const std::any& label);
    void OnValueChanged(int value, const std::any& label);
    void UpdatePlayUI();

    bool CurveShows() const;
    bool TrackShows() const;

protected:
    void Refresh() override {}

private:
    // Whether the play button shows the stop icon; each new icon is a texture of its own, so one that is already
    // shown is not made again.
    std::optional<bool> playShown_;
    // What the last layout was made for: the room the panel's parent gives and where the left tool bar stood.
    Vec2 laidOutIn_;
    std::optional<Rect> laidOutBeside_;
    // The frame at which the panel was last hidden; none before it first was.
    std::optional<int> hiddenAt_;

    void OnDestroy() override;
    void Update() override;
    void ShowExtraRow(const std::string& label);
    /// Opens or closes the extra row; the ruler and the editors move up into its place while it is closed.
    void ShowExtraGroup(bool show);
    /// A button row longer than the panel scrolls within it; one that fits stands still.
    void FitRows();
    void KeyOperation(const std::string& label);
    void ToggleRecording();
    void RefreshFrameField(const std::string& text);
    void ShowFrameField();
    void SetRange(const std::string& label, int value);
};

}  // namespace KuvoLab
