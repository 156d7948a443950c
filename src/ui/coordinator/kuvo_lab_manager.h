#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/models/base_manager.h"
#include "common/vocabulary/obj_type.h"
#include "core/prelude.h"
#include "messages/Command.pb.h"
#include "platform/math/vec.h"
#include "ui/coordinator/work_progress.h"
#include "ui/widgets/buttons/button_params.h"

namespace KuvoLab {

class AIPanel;
class ArRightBar;
class BaseView;
class ChannelBoxView;
class ClipsView;
class CommandFeedBack;
class ControlPanelMainView;
class DebugView;
class DiyMixView;
class DrivePanel;
class KuvoLabOpenUI;
class LayersView;
class LeftBar;
class MiniView;
class NewKuvoLabView;
class OverView;
class SaveLoadView;
class StatisticsView;
class TimeLine;
struct MenuPages;

/// The editor's coordinator, on the client object: it owns the floating panels and the menu pages, shows and hides
/// panels on request and remembers which were asked to be open, switches the whole interface or only its floating
/// panels off and on, resets the editor for a new work, and turns the selected object into the rows of the menu bar
/// and its clicks into calls of the menu pages. It lives as long as the engine and never removes its listeners.
///
/// Panels are made on first need and never destroyed: afterwards they are only shown and hidden. Main thread only.
class KuvoLabManager final : public BaseManager {
public:
    KuvoLabManager();
    ~KuvoLabManager() override;

    // ---- Panels, each empty until first needed

    Ref<NewKuvoLabView> _labView;
    Ref<CommandFeedBack> feedback;  ///< The message line, made with the menu bar on the tips layer.
    Ref<LeftBar> _leftbar;
    Ref<BaseView> _preposignEditView, sceneEditView, faceEditView;
    Ref<ArRightBar> arRightBar;
    Ref<DebugView> _debugView;
    Ref<MiniView> _miniview;
    Ref<StatisticsView> statisticsView;
    Ref<OverView> overView;
    Ref<LayersView> layersView;
    Ref<ClipsView> clipsView;
    Ref<SaveLoadView> saveLoadView;
    Ref<ChannelBoxView> channelBox;
    Ref<ControlPanelMainView> controlPanel;
    Ref<AIPanel> aiPanel;
    Ref<DrivePanel> drivePanel;
    Ref<TimeLine> timeline;
    Ref<DiyMixView> diyMixView;

    /// The menu pages, made in `BindEvent` in the order in which their listeners must run.
    std::unique_ptr<MenuPages> pages;

    // ---- Switches and what each panel was last asked to be

    bool isOpenUI = true;     ///< The whole interface is on.
    bool isOpenFloat = true;  ///< The floating panels are on.
    bool isOverViewShowing = false, ischannelBoxShowing = false, isControlPanelShowing = false,
         isAIPanelShowing = false, isTimeLinePanelShowing = false, isClipsViewShowing = false,
         isLayersViewShowing = false, isSaveLoadViewShowing = false, isDrivePanelShowing = false;
    bool isDiyMinViewShowing = false;

    // ---- The rows of the last selection

    ObjType oldSelect = ObjType::MultiSelect;  ///< The type that the rows were last built for.
    Ref<SceneObject> oldTarget;                ///< The selected object that they were built for, or none.
    bool isInitShow = false;                   ///< A selection has built rows once.
    Vec2 canvasSizeDelta;                      ///< The canvas size when the events were bound.

    /// The start screen, made once on first show.
    static Ref<KuvoLabOpenUI>& openUI();
    /// Makes the start screen once, and shows it.
    static void ShowOpenUI();
    /// Back from viewing a template or an imported model: the start screen that it was opened from, over the rows and
    /// the left bar of the present selection. What was viewed counts as nothing unsaved.
    void AfterViewing();
    /// The preset that was viewed has become the user's scene: the editing rows and the left bar come back, and the
    /// scene is a new work, in an artwork of its own.
    void AfterCreating();

    void BindEvent() override;

    // ---- Panel requests, with the requested state

    void OnShowLeftBar(bool show);
    void OnShowArRightBar(bool show);
    void OnShowPreposignEditView(bool show);
    void OnShowSceneEditView(bool show);
    void OnShowFaceEditView(bool show);
    /// The authoring views share one place at the left of the screen, so the one being shown (`kept`) asks each other
    /// one that shows to hide, by its own event: whatever switched that one on hears of it.
    void HideAuthoringViewsBut(const Ref<BaseView>* kept);
    void OnShowMiniView(bool show);
    void OnShowStatisticsView(bool show);
    void OnShowDebugView(bool show);
    void OnShowOverView(bool show);
    void OnShowClipsView(bool show);
    void OnShowLayersView(bool show);
    void OnShowSaveLoadView(bool show);
    void OnShowControlPanel(bool show);
    void OnShowChangingPanel(bool show);
    void OnShowDiyMixView(bool show, const std::string& category);
    void OnShowChannelBox(bool show);
    void OnShowAIPanel(bool show);
    void OnShowDrivePanel(bool show);
    void OnShowTimeLinePanel(bool show);

    // ---- Switches and the reset

    /// The whole interface off: only the button that brings it back stays. On: the floating panels that were open,
    /// and the rows of the present selection.
    void OnMainUISwitchChange(bool isOn);
    /// The floating panels off, or back as they were; ignored while the interface is off.
    void OnMainUIFloatSwitchChange(bool isOn);
    /// A new work: an empty scene in a new artwork, every floating panel hidden, the rows of no selection.
    void OnReloadScene();

    // ---- Rows and clicks

    /// Builds the rows of the selection of that type, unless they were built for it already.
    void OnCameraSelectType(ObjType type);
    /// Rebuilds the rows after the selected object was locked or unlocked.
    void UpdateBottomBtnLockState();
    /// An undone or redone lock or hide shows on the top row's switches as a tapped one does.
    void OnUndoFinish(pb::Command::Method method);
    /// The rows of a constraint, from its first node.
    void OnSelectCst(const pb::ConstraintInfo& info);
    void OnMainUITopButtonClick(bool isOn, const std::any& label);
    void OnMainUIBottomButtonClick(bool isOn, const std::any& label);
    void OnMainUIUpdateTopShow();
    void OnMainUIUpdateBottomShow();
    void UpdateViewDropInfo();

    /// The rows of a selection with the lock, visibility and template rules applied; what a selection posts.
    struct Rows {
        std::vector<ButtonParams> top, bottom;
    };
    Rows BuildRows(ObjType type, const Ref<SceneObject>& target) const;

private:
    /// Sets the canvas's reference resolution for the orientation and tells the views; once at start, and again when
    /// a desktop window turns across the square.
    Routine ICheckScreenChange(bool portrait);
    /// Keeps the feedback line clear of the bottom rows.
    void PlaceFeedbackLine(bool portrait);
    void Update() override;
    /// Once the rows and the bar have taken their places for the frame, the orientation cube follows them.
    void LateUpdate() override;
    /// Every floating panel that exists, shown when `show` and its own flag allow it, else hidden.
    void ApplyFloatingPanels(bool show, bool timelineBeforeClips);
    /// The selection path; `always` builds the rows even for the object that they were built for last.
    void BuildSelectionRows(ObjType type, bool always);
    /// Rebuilds the rows from what is selected now, as a new selection does.
    void RebuildRowsFromSelection();

    /// Opens a new, empty artwork named after the highest numbered one; never an existing one. With `keepTheScene`,
    /// the scene on screen is the new artwork's work rather than an empty one.
    void OpenNewArtwork(bool keepTheScene = false);
    /// The left bar's pop-outs open over the menu rows, so the bar is drawn after the rows: just above them, and under
    /// whatever panel came later.
    void DrawBarOverRows();
    Ref<Transform> UiLayer() const;

    RoutineHandle orientationRoutine_;
    bool portrait_ = true;
    Vec2Int laidOutFor_;        ///< The screen when the layout was last set up.
    bool leftBarAsked_ = true;  ///< What the latest request for the left bar asked, which a new layout keeps.
    WorkProgress workProgress_;
};

/// Registers the coordinator's and the menu bar's templates and hands the start-up controller the coordinator.
void RegisterCoordinator();

}  // namespace KuvoLab
