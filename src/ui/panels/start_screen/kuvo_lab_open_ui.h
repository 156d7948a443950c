#pragma once

#include <any>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/ordered_map.h"
#include "ui/panels/floating_panel.h"
#include "ui/widgets/buttons/button_params.h"

namespace platform {
class CanvasGroup;
class RectTransform;
class ScrollView;
}  // namespace platform

namespace KuvoLab {

class ButtonGroup;

/// The start screen: the official staging templates of the content library in seven categories, opened to view;
/// importing a model from the device and opening the imported ones to view; and a new illustration in one of five
/// page shapes, which resets the scene into a new work. Each way in hides the screen; leaving the view of a template
/// or a model shows it again.
///
/// Made once by the coordinator; each show rebuilds its three areas from the templates known, the imported models and
/// the screen's size. Where the screen is too low for the areas at their places, they stand one under the other in a
/// column that scrolls. The template list and its icons come from the content library; an icon that never comes holds
/// nothing up, since the wait for them ends after `kIconWaitSeconds`.
class KuvoLabOpenUI final : public FloatingPanel {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/KuvoLabOpenUI";
    static constexpr std::string_view eventKey = "KuvoLabOpenUI_eventKey";
    static constexpr std::string_view importKey = "KuvoLabOpenUI_importKey";
    static constexpr int kRowLength = 7;
    static constexpr double kIconWaitSeconds = 5;

    /// The categories in their order: label and the key of the library's configuration.
    static constexpr std::pair<std::string_view, std::string_view> kCategories[] = {
        {"角色", "Actor"},  {"动物", "Animal"},    {"道具", "Prop"},   {"场景", "Scene"},
        {"动作库", "Pose"}, {"动画库", "Animate"}, {"手势库", "Kuvo"},
    };
    /// The page shapes after the device's own, as (short side, long side).
    static constexpr std::pair<std::string_view, std::pair<int, int>> kFixedShapes[] = {
        {"1:1", {1, 1}}, {"4:3", {3, 4}}, {"16:9", {9, 16}}, {"2.39:1", {100, 239}}};

    // ---- Set by the template
    Ref<RectTransform> officialAssetArea, importAssetArea, newPlanArea;
    Ref<RectTransform> officialAssetParent, importAssetAreaParent, newPlanAreaParent;
    Ref<RectTransform> officialButtonGroupArea;  ///< Where the category row goes.
    /// Holds the three areas; it scrolls them up and down where they stand in one column.
    Ref<ScrollView> column;

    /// Made by `Init` in its place.
    Ref<ButtonGroup> officialButtonGroup;
    /// Category key → (template path → display name), as the library's configuration gave them.
    OrderedMap<std::string, OrderedMap<std::string, std::string>> preposingConfig;
    /// Template path → icon bytes; none until the icon's answer came, empty when it came without one.
    OrderedMap<std::string, std::optional<std::string>> iconCache;
    std::vector<Ref<ButtonGroup>> buttonGroups, buttonGroups1, buttonGroups2;
    /// Preset label → (short side, long side), the device's own first.
    std::vector<std::pair<std::string, std::pair<int, int>>> portraitSizeDic;

    static Ref<KuvoLabOpenUI> Create(Ref<Transform> parent);
    /// Also brings it in front of its siblings.
    void Show() override;
    /// Shows it again once what it opened for viewing has been left, on the category that was opened from: the user
    /// comes back to the screen as they left it.
    void ShowAfterViewing();

    void Init();
    /// Rebuilds the three areas, the official one on its first category.
    void RefeshAll();
    void RefreshOfficialArea(bool isOn, const std::any& label);
    void RefreshImportArea();
    void RefreshNewPlanArea();
    void ReSize(bool portrait);

    /// Reads the library's reply: the categories and their templates, then asks for each template's icon.
    void OnPreposingType(const std::string& reply);
    void OnOfficialBtnClick(bool isOn, const std::any& path);
    /// Fetches the template at the library path `fullPath` and the assets that it stands on, then views it.
    void OpenTemplate(const std::string& fullPath);
    void OnImportAssetBtnClick(bool isOn, const std::any& text);
    void OnImportBtnClciked(bool isOn, const std::any& text);
    void OnNewPlanBtnClick(bool isOn, const std::any& text);
    /// Views a template, or with empty arguments an imported model, without editing it.
    void SendLoadPreposing(const std::string& filePath, const std::string& id);

    /// The page size that a preset asks for, as (width, height).
    std::optional<std::pair<int, int>> PageSize(std::string_view orientation, std::string_view preset) const;
    /// The answer to the icon asked for the template `path`: once every icon has answered, the templates show with
    /// them, the same category as before.
    void OnIcon(const std::string& path, const std::string& png);
    /// Whether every icon asked for has answered, or the wait for them is over.
    bool IconsSettled() const { return iconsSettled_; }
    /// Whether the library has answered with its table of templates.
    bool ConfigRead() const { return configRead_; }

protected:
    void Refresh() override { RefeshAll(); }

private:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    /// In landscape, where the areas stand at their places, the page begins right under the lowest top row that
    /// shows, down to the template's top: no strip of the scene shows between them, and a row opened from the top
    /// row keeps its room. In a low window and upright the areas begin under the top rows too, so they are laid out
    /// again when those rows reach lower or less low.
    void FollowTopRows();
    /// Of what lies under the screen in the editor's layer, only the top rows and the screen's ground show: the bars
    /// and the panels of the view beneath, which would peek out beside and between the rows, are veiled until the
    /// screen gives way, or until they come above it.
    void VeilWhatLiesUnder();
    /// How far below the top edge the top rows that show reach, in canvas units; 0 where none shows.
    float TopRowsDepth() const;
    void OnCategoryClick(bool isOn, const std::any& label);
    Routine RefreshAfterClick(std::any label);
    void OnDestroy() override;
    void AfterIcons();
    /// Gives the templates on show the icons that have come since their rows were made.
    void FillInIcons();
    void OnRestart(std::string_view orientation, std::string_view preset);
    /// The rows of `records` in `area`, `kRowLength` or fewer each, stacked downwards.
    /// Each row scrolls sideways within its area's width.
    void ScrollRowsWithin(float official, float imports, float plans);
    std::vector<Ref<ButtonGroup>> MakeRows(const Ref<RectTransform>& area, const std::vector<ButtonParams>& records,
                                           size_t perRow);

    bool iconsSettled_ = false;
    /// The library has answered with its templates, so a category without any is truly empty.
    bool configRead_ = false;
    bool rebuildPending_ = false;
    /// The category whose templates show; icons that come late redraw it in place.
    std::string shownCategory_ = "角色";
    /// The category that showed when the screen gave way to a template or a model for viewing.
    std::string viewedFrom_ = "角色";
    int waitingIcons_ = 0;
    /// What the new illustrations' rows take, in canvas units; 0 until they are made.
    float planRowsWidth_ = 0, planRowsHeight_ = 0;
    /// The template's placement: the top of the page (under the top row of a portrait phone) and the heights of the
    /// three areas, which leave room for more rows than they show at first.
    struct Drawn {
        float pageTop, official, import, plan;
    };
    std::optional<Drawn> drawn_;
    bool pageFollowsTopRows_ = false;
    /// Where the areas begin below the screen's top while the page follows the top rows: rows that come to reach
    /// lower have the screen laid out again around them.
    float areasTop_ = 0;
    /// The screen's ground behind the top rows, which lie over the scene's view but under the page: it stands first
    /// in the editor's layer while the screen shows, so that nothing of the scene shows beside or between the rows.
    Ref<SceneObject> ground_;
    /// The groups that veil what lies under the screen while it shows.
    std::vector<Ref<CanvasGroup>> veiled_;
    /// In a low window and upright, the depth of the top rows that the areas were laid out under; none in the layout
    /// whose page follows the rows.
    std::optional<float> underRows_;
};

/// Registers the start screen's template.
void RegisterStartScreenTemplate();

}  // namespace KuvoLab
