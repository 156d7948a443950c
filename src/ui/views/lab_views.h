#pragma once

#include <map>
#include <string>
#include <vector>

#include "common/views/base_view.h"
#include "common/vocabulary/obj_type.h"
#include "platform/base/ordered_map.h"
#include "platform/canvas/ui_events.h"
#include "platform/math/vec.h"

namespace platform {
class Button;
class RectTransform;
class Text;
class Toggle;
class WindowDrag;
}  // namespace platform

namespace Kuvo3 {
class ArchiveCamera;
}

namespace KuvoLab {

class DynamicLayout;

/// The frame of the mini camera view, which the user drags about the screen with the small render of another camera
/// following it, and its list of the scene's cameras and the time view. The coordinator makes it on first need and
/// shows and hides it; its template is "ui/miniview/miniview". Main thread only.
class MiniView final : public BaseView {
public:
    Ref<Button> closeBtn;
    Ref<Toggle> openViewTog;  ///< Shows the camera list while on.
    Ref<DynamicLayout> viewLayout;
    Ref<Text> viewDesTe;  ///< The chosen view's label.
    Ref<RectTransform> miniRect;
    Ref<WindowDrag> wDrad;  ///< Drags `miniRect`; the render follows each step.
    Ref<Button> fakeBtn;    ///< Shown only in debug mode.
    std::vector<Ref<ArchiveCamera>> cameras;
    OrderedMap<std::string, int> cameraNames;  ///< List label to camera number, in the order listed.

    static constexpr std::string_view kDefaultView = "默认视图";
    static constexpr std::string_view kTimeView = "时间视图";

    void BindEvent() override;
    void Init() override;
    void OnShow() override;
    void OnHide() override;

    /// Lists the scene's cameras while the list is open, with the one that the mini view shows selected.
    void UpdateViewDropInfo();
    /// Moves the render to where the frame is, in the render's own canvas.
    void SyncMiniTexturePos();
    /// Sizes the frame as the render is sized.
    void ResetUIRect();
    /// Puts the frame's top-right corner on the view's.
    void ResetToOriginPos();
    /// Keeps the frame inside the view.
    void ClampToArea();
    void ResetRectPos();
    void OnOrientationChange(bool isPortrait);
    /// The left bar closes the mini view; these two do nothing.
    void CloseMiniView() {}
    void FakeMiniView() {}

private:
    /// The rectangle of the render's frame, found once.
    Ref<RectTransform> MiniCameraRect();
    void OnPickView(const std::string& label);
    void OnDebugMode(bool on);

    Ref<RectTransform> _miniCameraRect;
};

/// Fourteen counts of the scene, refreshed on request; template "ui/statisticsview/statisticsview".
class StatisticsView final : public BaseView {
public:
    /// The counted kinds, whose names are the labels shown.
    enum class StType { 个数, 面数, 角色, 道具, 场景, 面片, 特效, 摄像机, 灯光, 路径, 定位器, 关系节点, 组, 音频 };
    static constexpr int kTypes = 14;

    Ref<Button> closeBtn;
    Ref<SceneObject> itemPrefab;  ///< A row with "desTe" and "numTe", hidden.
    std::map<StType, Ref<Text>> numDic;

    static constexpr std::string_view kTimerKey = "UPDATE_STATISTICS_INFO_UpdateShow";

    void BindEvent() override;
    void Init() override;
    void OnShow() override;
    void OnHide() override;

    /// Makes one row per kind, its count empty.
    void InitShow();
    /// Refreshes the counts 50 ms after the last of a burst of requests.
    void UpdateShow();
    /// Right-aligned, at height 0.
    void OnOrientationChange(bool isPortrait);
    void CloseMiniView();

    /// The label of a kind.
    static std::string_view Label(StType type);
};

/// The debug board: one toggle per kind of selection, which shows the menus of that kind, and a button that turns the
/// screen; template "ui/debugview/debugview".
class DebugView final : public BaseView {
public:
    struct SelectTypeStruct {
        std::string name;
        Ref<Toggle> tog;
    };

    OrderedMap<ObjType, SelectTypeStruct> datas;
    Ref<SceneObject> togPrefab;  ///< A toggle with a label "desTe", hidden.
    Ref<Button> closeBtn, changeOriBtn;
    bool isInitFinish = false;
    bool isPortrait = true;

    void BindEvent() override;
    void Init() override;
    /// Switches on the toggle of that type, which shows its menus when it was off; a type without one is ignored.
    void SetShowType(ObjType type);
    void OnToggleChange(ObjType type, bool isOn);
    void OnCloseView();
    /// Asks for the other orientation: landscape first.
    void OnChangeOrientation();

protected:
    void OnEnable() override;
};

/// The build's version, read from the "version" file of the streaming assets; tapping it three times switches the
/// test harness's debug mode on.
class VersionViewer final : public Component {
public:
    Ref<Text> text;
    int count = 3;

    /// The file's text; empty, with one line in the log, when it cannot be read.
    static std::string GetTextFromStreamingAssets(const std::string& path);
    void ShowDebugPannel();

private:
    void OnStart() override;
};

/// A UI element that stands for a scene object: a tap selects the object, a drag moves the element. Its object
/// carries the object's entity and archive.
class ObjectSelectUI final : public Component,
                             public ClickHandler,
                             public BeginDragHandler,
                             public DragHandler,
                             public DropHandler {
public:
    Vec3 originPos;  ///< The local position at rest: where it was made, or where the last drop left it.

    void OnClick(const PointerEvent& event) override;
    void OnBeginDrag(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void OnDrop(const PointerEvent& event) override;

private:
    void OnStart() override;
};

/// A panel of the 2D layers whose three buttons open fixed lists beside themselves; the pick is only logged. It finds
/// its buttons among its children by their names when it is made.
class Layer2DPanel final : public BaseSimpleView {
public:
    Ref<Button> createLayerTog, showRankTog, logicRankTog;

    void BindEvent() override;
    void OnCreatLayerBtnClick();
    void OnShowRankBtnClick();
    void OnLogicRankBtnClick();

protected:
    void OnDisable() override;

private:
    void OpenList(const Button& button, std::string_view name, std::vector<std::string> entries);
};

/// A panel of the artwork pages that names the store a button stands for.
class PagePanel final : public BaseSimpleView {
public:
    void OnArchiveWorksBtnClick(bool isOn);
    void OnArchive3DBtnClick(bool isOn);
};

/// The lab views' templates.
void RegisterLabViewTemplates();

}  // namespace KuvoLab
