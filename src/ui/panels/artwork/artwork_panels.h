#pragma once

#include <any>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/ordered_map.h"
#include "ui/panels/floating_panel.h"
#include "ui/widgets/buttons/button_params.h"

namespace platform {
class RectTransform;
class Text;
}  // namespace platform

namespace KuvoLab {

class ClipsViewButton;
class CommonButton;
class KuvoLabArchiveCom;

/// One level of the open artwork as a panel: a top row of buttons, a left column of buttons and a list with a row
/// per entry of the level, the store's current entry marked. The panel keeps a selection of its own, a key, which is
/// independent of the store's current entry; its buttons act on the store directly.
///
/// Made once by the coordinator on the first show event and never destroyed; its listeners stay bound.
class ArtworkLevelPanel : public FloatingPanel {
public:
    /// The list's row pitch and the rows' inset from the list's left edge, in canvas units.
    static constexpr float kRowPitch = 84.27f;
    static constexpr float kRowInset = 2.71f;

    Ref<RectTransform> mainArea, topArea, leftArea, rightArea;  ///< Set by the template.
    /// The rows of the list by key, in the order they were made.
    OrderedMap<std::string, Ref<ClipsViewButton>> rows;
    std::vector<Ref<CommonButton>> topButtons, leftButtons;
    /// The panel's selected key; empty for none.
    std::string selected;

    /// Binds the listeners, builds both button rows and places the panel. The list is built at the first show.
    void Init();
    void RefreshTop();
    void RefreshLeft();
    /// Rebuilds the list from the store; the layer and scene panels only while they are shown. With no open level
    /// (no artwork, clip or layer) the list is empty.
    void RefreshRight();
    /// The button rows and the list, only while shown.
    void RefreshAll();
    /// Puts the panel's right edge on its parent's, and shrinks it where the screen is too low for it between the
    /// menu rows.
    void ResetRectPos(bool portrait);

    void OnOutsideButtonClick(bool isOn, const std::any& message);
    void OnInsideButtonClick(const std::any& key);

    /// The label a row of that key shows: the prefix, then the key, two digits at least.
    std::string RowLabel(const std::string& key) const;

protected:
    /// What sets one level apart from the others.
    struct Level {
        std::string_view prefix;      ///< Of the row labels.
        std::string_view eventKey;    ///< Posted by the buttons: (isOn, label).
        std::string_view eventKey2;   ///< Posted by the rows: (key).
        std::string_view logLine;     ///< Written at each list rebuild.
        bool listsWhileHidden;        ///< Rebuilds its list on its refresh event even while hidden.
        bool topFollowsSelection;     ///< Rebuilds its top row when a row is clicked.
        std::string_view refreshKey;  ///< The panel's own refresh event.
        bool refreshesAll;            ///< That event rebuilds the button rows as well as the list.
        /// The store's keys of the level, and its current key.
        std::optional<std::vector<std::string>> (KuvoLabArchiveCom::*keys)() const;
        std::string (KuvoLabArchiveCom::*currentKey)() const;
    };

    explicit ArtworkLevelPanel(const Level& level) : level_(level) {}

    /// Each show rebuilds the top row as well as the list: its buttons need an open level or a selected row, and the
    /// open level may have come or gone while the panel was hidden (a clip deleted in the clip panel takes its layers
    /// and their saved scenes with it).
    void Refresh() override;
    /// The room that the panel keeps under its list for lines of its own.
    virtual float StatusHeight() const { return 0; }
    /// After every rebuild of the list.
    virtual void OnListRebuilt() {}

    virtual std::vector<ButtonParams> TopRecords() const = 0;
    /// The left column; the levels that list clips or layers share theirs.
    virtual std::vector<ButtonParams> LeftRecords() const { return EntryLeftRecords(); }
    /// The keys of the level; none when the store has no list for it.
    std::optional<std::vector<std::string>> Keys() const;
    std::string CurrentKey() const;
    /// Carries out the button of that label. False when it did nothing, so the list is left as it is.
    virtual bool Act(std::string_view label, bool isOn) = 0;
    /// Binds the panel's own refresh event.
    virtual void BindRefresh();

    /// One above the largest decimal key of the level; none when the store has no list.
    std::optional<std::string> NextKey() const;
    /// Forgets the selection and shows the buttons that need one disabled.
    void ClearSelection();

    /// The store's operations on the entries of a level that lists clips or layers.
    struct EntryActions {
        bool (KuvoLabArchiveCom::*add)(const std::string&);
        bool (KuvoLabArchiveCom::*copy)(const std::string&, const std::string&);
        bool (KuvoLabArchiveCom::*remove)(const std::string&);
        bool (KuvoLabArchiveCom::*activate)(const std::string&);
        void (*tellLevelsBelow)();  ///< After an entry is activated or deleted: the levels below may have changed.
    };
    /// The left column of such a level: fillers, two buttons not offered, then those that need a selection.
    std::vector<ButtonParams> EntryLeftRecords() const;
    /// "关闭", "新建", "复制", "删除" and "激活" on such a level. False for any other label, or when nothing is done.
    bool ActOnEntries(std::string_view label, const EntryActions& actions);

    /// A single button of the panel, posting (eventKey, true, label).
    ButtonParams Single(std::string label, bool enabled) const;
    static ButtonParams Filler();

private:
    /// Stacks the rows' rectangles in `rightArea` and sizes it to hold them.
    void LayOutRows();
    std::vector<Ref<CommonButton>> Build(const Ref<RectTransform>& area, const std::vector<ButtonParams>& records,
                                         bool across);

    Level level_;
    Vec2 drawnSize_{};  ///< The panel's size as the template draws it.
};

/// The clips of the open artwork.
class ClipsView final : public ArtworkLevelPanel {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/ClipsView";

    ClipsView();
    /// Makes the panel from its template under `parent`, hidden.
    static Ref<ClipsView> Create(Ref<Transform> parent);

    std::string_view TopLabel() const override { return "总览"; }

protected:
    /// The list follows its refresh event even while hidden; the top row follows it while shown.
    void BindRefresh() override;
    std::vector<ButtonParams> TopRecords() const override;
    bool Act(std::string_view label, bool isOn) override;

private:
    void OnRefreshEvent();
};

/// The 3D layers of the current clip.
class LayersView final : public ArtworkLevelPanel {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/LayersView";

    LayersView();
    static Ref<LayersView> Create(Ref<Transform> parent);

    std::string_view TopLabel() const override { return "图层"; }

protected:
    std::vector<ButtonParams> TopRecords() const override;
    bool Act(std::string_view label, bool isOn) override;
};

/// The saved scenes of the current 3D layer, with saving the engine scene into them and loading it back. Under its
/// list it names where its entries are kept, in the words of the lists (the artwork, its clip and layer), and what the
/// last save or load did there, with its time, until the next one.
class SaveLoadView final : public ArtworkLevelPanel {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/SaveLoadView";
    /// The height of the two lines under the list, in canvas units.
    static constexpr float kStatusHeight = 56;

    Ref<Text> placeLine, outcomeLine;  ///< Set by the template.

    SaveLoadView();
    static Ref<SaveLoadView> Create(Ref<Transform> parent);

    std::string_view TopLabel() const override { return "保存读取"; }

protected:
    std::vector<ButtonParams> TopRecords() const override;
    std::vector<ButtonParams> LeftRecords() const override;
    bool Act(std::string_view label, bool isOn) override;
    float StatusHeight() const override { return kStatusHeight; }
    void OnListRebuilt() override;
    /// Also follows the authoring views, which one place holds, whoever shows or hides them.
    void BindRefresh() override;

private:
    /// Shows the tool's button on while its view is shown, and the others off.
    void OnAuthoringToolShown(std::string_view parameter, bool show);
    /// "作品 2 › 片段_01 › 3D_01 › 存档_03", as far as the store has a current entry at each level.
    std::string PlaceOf(const std::string& key) const;
    /// Shows what was done to the entry of `key` under the list, with the time, and on the feedback line.
    void Tell(std::string_view outcome, const std::string& key, const std::string& reason = {});
    void Save(const std::string& key);

    /// The parameter of the authoring tool whose view is shown; empty for none.
    std::string shownTool_;
    /// The layer whose entry the line under the list tells of, as `PlaceOf` names it.
    std::string toldPlace_;
};

/// Registers the three panels' templates.
void RegisterArtworkPanelTemplates();

}  // namespace KuvoLab
