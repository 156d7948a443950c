#pragma once

#include <any>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "messages/Operation.pb.h"
#include "messages/Resources.pb.h"
#include "ui/editor_keys.h"
#include "ui/panels/floating_panel.h"
#include "ui/widgets/buttons/button_params.h"

namespace platform {
class RectTransform;
}

namespace KuvoLab {

class ButtonGroup;
class CommonButton;
class OverViewButton;

/// The outliner: the scene as an indented list of rows, one per object in the order of a depth-first walk and, under
/// every scene model, one per part of its inner tree. Around the rows, a top row of tree actions and a left column of
/// object actions, each carried out by queuing a command as a host would.
///
/// Rows live as long as their objects: every rebuild reuses the row of an object still there. While shown, the tree is
/// rebuilt once a second of fixed-step time and on `OVER_VIEW_REFRESH`, and its highlight follows the engine's
/// selection on `OVER_VIEW_UPDATE_SELECT`. Made once by the coordinator and never destroyed.
class OverView final : public FloatingPanel {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/OverView";
    /// The key that part rows post, apart from the action buttons' "ON_OVER_VIEW_BUTTON_CLICK".
    static constexpr std::string_view eventKey2 = "UIEvent.ON_OVER_VIEW_BUTTON_CLICK";
    static constexpr float kRowPitch = 84.27f;
    static constexpr float kIndent = 0.5f * 81.56f;
    static constexpr float kRowInset = 2.71f;

    // ---- Set by the template
    Ref<RectTransform> mainArea, topArea, leftArea, rightArea;

    // ---- The action rows
    std::vector<Ref<CommonButton>> topButtons, leftButtons;
    Ref<ButtonGroup> copyButtons;  ///< The copy sub-row, made on first use.
    bool isMultiSelect = false;
    bool isSelf = false;  ///< While the panel itself announces a selection-mode change.

    // ---- The tree
    /// Object rows by entity index, kept in ascending walk order.
    std::map<int, Ref<OverViewButton>> archiveButtons;
    /// Part rows of each scene model by its entity index, depth first.
    std::map<int, std::vector<Ref<OverViewButton>>> sceneButtons;
    std::vector<std::string> unShowNameList{"c_0"};
    int currentSelect = -1;    ///< Entity index of the current row's object; the model's for a part row.
    int curSelectdChild = -1;  ///< The current part row's child index; -1 for an object row.
    float time = 0;
    float refreshTime = 1;

    /// Makes the panel from its template under `parent`, hidden.
    static Ref<OverView> Create(Ref<Transform> parent);

    std::string_view TopLabel() const override { return "大纲"; }

    void Init();
    void RefreshTop();
    void RefreshLeft();
    void ResetRectPos(bool isPortrait);

    void OnOutsideButtonClick(bool isOn, const std::any& label);
    void OnMultiSelectBtnClick(bool isOn, bool isEvent);
    void OnUpdateSelectMode(pb::SetSelectionMode::SelectionMode mode);
    void OnGroupBtnClick();
    void OnUnGroupBtnClick();
    void OnCloseBtnClick();
    void ShowOrHideCopyButtons(bool isOn);

    /// Rebuilds the rows from the scene tree, then syncs the selection. Only while shown.
    void RefreshRight();
    /// Highlights the rows of the engine's selection and rebuilds both action rows. Only while shown.
    void UpdateSelect();
    void OnChildClick(int index);
    void OnChildClick2(const std::any& pair);
    /// Places the visible rows and sizes the content to them.
    void RefreshLayout();

    void ShowOrHideChilds(int id, bool isShow);
    void ShowOrHideSceneChild(int sceneIndex, int childIndex, bool isShow);

    void OnArichiveSelected(int id);
    void OnArichiveUnSelected(int id);
    void OnSceneNodeSelected(int sceneIndex, int childIndex);
    void OnSceneNodeUnSelected(int sceneIndex, int childIndex);

    /// Empties the row tables; removes no listener and destroys nothing.
    void OnDestory();

protected:
    void Refresh() override {
        ResetRectPos(false);
        RefreshRight();
    }

private:
    void FixedUpdate() override;

    /// The object rows, in ascending walk order.
    std::vector<Ref<OverViewButton>> RowsInOrder() const;
    void InitArchive(const pb::ArchiveNode& node, int index, int col, int groupState);
    void InitScene(const pb::ArchiveNode& node);
    std::vector<Ref<OverViewButton>> InitSceneButton(int sceneIndex, const pb::SceneNode& sceneNode, int col);
    /// The collapse or expand rule for one row below a row of depth `col`.
    static void Apply(OverViewButton& row, int col, bool isShow);
    void CheckSceneChild(int sceneIndex, int col, bool isShow);
    /// The lock and visibility of the current row, when it has an object.
    std::optional<pb::TranInfo> CurrentInfo() const;
    ButtonParams Record(std::string label, ButtonType type, ButtonState state) const;
    /// Whether the row's buttons show the records already: then a rebuild keeps them, and a press under way on one
    /// of them is not lost.
    static bool Unchanged(const std::vector<Ref<CommonButton>>& buttons, std::span<const ButtonParams> records);
    static void ArmFollowUp(std::string key, std::function<void()> action);
    /// The refreshes that a selection change made here owes the other panels.
    static void AfterSelectionChange(bool all);

    Vec2 drawnSize_{};                ///< The panel's size as the template draws it.
    std::optional<float> drawnLeft_;  ///< Where the template puts the panel's left edge.
};

/// Registers the outliner's template.
void RegisterOverViewTemplate();

}  // namespace KuvoLab
