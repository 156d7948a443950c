#pragma once

#include <any>
#include <array>
#include <string>
#include <vector>

#include "core/prelude.h"
#include "platform/math/vec.h"
#include "ui/widgets/buttons/button_params.h"

namespace platform {
class RectTransform;
}

namespace KuvoLab {

class ButtonGroup;
class ButtonGroupGrid;
class Note3DUI;

/// The menu bar: up to 16 rows of buttons along the top edge and 16 along the bottom edge, which the coordinator and
/// the menu pages describe and post as events. It owns no content of its own. It also carries the menu lock, the AR
/// mask, the label of a 3D note and the live time of a prop's animation.
///
/// Row 0 of each side lies at the screen's edge; each further row stacks inwards, and empty slots take no room. While
/// the menu is locked, every change of a row is refused with a message. Main thread only.
class NewKuvoLabView final : public Component {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/kuvolabviewNew";
    static constexpr int kRows = 16;

    // From the template.
    Ref<RectTransform> topArea, bottomArea, bottomBar, arMask;

    std::array<Ref<ButtonGroup>, kRows> topButtonGroups;
    std::array<Ref<ButtonGroup>, kRows> bottomGroups;
    Ref<ButtonGroupGrid> buttonGroupGrid;
    int curSelectedIndexBottom = 0;  ///< The bottom row of the last bottom button clicked.
    bool isMenuLocked = false;
    /// Every package of a figure folder is listed, not only those made for the selection.
    bool listAllPackages = false;
    void SetListAllPackages(const bool& all) { listAllPackages = all; }
    std::vector<std::string> maskAssets{"测试人偶", "可变人偶", "test"};
    RoutineHandle clickCor;
    Ref<Note3DUI> note3d;

    /// Makes the bar from its template under `parent`.
    static Ref<NewKuvoLabView> Create(Ref<Transform> parent);

    /// Lays the rows out again and shows the bar.
    void OnShow();
    void OnHide();
    /// Places the three areas for the orientation, then lays the rows out again.
    void ReSize(bool portrait);
    void ShowOrHideCommanBar(bool show);
    /// Stacks the rows of both sides.
    void RefreshSelf();

    // ---- Rows. `buttons` holds a `std::vector<ButtonParams>` or a `std::vector<Ref<BaseButtonCombine>>`.

    void AddRowTop(int row, const std::any& buttons);
    void RefreshRowTop(int row, const std::any& buttons);
    void RemoveRowTop(int row);
    void AddRowBottom(int row, const std::any& buttons);
    void RefreshRowBottom(int row, const std::any& buttons);
    void RemoveRowBottom(int row);

    void RefreshRowTopButton(int row, const std::string& label, const ButtonParams& params);
    void RefreshRowTopButtonByID(int row, const std::string& id, const ButtonParams& params);
    void RefreshRowTopButtonCombine(int row, int widget, int button, const ButtonParams& params);
    void RefreshRowTopButtonCommon(int row, int button, const ButtonParams& params);
    void RefreshRowBottomButton(int row, const std::string& label, const ButtonParams& params);
    /// Goes through a locked menu for colour editing and wind-zone ranges.
    void RefreshRowBottomButtonByID(int row, const std::string& id, const ButtonParams& params);
    void RefreshRowBottomButtonCombine(int row, int widget, int button, const ButtonParams& params);
    void RefreshRowBottomButtonCommon(int row, int button, const ButtonParams& params);
    /// Bottom row 1, when a category of row 0 is open.
    void RefreshBottomSecondRow(bool isOn, const std::vector<ButtonParams>& buttons);
    void RefreshCurSelectedIndexBottom(bool isOn, const std::any& row);

    // ---- The rest of the bar

    void LockMenu(bool locked);
    /// Sizes the mask to the main view's picture and shows or hides it.
    void ShowArMask(bool show);
    /// Shows the label of a 3D note beside its screen point, or hides it.
    void ShowNote3DOnUI(bool show, Vec2 point, const std::string& text);
    /// Lists a folder of the content library as the row below the last tapped one, once its icons are in; when off,
    /// removes the rows below it. A build adds its row only when nothing has changed that row or a row above it since
    /// it was asked for.
    void AddNextRowBottom(bool isOn, const std::any& folderPath);
    /// Adds a tapped library item to the scene: a figure or a prop where the next touch lands when the preference
    /// asks for that, anything else at once.
    void AddLabAssets(bool isOn, const std::any& assetPath);

    /// The row in that slot, or none.
    Ref<ButtonGroup> TopRow(int row) const;
    Ref<ButtonGroup> BottomRow(int row) const;

private:
    void OnCreate() override;
    void OnDestroy() override;
    /// Starts or stops hearing the events that it answers.
    void Listen(bool on);
    void Update() override;
    /// Lays the AR mask over the view's picture as it stands now.
    void FitArMask();

    /// False, with the lock message, while the menu is locked; a bottom-row tap that asked for the refused change
    /// gets its row's toggles back once the frame's taps are done.
    bool CheckIsLock();
    /// When a bottom-row tap of this frame was refused and the menu is still locked, shows that row's toggles as they
    /// were when the menu locked.
    void PutLockedTapBack();
    void ReplaceRow(std::array<Ref<ButtonGroup>, kRows>& side, RectTransform& area, int row, const std::any& buttons,
                    bool bottom);
    static void Retire(Ref<ButtonGroup>& row);
    void RemoveRows(std::array<Ref<ButtonGroup>, kRows>& side, int from);
    template <class Refresh>
    void RefreshIn(const std::array<Ref<ButtonGroup>, kRows>& side, int row, Refresh refresh);

    Routine AddNextRowBottomCor(bool isOn, std::string path, int request);
    Routine ClickToAddAsset(std::string path);

    /// A folder build that is still waiting for its icons no longer adds its row once that row, or one above it, has
    /// been asked for, shown again or taken away since.
    void OutdateRowBuilds(int from);

    std::string shownPropTime_;  ///< The prop time label last asked for, so that an unchanged one changes nothing.
    /// The on-state of every toggle of each bottom row when the menu locked: a refused tap shows them again.
    std::array<std::vector<std::optional<bool>>, kRows> lockedToggles_;
    /// The bottom row tapped this frame while the menu is locked, and whether the lock refused what the tap asked.
    std::optional<int> lockedTapRow_;
    bool lockedTapRefused_ = false;
    /// By bottom row: a number that every change of the row or of a row above it raises, so that a slower, older
    /// folder build does not replace what the user moved on to.
    std::array<int, kRows> nextRowRequests_{};
    Vec2 clickPoint_;  ///< Where the asset waiting for a touch goes.
    /// By bottom row: when it was opened, and the labels that it was built with. A row built again with the same labels
    /// is the same row refreshed, and keeps its place behind a panel opened after it.
    std::array<uint64_t, kRows> bottomOpenedAt_{};
    std::array<std::vector<std::string>, kRows> bottomLabels_;
};

}  // namespace KuvoLab
