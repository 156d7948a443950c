#pragma once

#include <any>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/prelude.h"
#include "platform/math/color.h"
#include "platform/math/vec.h"

namespace platform {
class RectTransform;
class ScrollView;
}  // namespace platform

namespace kuvo3 {
class AnimationCurveOperation;
class AnimationCurveOperationCallBack;
class AnimationKeyOperation;
}  // namespace kuvo3

namespace Kuvo3 {
class AnimationNode;
}

namespace KuvoLab {

class ButtonGroup;
class GroupButton;
class TimeLineButton;
class TimeLineCurveCol;
class TimeLineCurveController;
class TimeLineCurveDrawer;
class TimeLineCurveElement;
class TimeLineCurveRow;

/// The curve mode of the timeline panel: the animated objects and their channels as rows on the left, the keys of the
/// shown channels as points over a grid of frame columns and value rows on the right, the curves between them as one
/// mesh, tangent handles on the selected key and a tool bar below.
///
/// The panel makes it with `Create` inside its own area and keeps it for life; it switches it with `Show` and `Hide`,
/// retargets it with `Refresh` whenever the selection or the keys change, and has it follow the current frame with
/// `MoveToFrame` and `MovetoProgress`. Single key edits go to the animation service as curve operations, key
/// operations as queued commands. Main thread only.
///
/// The view never holds an animation node across frames: edits, undo and loads replace the nodes. It keeps which
/// node it shows as (object, layer, path) and looks the node up again each time it reads keys.
class TimeLineCurve final : public Component {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/TimeLine/TimeLineCurve";

    // The editor's own event keys.
    static constexpr std::string_view eventKey = "TimeLineCurve_EventKey";
    static constexpr std::string_view inputKey = "TimeLineCurve_InputKey";
    static constexpr std::string_view valueKey = "TimeLineCurve_ValueKey";
    static constexpr std::string_view childKey = "TimeLineCurve_ChildKey";
    static constexpr std::string_view elementSelectKey = "TimeLineCurve_ElementSelectKey";
    static constexpr std::string_view elementDragKey = "TimeLineCurve_ElementDragKey";
    static constexpr std::string_view controllerDragKey = "TimeLineCurve_ControllerDragKey";

    /// The stored preference that "显示全身" writes and the editor reads when it is made.
    static constexpr std::string_view fullBodyPreference = "CURVE_SHOW_FULLBODY";
    /// Width and height of the plot's visible window, and the x of the first frame's column in the plot.
    static constexpr float originwidth = 964.76f, originHeight = 514.9f, offsetX = 413.905f;
    /// Height of a row of the channel list, and the indent of one level.
    static constexpr float rowHeight = 84.27f, rowIndent = 81.56f * 0.5f, rowLeft = 2.71f;

    /// One animated transform as the editor lists it: what finds its node again.
    struct NodeKey {
        int index = 0;
        int layer = 0;
        std::string path;  ///< The node's relative path ("root" for the object itself).
        Ref<Transform> target;
        bool operator==(const NodeKey&) const = default;
    };

    // ---- Parts of its template
    Ref<RectTransform> leftArea, rightArea, center, rightMain;
    Ref<RectTransform> pointsArea;  ///< Holds the key points, over the curves, in the plot's coordinates.
    Ref<ScrollView> scrollRect;
    Ref<ButtonGroup> bottomBtns, bottomBtns2;
    Ref<TimeLineCurveDrawer> drawer;

    // ---- Tables
    std::map<int, Ref<TimeLineButton>> leftButtonDic;  ///< Row key → row; rows are reused and never destroyed.
    std::map<int, Ref<TimeLineCurveRow>> curveRow;     ///< −100..100.
    std::map<int, Ref<TimeLineCurveCol>> curveCol;     ///< beginFrame..endFrame.
    /// Channel key ("index%%path%%channel") → its key points, in key order.
    std::map<std::string, std::vector<Ref<TimeLineCurveElement>>> curveElementDic;
    Ref<TimeLineCurveController> controller;
    std::vector<NodeKey> nodes;

    // ---- Selection
    int currentSelect = -1;
    bool isMultiSelect = false;
    std::vector<int> multiSelects;
    Ref<TimeLineCurveElement> curElement;
    bool isMultiSelectElements = false;
    std::vector<Ref<TimeLineCurveElement>> multiSelectElements;

    // ---- Scale and geometry
    int scaleY = 20, minScaleY = 10, maxScaleY = 25, scaleStep = 5;
    float ystep = 1;
    float frameSpaceY = 2.71f * 20;
    float beginX = 0, endX = 0, beginY = 0, endY = 0;

    // ---- Tool bar state
    int moveDir = 0;  ///< 0 both axes, 1 across time only, 2 in value only.
    float oldValue = 0;
    float curValue = 0;
    int lastFrame = 0;
    Ref<GroupButton> valueBtn, scaleXBtn;
    bool isShowFullBody = false;

    /// Makes the editor from its template under `parent`, hidden.
    static Ref<TimeLineCurve> Create(Ref<Transform> parent);

    // ---- What the panel calls
    void Show();
    void Hide();
    bool IsShowing() const;
    /// Fits the plot to the panel's new size.
    void Resize(float width, float height);
    /// Reads the nodes again, rebuilds the rows with `isRefreshLeft`, then the plot, and restores the row selection.
    void Refresh(bool isRefreshLeft);
    void RefreshData();
    void RefreshLeft();
    void RefreshRight();
    void ResizeRight();
    void MoveToFrame(int frame);
    void MovetoProgress(float progress);
    /// After the panel's zoom changed.
    void ScaleX();
    /// Whether the key tools act on this editor's selection rather than on the current frame.
    bool HasSelect() const;
    /// Applies a key tool (`AnimationKeyOperation` type) to the selected keys or rows.
    void SendSelectedKeyInfo(int operType);
    /// Screen slope per unit of value per frame.
    float GetScaleRatio() const;

    // ---- Used by the tool bar and the gestures
    void ShowOrHideElements(int rowKey, bool isShow);
    void CreateElements(int index, const std::string& path, const std::string& channelName, bool isShow);
    void ResizeLeft();
    void UpdateTextPos();
    void RefreshBottom();
    void SetYStep(float value);
    /// One undo step holding the layers of the keys about to be edited: the selected keys', else the selected
    /// object's base layer.
    void SaveUndo();
    /// One undo step holding these (object index, layer) pairs as they are now; false when none of them is animated.
    bool SaveUndoOf(const std::vector<std::pair<int, int>>& layers);
    void ScaleY(bool isBigger);

    /// The channel's colour: red, green and blue for the x, y and z of position, rotation and scale; white otherwise.
    static Color GetColorByChannel(std::string_view channel);
    /// "index%%path%%channel".
    static std::string ChannelKey(int index, std::string_view path, std::string_view channel);

    // ---- Listeners (public so that tests and the panel can drive them as the events would)
    void OnBtnClick(bool isOn, const std::any& parameter);
    void OnValueChanged(int value, const std::any& parameter);
    void OnInputChanged(const std::string& text, const std::any& parameter);
    void OnChildClick(int rowKey);
    void OnElementClick(Ref<TimeLineCurveElement> point);
    void OnElementDrag();
    void OnControllerDrag(const std::string& handle, float slope);
    void UpDateData(const kuvo3::AnimationCurveOperationCallBack& callback);
    void OnBeginDrag(Vec2 position);

    /// The key point lists in the plot's order, for the drawer and the gestures.
    const std::map<std::string, std::vector<Ref<TimeLineCurveElement>>>& Elements() const { return curveElementDic; }
    /// The key operations that a paste clones: what the last copy or cut marked.
    const std::vector<kuvo3::AnimationKeyOperation>& CopyBuffer() const;

private:
    struct Buffers;

    void OnCreate() override;
    void OnDestroy() override;
    /// Starts or stops hearing the events that it answers.
    void Listen(bool on);

    /// The node that `key` names, as the layers hold it now; valid until the layers next change.
    Kuvo3::AnimationNode* FindNode(const NodeKey& key) const;
    const NodeKey* FindNodeKey(int index, std::string_view path) const;
    Ref<TimeLineButton> Row(int rowKey) const;
    void ShowOrHideChilds(int rowKey, bool isShow);
    void ShowHandlesOn(const TimeLineCurveElement& point);
    void PlacePoint(TimeLineCurveElement& point) const;
    float ColumnX(float frame) const;
    /// The width of the plot's window: at least `originwidth`, more on a wide panel.
    float PlotWidth() const;
    int FrameFromX(float x) const;
    float ValueFromY(float y) const;
    float YFromValue(float value) const;
    void RefreshValueField(float value);
    /// Sends a key edit of `point` moved to `frame` with its present value and tangents.
    void SendCurve(const TimeLineCurveElement& point, int frame, bool isSetTangent, bool queued) const;
    /// Gives `frame` to `point`, and its old frame to the key that was there, as the service does with the keys.
    void ExchangePlaces(TimeLineCurveElement& point, int frame, bool skipSelected);
    void LockSelected(bool isOn);
    void FrameKeys();
    void SetSelectedValue(float value);
    std::vector<Ref<TimeLineCurveElement>> SelectedPoints() const;

    // Gestures
    Routine Draging();
    Routine MultiSelectElement();
    Routine UIScale();
    Routine DragElement();
    Routine DragElements();
    /// Where a released key settles: snapped onto a column inside the plot, or held at its edge.
    Vec2 ReleasePlacement(Vec2 position, Vec2 start) const;
    /// The pointer's place in the plot.
    std::optional<Vec2> PlotPoint(Vec2 screen) const;
    void Update() override;

    std::shared_ptr<Buffers> buffers_;
    RoutineHandle dragCor, multiSelectCor, uiScaleCor;
    bool listening_ = false;
    int pointersDown_ = 0;
    bool valueEditSaved_ = false;  ///< The present edit of the value field has its undo step.
};

}  // namespace KuvoLab
