/*
 * Drives three list panels over the artwork store: clips, the layers of the current clip and the
 * saved scenes of the current layer. The base class builds buttons and rows from a `Level` record,
 * and each subclass supplies its button records and its `Act`. A button click arrives by event,
 * goes to `Act`, and a true result rebuilds the list from the store; a row click changes only the
 * panel's own selection and the buttons that depend on it. Changes to a level are passed down by
 * posting the refresh events of the levels below, since their entries depend on the current clip
 * or layer.
 */
#include "ui/panels/artwork/artwork_panels.h"

#include <algorithm>

#include "common/tools/time_tools.h"
#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "ui/coordinator/new_work.h"
#include "ui/editor_keys.h"
#include "ui/panels/artwork/kuvo_lab_archive_com.h"
#include "ui/panels/start_screen/kuvo_lab_open_ui.h"
#include "ui/panels/unsaved_work/unsaved_work_prompt.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/list_rows/list_row_buttons.h"
#include "ui/widgets/style/style.h"
#include "viewport/shortcuts/editor_panels.h"

namespace KuvoLab {

namespace {

/// The store, which the editor always has.
KuvoLabArchiveCom& Store() {
    // The store is looked up at each call and not kept, so no panel holds a reference to it
    // between events.
    const Ref<KuvoLabArchiveCom> store = World::Com<KuvoLabArchiveCom>();
    if (!store) throw Error("The editor runs without its artwork store");
    return *store;
}

/// The authoring tools that the saved-scene panel switches on and off, each by the event that shows or hides its view:
/// the button's label and the parameter it posts.
struct AuthoringTool {
    std::string_view label, parameter;
    EventKey<bool> show;
};
// The order matters: `LeftRecords` takes the entries by index for its second to fourth buttons.
// Label and parameter are separate because they can differ, as in the last entry, where clicks and
// state follow the parameter and the button is found by its label.
constexpr AuthoringTool kAuthoringTools[] = {{"表情工具", "表情工具", UIEvent::SHOW_FACE_EDIT_VIEW},
                                             {"场景工具", "场景工具", UIEvent::SHOW_SCENE_EDIT_VIEW},
                                             {"保存模板", "模板工具", UIEvent::SHOW_PROPOSIGN_EDIT_VIEW}};

}  // namespace

// ---- The panel of one level

void ArtworkLevelPanel::Init() {
    EventManager::AddEventListener(EventKey<bool, std::any>{level_.eventKey}, this,
                                   &ArtworkLevelPanel::OnOutsideButtonClick);
    EventManager::AddEventListener(EventKey<std::any>{level_.eventKey2}, this, &ArtworkLevelPanel::OnInsideButtonClick);
    EventManager::AddEventListener(MODEL_EVENT::CHANGE_ORIENTATION, this, &ArtworkLevelPanel::ResetRectPos);
    // This is a virtual call, so it belongs here and not in the constructor, where a subclass's
    // override would not yet be reached.
    BindRefresh();
    RefreshTop();
    RefreshLeft();
    ResetRectPos(false);
}

// Places the buttons in record order from the area's top left corner. The third button (i = 2)
// lies two steps to the right in a row, or two steps down in a column, where y is negative.
// Fillers take a slot like any other button and so keep the later ones in position.
std::vector<Ref<CommonButton>> ArtworkLevelPanel::Build(const Ref<RectTransform>& area,
                                                        const std::vector<ButtonParams>& records, bool across) {
    std::vector<Ref<CommonButton>> buttons;
    const float step = Style::kCell + Style::kGap;
    for (size_t i = 0; i < records.size(); ++i) {
        const Ref<CommonButton> button = CommonButton::Create(&area->GetTransform(), records[i]);
        RectTransform& rect = *button->GetRect();
        rect.SetAnchors({0, 1});
        rect.SetPivot({0, 1});
        const float offset = step * static_cast<float>(i);
        rect.SetAnchoredPosition(across ? Vec2{offset, 0} : Vec2{0, -offset});
        buttons.push_back(button);
    }
    return buttons;
}

void ArtworkLevelPanel::RefreshTop() {
    for (const Ref<CommonButton>& button : topButtons) {
        if (button) Discard(button->GetObject());
    }
    topButtons = Build(topArea, TopRecords(), true);
}

void ArtworkLevelPanel::RefreshLeft() {
    for (const Ref<CommonButton>& button : leftButtons) {
        if (button) Discard(button->GetObject());
    }
    leftButtons = Build(leftArea, LeftRecords(), false);
    // The fitting works on the column's buttons, so buttons just made have to go through it again.
    ResetRectPos(false);
}

void ArtworkLevelPanel::RefreshAll() {
    if (!IsShowing()) return;
    RefreshTop();
    RefreshLeft();
    RefreshRight();
}

std::string ArtworkLevelPanel::RowLabel(const std::string& key) const {
    // The zero goes before keys of one character: with the prefix "存档_", key "3" reads "存档_03" and
    // key "12" reads "存档_12".
    return std::string(level_.prefix) + (key.size() == 1 ? "0" : "") + key;
}

// Brings the rows into line with the store's keys. Rows whose key remains are reused, so they keep
// their look and their place in `rows`; new keys are added at the end and vanished ones discarded.
// The order on screen is therefore the order of creation, not necessarily that of the store.
void ArtworkLevelPanel::RefreshRight() {
    if (!level_.listsWhileHidden && !IsShowing()) return;
    Log("{}", level_.logLine);
    // Without an open level the rows of the one that was open would name entries that can no longer be acted on.
    const std::vector<std::string> keys = Keys().value_or(std::vector<std::string>{});
    // A selected key whose row goes, or comes anew unselected, is no longer the row that the person chose: another
    // artwork's entry of the same key would be saved over or deleted without showing chosen.
    bool selectionGone = !selected.empty() && std::ranges::find(keys, selected) == keys.end();
    for (const std::string& key : keys) {
        if (rows.contains(key)) continue;
        rows[key] = ClipsViewButton::Create(&rightArea->GetTransform(), RowLabel(key), std::string(level_.eventKey2),
                                            std::any(key));
        selectionGone = selectionGone || key == selected;
    }
    const std::string current = CurrentKey();
    // The keys to drop are gathered first and erased in a second loop, so that `rows` is not
    // changed while it is being walked.
    std::vector<std::string> gone;
    for (const auto& [key, row] : rows) {
        if (std::ranges::find(keys, key) == keys.end()) {
            gone.push_back(key);
        } else {
            row->SetIsActive(key == current);
        }
    }
    for (const std::string& key : gone) {
        if (const Ref<ClipsViewButton> row = rows.at(key)) Discard(row->GetObject());
        rows.erase(key);
    }
    LayOutRows();
    // This waits until the rows are final, because it rebuilds both button rows. With keys 1 and 2
    // left and "3" selected, the selection is emptied and the buttons that need one become
    // disabled.
    if (selectionGone) ClearSelection();
    OnListRebuilt();
}

void ArtworkLevelPanel::Refresh() {
    RefreshTop();
    RefreshRight();
}

void ArtworkLevelPanel::LayOutRows() {
    // Rows that are null or inactive take no slot. The count is raised before the position is set,
    // so the first row's lower edge lies at -84.27 and the second's at -168.54; three rows give
    // the area a height of 252.81.
    int placed = 0;
    for (const auto& [key, row] : rows) {
        if (!row || !row->GetObject().IsActive()) continue;
        ++placed;
        RectTransform& rect = *row->GetObject().GetComponent<RectTransform>();
        rect.SetAnchors({0, 1});
        // Each row lies at the bottom of its slot, so that the list holds the last one whole.
        rect.SetPivot({0, 0});
        rect.SetAnchoredPosition({kRowInset, -kRowPitch * static_cast<float>(placed)});
    }
    rightArea->SetSizeDelta({rightArea->SizeDelta().x, kRowPitch * static_cast<float>(placed)});
}

void ArtworkLevelPanel::ResetRectPos(bool) {
    const Ref<RectTransform> parent = mainArea->Parent();
    const Ref<Transform> window = GetTransform().Find("scrollRect");
    if (!parent || !window) return;
    // A window too low for the panel gives it the height between the menu rows.
    if (drawnSize_ == Vec2{}) drawnSize_ = mainArea->SizeDelta();
    RectTransform& list = *window->GetObject().GetComponent<RectTransform>();
    FitColumnPanel({*mainArea, *leftArea, list, drawnSize_}, leftButtons,
                   Style::RoomBetweenRows(parent->LocalRect().Size()));
    // Raises the list's lower edge to leave the status lines free. It must follow the fitting,
    // which is given the same list rectangle.
    if (StatusHeight() > 0) list.SetOffsetMin({list.OffsetMin().x, list.OffsetMin().y + StatusHeight()});
    // The main view's column of buttons keeps the right edge: the panel stands beside it.
    constexpr float kMargin = ButtonDefines::buttionWidth + 2 * ButtonDefines::buttionSpace + 16;
    const float x = parent->LocalRect().Max().x - mainArea->LocalRect().Max().x - kMargin;
    mainArea->SetAnchoredPosition3D({x, 0, mainArea->AnchoredPosition3D().z});
}

void ArtworkLevelPanel::OnOutsideButtonClick(bool isOn, const std::any& message) {
    const std::string* label = std::any_cast<std::string>(&message);
    if (!label) return;
    // A false result means that nothing was done, and the list stays as it is. After the close
    // button the rebuild still runs, but it returns early for a hidden panel unless its level
    // lists while hidden.
    if (Act(*label, isOn)) RefreshRight();
}

void ArtworkLevelPanel::OnInsideButtonClick(const std::any& key) {
    const std::string* clicked = std::any_cast<std::string>(&key);
    if (!clicked) return;
    // The old row is unmarked before the new one is marked, so clicking the row that is already
    // selected leaves it marked. Either row may be absent from `rows`; the key is stored all the
    // same.
    if (!selected.empty()) {
        if (const auto row = rows.find(selected); row != rows.end() && row->second) row->second->OnUnSelected();
    }
    if (const auto row = rows.find(*clicked); row != rows.end() && row->second) row->second->OnSelected();
    selected = *clicked;
    RefreshLeft();
    if (level_.topFollowsSelection) RefreshTop();
}

std::optional<std::string> ArtworkLevelPanel::NextKey() const {
    const std::optional<std::vector<std::string>> keys = Keys();
    // No list and an empty list are different: without an open level there is no next key and
    // nothing can be created, while an open level without entries still gets one.
    if (!keys) return std::nullopt;
    return NextArtworkName(*keys);
}

void ArtworkLevelPanel::ClearSelection() {
    selected.clear();
    RefreshLeft();
    RefreshTop();
}

ButtonParams ArtworkLevelPanel::Single(std::string label, bool enabled) const {
    // The label serves as the button's name and as its event parameter. `Act` compares the
    // parameter, so changing a label here means changing the comparison there.
    ButtonParams button;
    button.name = label;
    button.type = ButtonType::SingleButton;
    button.beginState = enabled ? ButtonState::Enable : ButtonState::Disable;
    button.eventParms = std::move(label);
    button.newEvent = std::string(level_.eventKey);
    return button;
}

// It has neither parameter nor event and is disabled; it only holds a place in the row or column.
ButtonParams ArtworkLevelPanel::Filler() {
    ButtonParams button;
    button.name = "·";
    button.type = ButtonType::SingleButton;
    button.beginState = ButtonState::Disable;
    return button;
}

// The level record holds member pointers to the store, which lets this one base class read clips,
// layers or saved scenes without knowing which.
std::optional<std::vector<std::string>> ArtworkLevelPanel::Keys() const { return (Store().*level_.keys)(); }

std::string ArtworkLevelPanel::CurrentKey() const { return (Store().*level_.currentKey)(); }

void ArtworkLevelPanel::BindRefresh() {
    EventManager::AddEventListener(
        EventKey<>{level_.refreshKey}, this,
        level_.refreshesAll ? &ArtworkLevelPanel::RefreshAll : &ArtworkLevelPanel::RefreshRight);
}

std::vector<ButtonParams> ArtworkLevelPanel::EntryLeftRecords() const {
    const bool any = !selected.empty();
    return {Filler(),
            Filler(),
            Filler(),
            Filler(),
            Single("颜色标注", false),
            Single("重命名", false),
            Single("删除", any),
            Single("复制", any),
            Single("激活", any)};
}

// The labels that need a selection are tested together, after those that do not. Once a store
// operation has been called the result is true whatever the store answered, so the caller reads
// the list anew in either case.
bool ArtworkLevelPanel::ActOnEntries(std::string_view label, const EntryActions& actions) {
    KuvoLabArchiveCom& store = Store();
    if (label == "关闭") {
        Hide();
        return true;
    }
    if (label == "新建") {
        const std::optional<std::string> next = NextKey();
        if (!next) return false;
        (store.*actions.add)(*next);
        return true;
    }
    if (label != "复制" && label != "删除" && label != "激活") return false;
    if (selected.empty()) return false;
    if (label == "复制") {
        const std::optional<std::string> next = NextKey();
        if (!next) return false;
        (store.*actions.copy)(selected, *next);
    } else if (label == "删除") {
        (store.*actions.remove)(selected);
        // The deleted key must not stay selected: a later entry given the same key would otherwise
        // be the target of the next button.
        ClearSelection();
        actions.tellLevelsBelow();
    } else {
        (store.*actions.activate)(selected);
        actions.tellLevelsBelow();
    }
    return true;
}

namespace {

/// Makes one of the three panels and readies it.
template <class Panel>
Ref<Panel> MakePanel(std::string_view path, Ref<Transform> parent) {
    const Ref<Panel> panel = CreateFloatingPanel<Panel>(path, std::move(parent));
    // The object is hidden before `Init`, which builds the button rows but no list; the list is
    // left to the first show or to a refresh event.
    panel->GetObject().SetActive(false);
    panel->Init();
    return panel;
}

}  // namespace

// ---- Clips

ClipsView::ClipsView()
    : ArtworkLevelPanel({"片段_", "ON_CLIPS_VIEW_BUTTON_CLICK", "ON_CLIPS_VIEW_BUTTON_CLICK2", "CLIPS_VIEW_REFRESH",
                         true, false, UIEvent::CLIP_VIEW_REFRESH.text, false, &KuvoLabArchiveCom::GetLocalClipsName,
                         &KuvoLabArchiveCom::GetCurrentClipName}) {}

Ref<ClipsView> ClipsView::Create(Ref<Transform> parent) { return MakePanel<ClipsView>(templatePath, parent); }

void ClipsView::BindRefresh() {
    EventManager::AddEventListener(UIEvent::CLIP_VIEW_REFRESH, this, &ClipsView::OnRefreshEvent);
}

void ClipsView::OnRefreshEvent() {
    // The top row is rebuilt only while the panel is shown, since `Refresh` does it again at the
    // next show. The list has no such test here because this level lists while hidden.
    if (IsShowing()) RefreshTop();
    RefreshRight();
}

std::vector<ButtonParams> ClipsView::TopRecords() const {
    return {Filler(), Single("预览", !selected.empty()), Single("新建", !Store().GetCurrentArtWorkName().empty()),
            Single("关闭", true)};
}

bool ClipsView::Act(std::string_view label, bool) {
    if (label == "预览") return true;
    return ActOnEntries(label, {&KuvoLabArchiveCom::AddClip, &KuvoLabArchiveCom::CopyClip,
                                &KuvoLabArchiveCom::DeleteClip, &KuvoLabArchiveCom::ActiveClip, [] {
                                    // Layers and saved scenes both hang on the current clip, so
                                    // both panels are told. A change of layer, in `LayersView`,
                                    // concerns the saved scenes alone.
                                    EventManager::Post(UIEvent::LAYERS_VIEW_REFRESH);
                                    EventManager::Post(UIEvent::SAVE_LOAD_VIEW_REFRESH);
                                }});
}

// ---- 3D layers

LayersView::LayersView()
    : ArtworkLevelPanel({"3D_", "ON_LAYER_VIEW_BUTTON_CLICK", "ON_LAYER_VIEW_BUTTON_CLICK2", "LAYERS_VIEW_REFRESH",
                         false, false, UIEvent::LAYERS_VIEW_REFRESH.text, true,
                         &KuvoLabArchiveCom::GetLayersNameOfCurrentClip, &KuvoLabArchiveCom::GetCurrentLayerName}) {}

Ref<LayersView> LayersView::Create(Ref<Transform> parent) { return MakePanel<LayersView>(templatePath, parent); }

std::vector<ButtonParams> LayersView::TopRecords() const {
    return {Filler(), Filler(), Single("新建", !Store().GetCurrentClipName().empty()), Single("关闭", true)};
}

bool LayersView::Act(std::string_view label, bool) {
    return ActOnEntries(label,
                        {&KuvoLabArchiveCom::AddLayer, &KuvoLabArchiveCom::CopyLayer, &KuvoLabArchiveCom::DeleteLayer,
                         &KuvoLabArchiveCom::ActiveLayer, [] { EventManager::Post(UIEvent::SAVE_LOAD_VIEW_REFRESH); }});
}

// ---- Saved scenes

SaveLoadView::SaveLoadView()
    : ArtworkLevelPanel({"存档_", "ON_SAVELOAD_VIEW_BUTTON_CLICK", "ON_SAVELOAD_VIEW_BUTTON_CLICK2",
                         "SAVE_LOAD_VIEW_REFRESH", false, true, UIEvent::SAVE_LOAD_VIEW_REFRESH.text, true,
                         &KuvoLabArchiveCom::GetArchivesNameOfCurrentLayer,
                         &KuvoLabArchiveCom::GetCurrentArchiveName}) {}

Ref<SaveLoadView> SaveLoadView::Create(Ref<Transform> parent) { return MakePanel<SaveLoadView>(templatePath, parent); }

std::vector<ButtonParams> SaveLoadView::TopRecords() const {
    const bool layer = !Store().GetCurrentLayerName().empty();
    return {Single("保存", !selected.empty()), Single("另存", layer), Single("新建", layer), Single("关闭", true)};
}

std::vector<ButtonParams> SaveLoadView::LeftRecords() const {
    const auto toggle = [this](std::string label, ButtonState state, std::string parameter) {
        // `Single` sets the label as name and parameter; the parameter is then replaced by the
        // tool's own, while the name stays the label that `OnAuthoringToolShown` searches for.
        ButtonParams button = Single(std::move(label), true);
        button.type = ButtonType::SingleToggle;
        button.beginState = state;
        button.buttonViews = &ButtonDefines::mainUIToggleColor;
        button.eventParms = std::move(parameter);
        return button;
    };
    const auto tool = [&](const AuthoringTool& shown) {
        return toggle(std::string(shown.label),
                      shownTool_ == shown.parameter ? ButtonState::Selected : ButtonState::UnSelected,
                      std::string(shown.parameter));
    };
    const bool any = !selected.empty();
    return {Filler(),
            tool(kAuthoringTools[0]),
            tool(kAuthoringTools[1]),
            tool(kAuthoringTools[2]),
            Single("颜色标注", false),
            Single("重命名", false),
            Single("删除", any),
            Single("复制", any),
            Single("读取", any)};
}

bool SaveLoadView::Act(std::string_view label, bool isOn) {
    KuvoLabArchiveCom& store = Store();
    if (label == "关闭") {
        Hide();
        return true;
    }
    for (const AuthoringTool& tool : kAuthoringTools) {
        if (label != tool.parameter) continue;
        // Only the request is posted. `shownTool_` follows when the same event reaches
        // `OnAuthoringToolShown`, so a view shown from elsewhere is tracked in the same way.
        EventManager::Post(tool.show, isOn);
        return true;
    }
    if (label == "另存" || label == "新建" || label == "复制") {
        const std::optional<std::string> next = NextKey();
        if (!next) return false;
        if (label == "另存") {
            Save(*next);
        } else if (label == "新建") {
            store.AddArchive(*next);
        } else {
            // Copying needs a free key and a source entry; without a selection nothing reaches the
            // store.
            if (selected.empty()) return false;
            store.CopyArchive(selected, *next);
        }
        return true;
    }
    if (label == "保存" || label == "删除" || label == "读取") {
        if (selected.empty()) return false;
        if (label == "保存") {
            Save(selected);
        } else if (label == "删除") {
            store.DeleteArchive(selected);
            ClearSelection();
        } else {
            // The key is captured by value, so the entry loaded is the one selected at the click
            // even if the selection changes before the answer. When the load fails, nothing is
            // reported here and the start screen stays.
            UnsavedWorkPrompt::AskThen("读取存档", [self = Ref<SaveLoadView>(this), key = selected] {
                if (!self || !Store().LoadArchive(key)) return;
                self->Tell("已读取", key);
                // Opening a saved scene opens a work, as a new illustration does: the start screen gives way to it.
                if (const Ref<KuvoLabOpenUI> start = FindEditorPanel<KuvoLabOpenUI>()) start->Hide();
            });
        }
        return true;
    }
    return false;
}

void SaveLoadView::Save(const std::string& key) {
    KuvoLabArchiveCom& store = Store();
    if (store.SaveArchive(key)) return Tell("已保存", key);
    // The store has told why; the outcome says it again beside the place, since it takes the reason's place on the
    // line.
    Tell("未能保存", key, store.LastRefusal());
}

std::string SaveLoadView::PlaceOf(const std::string& key) const {
    KuvoLabArchiveCom& store = Store();
    std::string place = "作品 " + store.GetCurrentArtWorkName();
    // A layer is named only within a clip, so the path stops at the first level without a current
    // entry. Clip "1" and layer "2" of artwork "5" give "作品 5 › 片段_01 › 3D_02", and a key adds its
    // row label at the end.
    if (const std::string clip = store.GetCurrentClipName(); !clip.empty()) {
        place += " › 片段_" + std::string(clip.size() == 1 ? "0" : "") + clip;
        if (const std::string layer = store.GetCurrentLayerName(); !layer.empty()) {
            place += " › 3D_" + std::string(layer.size() == 1 ? "0" : "") + layer;
        }
    }
    return key.empty() ? place : place + " › " + RowLabel(key);
}

void SaveLoadView::Tell(std::string_view outcome, const std::string& key, const std::string& reason) {
    // The line under the list stands beside the entry's place; the feedback line names the whole way to it.
    const std::string why = reason.empty() ? std::string() : "，" + reason;
    // Remembered without the key, so that `OnListRebuilt` can compare it with the current place.
    // The rebuild that follows a save in the same layer finds the two equal and leaves the outcome
    // standing.
    toldPlace_ = PlaceOf({});
    if (outcomeLine) {
        outcomeLine->SetText(
            fmt::format("{} {}  {}{}", outcome, RowLabel(key), TimeTools::FormatLocalTime("%H:%M:%S"), why));
    }
    EventManager::Tips(fmt::format("{}：{}{}", outcome, PlaceOf(key), why));
}

void SaveLoadView::BindRefresh() {
    ArtworkLevelPanel::BindRefresh();
    for (const AuthoringTool& tool : kAuthoringTools) {
        // The parameter is captured by value as a view of a constant in the table, so it outlives
        // the loop and remains valid for as long as the listener is bound.
        EventManager::AddEventListener(
            tool.show, this, [this, parameter = tool.parameter](bool show) { OnAuthoringToolShown(parameter, show); });
    }
}

void SaveLoadView::OnAuthoringToolShown(std::string_view parameter, bool show) {
    if (show) {
        shownTool_ = parameter;
    } else if (shownTool_ == parameter) {
        shownTool_.clear();
    }
    for (const Ref<CommonButton>& button : leftButtons) {
        if (!button) continue;
        for (const AuthoringTool& tool : kAuthoringTools) {
            if (button->GetName() != tool.label) continue;
            button->SwitchState(shownTool_ == tool.parameter ? ButtonState::Selected : ButtonState::UnSelected);
        }
    }
}

void SaveLoadView::OnListRebuilt() {
    if (!placeLine) return;
    const std::string place = PlaceOf({});
    // `PlaceOf` would give a bare prefix without an open artwork, so a sentence of its own takes
    // its place.
    placeLine->SetText(Store().GetCurrentArtWorkName().empty() ? std::string("没有打开的作品") : place);
    // What was saved or read in another work, clip or layer says nothing of the entries listed now.
    if (outcomeLine && place != toldPlace_) outcomeLine->SetText("");
}

}  // namespace KuvoLab
