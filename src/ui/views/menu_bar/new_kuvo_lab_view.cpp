#include "ui/views/menu_bar/new_kuvo_lab_view.h"

#include <algorithm>
#include <optional>

#include "animation/appreciation/appreciation_mode_com.h"
#include "common/utils/hierarchy.h"
#include "common/utils/ui_metrics.h"
#include "core/events/event_manager.h"
#include "core/events/listening.h"
#include "core/events/model_event.h"
#include "core/world/world.h"
#include "platform/assets/resources.h"
#include "platform/base/engine_local.h"
#include "platform/canvas/button.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/scroll_view.h"
#include "platform/canvas/text.h"
#include "platform/device/screen.h"
#include "render/layers/layer_com.h"
#include "render/layers/layers_component.h"
#include "scene/archive/archive_base.h"
#include "scene/props/prop_com.h"
#include "ui/coordinator/shown_panels.h"
#include "ui/editor_keys.h"
#include "ui/widgets/buttons/base_button_combine.h"
#include "ui/widgets/buttons/button_kinds.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/composites/text_widgets.h"
#include "ui/widgets/rows/button_group.h"
#include "ui/widgets/style/button_defines.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace KuvoLab {

namespace {

using Combines = std::vector<Ref<BaseButtonCombine>>;

bool InRange(int row) { return row >= 0 && row < NewKuvoLabView::kRows; }

bool ScreenIsPortrait() {
    const Vec2Int size = Screen::Get().size;
    return size.y - size.x > 0;
}

/// Where an area goes: its anchor point and its anchored position.
struct Placement {
    Vec2 anchor, position;
};
struct AreaPlacements {
    Placement top, bottom, bar;
};

// By orientation and device, in canvas units.
constexpr AreaPlacements kPortraitPhone{{{0, 1}, {565, -147}}, {{0, 0}, {565, 147}}, {{0, 0}, {565, 60}}};
constexpr AreaPlacements kPortraitTablet{{{0, 1}, {565, -52}}, {{0, 0}, {565, 52}}, {{1, 0}, {-469, 46}}};
constexpr AreaPlacements kLandscape{{{0, 1}, {671, -51.56f}}, {{0, 0}, {671, 51.56f}}, {{1, 0}, {-671, 60}}};

void Place(RectTransform* area, const Placement& placement) {
    if (!area) return;
    area->SetAnchors(placement.anchor);
    area->SetAnchoredPosition(placement.position);
}

/// A row area spans the width that its rows may use, centred on its position: the whole phone in portrait, the part
/// left of the bottom bar in landscape.
void PlaceRowArea(RectTransform* area, const Placement& placement) {
    Place(area, placement);
    if (area) area->SetSizeDelta({2 * std::abs(placement.position.x), area->SizeDelta().y});
}

}  // namespace

Ref<NewKuvoLabView> NewKuvoLabView::Create(Ref<Transform> parent) {
    const Ref<SceneObject> object = Resources::Instantiate(templatePath, std::move(parent));
    const Ref<NewKuvoLabView> view = object->GetComponent<NewKuvoLabView>();
    if (!view) throw Error("The template {} carries no NewKuvoLabView", templatePath);
    return view;
}

void NewKuvoLabView::OnCreate() {
    buttonGroupGrid = GetComponent<ButtonGroupGrid>();
    Listen(true);
    ReSize(ScreenIsPortrait());
}

void NewKuvoLabView::OnDestroy() { Listen(false); }

void NewKuvoLabView::OnShow() {
    RefreshSelf();
    GetObject().SetActive(true);
}

void NewKuvoLabView::Listen(bool on) {
    using namespace UIEvent;
    EventManager::Listen(on, MODEL_EVENT::CHANGE_ORIENTATION, this, &NewKuvoLabView::ReSize);
    EventManager::Listen(on, MAIN_UI_LOCK_MENU, this, &NewKuvoLabView::LockMenu);
    EventManager::Listen(on, MODEL_EVENT::SET_LIST_ALL_PACKAGES, this, &NewKuvoLabView::SetListAllPackages);
    EventManager::Listen(on, MAIN_UI_SHOW_AR_MASK, this, &NewKuvoLabView::ShowArMask);
    EventManager::Listen(on, MAIN_UI_ADD_ROW_TOP, this, &NewKuvoLabView::AddRowTop);
    EventManager::Listen(on, MAIN_UI_REFRESH_ROW_TOP, this, &NewKuvoLabView::RefreshRowTop);
    EventManager::Listen(on, MAIN_UI_REMOVE_ROW_TOP, this, &NewKuvoLabView::RemoveRowTop);
    EventManager::Listen(on, MAIN_UI_REFRESH_BUTTON_TOP, this, &NewKuvoLabView::RefreshRowTopButton);
    EventManager::Listen(on, MAIN_UI_REFRESH_BUTTON_TOP_BY_ID, this, &NewKuvoLabView::RefreshRowTopButtonByID);
    EventManager::Listen(on, MAIN_UI_REFRESH_BUTTON_COMBINE_TOP, this, &NewKuvoLabView::RefreshRowTopButtonCombine);
    EventManager::Listen(on, MAIN_UI_REFRESH_BUTTON_COMMON_TOP, this, &NewKuvoLabView::RefreshRowTopButtonCommon);
    EventManager::Listen(on, MAIN_UI_ADD_ROW_BOTTOM, this, &NewKuvoLabView::AddRowBottom);
    EventManager::Listen(on, MAIN_UI_REFRESH_ROW_BOTTOM, this, &NewKuvoLabView::RefreshRowBottom);
    EventManager::Listen(on, MAIN_UI_REMOVE_ROW_BOTTOM, this, &NewKuvoLabView::RemoveRowBottom);
    EventManager::Listen(on, MAIN_UI_REFRESH_BUTTON_BOTTOM, this, &NewKuvoLabView::RefreshRowBottomButton);
    EventManager::Listen(on, MAIN_UI_REFRESH_BUTTON_BOTTOM_BY_ID, this, &NewKuvoLabView::RefreshRowBottomButtonByID);
    EventManager::Listen(on, MAIN_UI_REFRESH_BUTTON_COMBINE_BOTTOM, this,
                         &NewKuvoLabView::RefreshRowBottomButtonCombine);
    EventManager::Listen(on, MAIN_UI_REFRESH_BUTTON_COMMON_BOTTOM, this, &NewKuvoLabView::RefreshRowBottomButtonCommon);
    EventManager::Listen(on, MAIN_UI_REFESH_BOTTOM_SECOND, this, &NewKuvoLabView::RefreshBottomSecondRow);
    EventManager::Listen(on, MAIN_UI_REFRESH_NEXT_ROW_BOTTOM, this, &NewKuvoLabView::AddNextRowBottom);
    EventManager::Listen(on, CURRENT_SELETCED_ROW_BOTTOM, this, &NewKuvoLabView::RefreshCurSelectedIndexBottom);
    EventManager::Listen(on, MAIN_UI_ADD_ASSET, this, &NewKuvoLabView::AddLabAssets);
    EventManager::Listen(on, MAIN_UI_SHOW_NOTE3D, this, &NewKuvoLabView::ShowNote3DOnUI);
}

void NewKuvoLabView::OnHide() { GetObject().SetActive(false); }

void NewKuvoLabView::ReSize(bool portrait) {
    const bool tablet = KuvoUtils::IsPad();
    const AreaPlacements& placements = !portrait ? kLandscape : tablet ? kPortraitTablet : kPortraitPhone;
    PlaceRowArea(topArea.Get(), placements.top);
    PlaceRowArea(bottomArea.Get(), placements.bottom);
    Place(bottomBar.Get(), placements.bar);
    // No frame-rate overlay is drawn, so there is none to scale for a tablet.
    RefreshSelf();
}

void NewKuvoLabView::ShowOrHideCommanBar(bool show) {
    if (const Ref<Transform> bar = KuvoUtils::FindDeepChild(GetTransform(), "NewBottombar"))
        bar->GetObject().SetActive(show);
}

void NewKuvoLabView::RefreshSelf() {
    const auto stack = [this](std::array<Ref<ButtonGroup>, kRows>& side, ButtonGroupGrid::SortType sortType) {
        for (const Ref<ButtonGroup>& row : side) {
            if (!row) continue;
            row->GetTransform().SetAsLastSibling();
            row->RefeshSelf();
        }
        if (buttonGroupGrid) buttonGroupGrid->Sort(side, sortType);
    };
    stack(topButtonGroups, ButtonGroupGrid::SortType::HorizontalUperLeft);
    stack(bottomGroups, ButtonGroupGrid::SortType::HorizontalBottomLeft);
}

bool NewKuvoLabView::CheckIsLock() {
    if (!isMenuLocked) return true;
    EventManager::Post(UIEvent::IMMEDIATE_COMMAND, std::string("菜单已经上锁，请先解锁"));
    if (lockedTapRow_) lockedTapRefused_ = true;
    return false;
}

namespace {

/// The toggle behind a button, or none for a button of another kind.
ToggleKind* ToggleOf(const Ref<CommonButton>& button) {
    ToggleKind* kind = button ? dynamic_cast<ToggleKind*>(button->button.get()) : nullptr;
    return kind && kind->toggle ? kind : nullptr;
}

}  // namespace

void NewKuvoLabView::PutLockedTapBack() {
    // The tap flipped its toggle before it asked for the row that the lock refused: without this the toggle would
    // say the category is open, and the first tap after unlocking would only close it again. A tap whose own page
    // unlocked the menu has gone through, and keeps what it chose.
    const bool refused = std::exchange(lockedTapRefused_, false);
    const std::optional<int> tapped = std::exchange(lockedTapRow_, std::nullopt);
    if (!refused || !tapped || !isMenuLocked) return;
    const Ref<ButtonGroup>& row = bottomGroups[*tapped];
    const std::vector<std::optional<bool>>& held = lockedToggles_[*tapped];
    if (!row || !row->buttonList) return;
    const std::vector<Ref<CommonButton>>& buttons = *row->buttonList;
    // Those to turn off first, so that one turned on again is not turned off by its group afterwards.
    for (const bool on : {false, true}) {
        for (size_t i = 0; i < buttons.size() && i < held.size(); ++i) {
            ToggleKind* toggle = ToggleOf(buttons[i]);
            if (!toggle || held[i] != on || toggle->toggle->IsOn() == on) continue;
            if (toggle->curState == ButtonState::Disable) continue;
            buttons[i]->SwitchState(on ? ButtonState::Selected : ButtonState::UnSelected);
        }
    }
}

// ---- Rows

void NewKuvoLabView::Retire(Ref<ButtonGroup>& row) {
    // Hidden at once, so that it is not drawn under its successor before the end of the frame destroys it.
    if (row) {
        row->GetObject().SetActive(false);
        row->GetObject().Destroy();
    }
    row = nullptr;
}

void NewKuvoLabView::RemoveRows(std::array<Ref<ButtonGroup>, kRows>& side, int from) {
    for (int row = std::max(from, 0); row < kRows; ++row) {
        Retire(side[row]);
        // Shown again later, the row opens anew.
        if (&side == &bottomGroups) bottomLabels_[row].clear();
    }
    if (&side == &topButtonGroups) shownPropTime_.clear();
}

void NewKuvoLabView::ReplaceRow(std::array<Ref<ButtonGroup>, kRows>& side, RectTransform& area, int row,
                                const std::any& buttons, bool bottom) {
    Retire(side[row]);
    if (!bottom) shownPropTime_.clear();
    if (const auto* params = std::any_cast<std::vector<ButtonParams>>(&buttons)) {
        if (bottom) {
            std::vector<std::string> labels;
            for (const ButtonParams& button : *params) labels.push_back(button.name);
            if (labels != bottomLabels_[row]) {
                bottomOpenedAt_[row] = NextOpening();
                bottomLabels_[row] = std::move(labels);
            }
            // Every bottom button tells the bar its row before its own event runs.
            const std::vector<std::string> events(params->size(),
                                                  std::string(UIEvent::CURRENT_SELETCED_ROW_BOTTOM.text));
            const std::vector<std::any> rows(params->size(), std::any(row));
            side[row] = ButtonGroup::Create(area.GetTransform(), *params, row, events, rows);
            const Ref<AppreciationModeCom> appreciation = World::Com<AppreciationModeCom>();
            if (appreciation && appreciation->isAppreciationPreMode && row <= 1) {
                const Vec2Int size = Screen::Get().size;
                if (size.x < size.y) side[row]->alignType = ButtonGroup::AlignType::Center;
            }
        } else {
            side[row] = ButtonGroup::Create(area.GetTransform(), *params, row);
        }
    } else if (const auto* combines = std::any_cast<Combines>(&buttons)) {
        side[row] = ButtonGroup::Create(area.GetTransform(), *combines, row);
        if (bottom) {
            bottomOpenedAt_[row] = NextOpening();
            bottomLabels_[row].clear();
        }
    }
    RefreshSelf();
}

void NewKuvoLabView::AddRowTop(int row, const std::any& buttons) {
    if (!CheckIsLock() || !InRange(row)) return;
    RemoveRows(topButtonGroups, row + 1);
    ReplaceRow(topButtonGroups, *topArea, row, buttons, false);
}

void NewKuvoLabView::RefreshRowTop(int row, const std::any& buttons) {
    if (!CheckIsLock() || !InRange(row)) return;
    ReplaceRow(topButtonGroups, *topArea, row, buttons, false);
}

void NewKuvoLabView::RemoveRowTop(int row) {
    if (!CheckIsLock() || !InRange(row)) return;
    RemoveRows(topButtonGroups, row);
    RefreshSelf();
}

void NewKuvoLabView::OutdateRowBuilds(int from) {
    for (int row = std::max(from, 0); row < kRows; ++row) ++nextRowRequests_[row];
}

void NewKuvoLabView::AddRowBottom(int row, const std::any& buttons) {
    if (!CheckIsLock() || !InRange(row)) return;
    OutdateRowBuilds(row);
    RemoveRows(bottomGroups, row + 1);
    ReplaceRow(bottomGroups, *bottomArea, row, buttons, true);
}

void NewKuvoLabView::RefreshRowBottom(int row, const std::any& buttons) {
    if (!CheckIsLock() || !InRange(row)) return;
    OutdateRowBuilds(row);
    ReplaceRow(bottomGroups, *bottomArea, row, buttons, true);
}

void NewKuvoLabView::RemoveRowBottom(int row) {
    if (!CheckIsLock() || !InRange(row)) return;
    OutdateRowBuilds(row);
    RemoveRows(bottomGroups, row);
    RefreshSelf();
}

template <class Refresh>
void NewKuvoLabView::RefreshIn(const std::array<Ref<ButtonGroup>, kRows>& side, int row, Refresh refresh) {
    if (!InRange(row) || !side[row]) return;
    refresh(*side[row]);
}

void NewKuvoLabView::RefreshRowTopButton(int row, const std::string& label, const ButtonParams& params) {
    if (!CheckIsLock()) return;
    RefreshIn(topButtonGroups, row, [&](ButtonGroup& group) { group.RefeshButton(label, params); });
}

void NewKuvoLabView::RefreshRowTopButtonByID(int row, const std::string& id, const ButtonParams& params) {
    if (!CheckIsLock()) return;
    RefreshIn(topButtonGroups, row, [&](ButtonGroup& group) { group.RefeshButtonByID(id, params); });
}

void NewKuvoLabView::RefreshRowTopButtonCombine(int row, int widget, int button, const ButtonParams& params) {
    if (!CheckIsLock()) return;
    RefreshIn(topButtonGroups, row, [&](ButtonGroup& group) { group.RefeshButtonCombine(widget, button, params); });
}

void NewKuvoLabView::RefreshRowTopButtonCommon(int row, int button, const ButtonParams& params) {
    if (!CheckIsLock()) return;
    RefreshIn(topButtonGroups, row, [&](ButtonGroup& group) { group.RefeshButtonCommon(button, params); });
}

void NewKuvoLabView::RefreshRowBottomButton(int row, const std::string& label, const ButtonParams& params) {
    if (!CheckIsLock()) return;
    RefreshIn(bottomGroups, row, [&](ButtonGroup& group) { group.RefeshButton(label, params); });
}

void NewKuvoLabView::RefreshRowBottomButtonByID(int row, const std::string& id, const ButtonParams& params) {
    // Colour editing and wind-zone ranges are live values that a locked menu still shows.
    const bool passesLock = id.find("颜色编辑") != std::string::npos || id.find("区域风_范围值") != std::string::npos;
    if (!CheckIsLock() && !passesLock) return;
    RefreshIn(bottomGroups, row, [&](ButtonGroup& group) { group.RefeshButtonByID(id, params); });
}

void NewKuvoLabView::RefreshRowBottomButtonCombine(int row, int widget, int button, const ButtonParams& params) {
    if (!CheckIsLock()) return;
    RefreshIn(bottomGroups, row, [&](ButtonGroup& group) { group.RefeshButtonCombine(widget, button, params); });
}

void NewKuvoLabView::RefreshRowBottomButtonCommon(int row, int button, const ButtonParams& params) {
    if (!CheckIsLock()) return;
    RefreshIn(bottomGroups, row, [&](ButtonGroup& group) { group.RefeshButtonCommon(button, params); });
}

void NewKuvoLabView::RefreshBottomSecondRow(bool isOn, const std::vector<ButtonParams>& buttons) {
    if (!CheckIsLock()) return;
    if (bottomGroups[0] && bottomGroups[0]->GetCurSeletedButtonIndex() != -1 && isOn) {
        AddRowBottom(1, std::any(buttons));
    }
}

void NewKuvoLabView::RefreshCurSelectedIndexBottom(bool, const std::any& row) {
    curSelectedIndexBottom = std::any_cast<int>(row);
    if (isMenuLocked && InRange(curSelectedIndexBottom)) lockedTapRow_ = curSelectedIndexBottom;
}

Ref<ButtonGroup> NewKuvoLabView::TopRow(int row) const { return InRange(row) ? topButtonGroups[row] : nullptr; }
Ref<ButtonGroup> NewKuvoLabView::BottomRow(int row) const { return InRange(row) ? bottomGroups[row] : nullptr; }

// ---- The rest

void NewKuvoLabView::LockMenu(bool locked) {
    isMenuLocked = locked;
    for (int row = 0; row < kRows; ++row) {
        std::vector<std::optional<bool>>& held = lockedToggles_[row];
        held.clear();
        if (!locked || !bottomGroups[row] || !bottomGroups[row]->buttonList) continue;
        for (const Ref<CommonButton>& button : *bottomGroups[row]->buttonList) {
            const ToggleKind* toggle = ToggleOf(button);
            held.push_back(toggle ? std::optional(toggle->toggle->IsOn()) : std::nullopt);
        }
    }
}

void NewKuvoLabView::ShowArMask(bool show) {
    if (!arMask) return;
    arMask->GetObject().SetActive(show);
    if (show) FitArMask();
}

void NewKuvoLabView::FitArMask() {
    const Ref<LayerCom> layers = World::Com<LayerCom>();
    if (!layers || !layers->layers || !layers->layers->curView || !layers->layers->curView->mainCameraLayer) return;
    const Ref<RectTransform> picture =
        layers->layers->curView->mainCameraLayer->GetObject().GetComponent<RectTransform>();
    if (!picture) return;
    // The picture lies where the view puts it, often framed inside the screen: the mask takes its place and size, from
    // the bottom-left corner of the menu bar's rectangle.
    const Mat4 intoMenus = GetTransform().WorldToLocal();
    const Rect over = picture->RectIn(intoMenus);
    const Rect menus = GetComponent<RectTransform>()->LocalRect();
    arMask->SetAnchors({0, 0});
    arMask->SetPivot({0, 0});
    arMask->SetSizeDelta(over.Size());
    arMask->SetAnchoredPosition(over.Min() - menus.Min());
}

namespace {

/// The object among the menu bar's siblings that holds the panel; none when the panel lies elsewhere.
Ref<Transform> AmongTheMenus(Ref<Transform> panel, const Transform& menus) {
    while (panel && panel->Parent() != menus.Parent()) panel = panel->Parent();
    return panel;
}

/// The panels that lie across the start of a row that a person opened draw under the menus, as a menu opened over a
/// window does: each is put just below the menu bar among its siblings (and so below the left bar, which draws over
/// the rows), and they keep their order among themselves.
void DrawUnderTheMenus(const std::vector<Ref<Transform>>& panels, const Transform& menus) {
    std::vector<Ref<Transform>> above;
    for (const Ref<Transform>& panel : panels) {
        const Ref<Transform> top = AmongTheMenus(panel, menus);
        if (top && top->SiblingIndex() > menus.SiblingIndex() && std::ranges::find(above, top) == above.end()) {
            above.push_back(top);
        }
    }
    std::ranges::sort(above, {}, [](const Ref<Transform>& panel) { return panel->SiblingIndex(); });
    for (const Ref<Transform>& panel : above) panel->SetSiblingIndex(menus.SiblingIndex());
}

/// A row shows the screen's width from where it begins, and scrolls within it when it is longer: a row that an earlier
/// layout found short, before the window narrowed or the row began further right, is dragged again like any other. A
/// bottom row that would run under a floating panel standing over its right end ends before the panel, and what lies
/// beyond scrolls into view; with no such panel the row shows the rest of the screen's width again. A panel that
/// stands over the start of a row opened after it (`openedAt`), as the timeline or the outliner over the rows that a
/// figure's pose folders open, is added to `under`: it is to be drawn under the menus. A panel opened after the row
/// stays in front of it.
void KeepClearOfPanels(ButtonGroup& row, uint64_t openedAt, const std::vector<ShownPanel>& panels,
                       std::vector<Ref<Transform>>& under) {
    if (!row.GetObject().IsActiveInHierarchy() || !row.content || !row.scrollRect || !row.scrollRect->viewport) return;
    const Ref<Canvas> canvas = Canvas::Of(row);
    const float scale = canvas && canvas->ScaleFactor() > 0 ? canvas->ScaleFactor() : 1;
    const Rect shown = row.GetRect().WorldRect();
    // The band that the row's buttons or cards take: cards stand out of the row's own rectangle.
    const Rect content = row.content->WorldRect();
    const float bottom = std::min(shown.y, content.y), top = std::max(shown.Max().y, content.Max().y);
    const float screen = static_cast<float>(Screen::Get().size.x);
    float end = screen - shown.x;
    for (const ShownPanel& panel : panels) {
        const bool beside = panel.rect.y < top && panel.rect.Max().y > bottom;
        if (!beside || panel.rect.Max().x <= shown.x) continue;
        const float room = panel.rect.x - shown.x - ButtonDefines::buttionSpace * scale;
        if (room >= ButtonDefines::buttionWidth * scale * 2) {
            end = std::min(end, room);
        } else if (panel.openedAt < openedAt) {
            under.push_back(panel.transform);
        }
    }
    RectTransform& viewport = *row.scrollRect->viewport;
    const bool narrowed = end < screen - shown.x - 0.5f;
    // From where the row begins, which is right of the left bar where the row reaches beside it.
    const float width = end / scale;
    // The viewport spans the row's height; only its width changes.
    const Vec2 size{width, viewport.Size().y};
    const auto longer = [&row, width] { return row.totalLength > width + 0.5f; };
    if (std::abs(viewport.SizeDelta().x - width) < 0.5f) {
        // The row's own refresh measures it against the screen, and leaves it still once it found it short.
        if ((narrowed || longer()) && !row.isScrollAble) row.EnableScroll(size);
        return;
    }
    if (narrowed) return row.EnableScroll(size);
    viewport.SetSizeDelta({width, viewport.SizeDelta().y});
    row.RefeshSelf();
    if (longer() && !row.isScrollAble) row.EnableScroll(size);
}

/// Where the panels stand, as of this frame.
struct PanelPlaces {
    std::vector<ShownPanel> panels;
    std::vector<Ref<Transform>> under;
};

template <size_t kCount>
void KeepRowsClearOfPanels(const std::array<Ref<ButtonGroup>, kCount>& rows,
                           const std::array<uint64_t, kCount>& openedAt, const Transform& menus) {
    PanelPlaces& places = platform::EngineLocal<PanelPlaces>();
    ShownPanels(places.panels);
    // The rows draw over a panel that is already under the menus, so they need not keep clear of it.
    std::erase_if(places.panels, [&menus](const ShownPanel& panel) {
        const Ref<Transform> top = AmongTheMenus(panel.transform, menus);
        return top && top->SiblingIndex() < menus.SiblingIndex();
    });
    places.under.clear();
    for (size_t row = 0; row < kCount; ++row) {
        if (rows[row]) KeepClearOfPanels(*rows[row], openedAt[row], places.panels, places.under);
    }
    if (!places.under.empty()) DrawUnderTheMenus(places.under, menus);
}

}  // namespace

void NewKuvoLabView::Update() {
    // After the frame's taps, before it is drawn.
    PutLockedTapBack();
    // A turn of the device or a new page while the device looks for a surface moves the picture under the mask.
    if (arMask && arMask->GetObject().IsActive()) FitArMask();
    KeepRowsClearOfPanels(bottomGroups, bottomOpenedAt_, GetTransform());
    for (const Ref<ButtonGroup>& row : topButtonGroups) {
        std::vector<Ref<Transform>> none;
        if (row) KeepClearOfPanels(*row, 0, {}, none);
    }
    const Ref<ObjSelectCom> selection = World::Com<ObjSelectCom>();
    if (!selection || selection->selectTranList.empty()) return;
    const Shared<ObjTranInfo>& first = selection->selectTranList[0];
    if (!first || first->objType != ObjType::Prop || !first->archiveBase) return;
    const Ref<PropCom> props = World::Com<PropCom>();
    if (!props) return;
    // A locked menu keeps its rows as they are. The live time is no request of the person's, so it waits for the
    // lock to open quietly rather than repeat the lock message every frame.
    if (isMenuLocked) return;
    ButtonParams time;
    time.name = std::to_string(ToInt(props->GetAnimationData(first->archiveBase->index).progress()));
    // The label is asked for every frame; an unchanged one leaves the row, and so the canvas, as it is.
    if (time.name == shownPropTime_) return;
    RefreshRowTopButtonByID(1, "PorpAnimTime", time);
    shownPropTime_ = time.name;
}

}  // namespace KuvoLab

namespace KuvoLab {

void NewKuvoLabView::ShowNote3DOnUI(bool show, Vec2 point, const std::string& text) {
    if (!note3d) note3d = Note3DUI::Create(GetTransform(), point.x, point.y, text);
    if (!show) return note3d->Hide();
    note3d->Show();
    note3d->SetText(text);

    const Vec2 size = GetComponent<RectTransform>()->Size();
    const Vec2 screen{static_cast<float>(Screen::Get().size.x), static_cast<float>(Screen::Get().size.y)};
    // Beside its point, on the side of the screen where the label has room.
    const float x = point.x / screen.x * size.x;
    Vec2 position{point.x >= screen.x * 0.5f ? x - (note3d->GetWidth() + 50) : x + 50, point.y / screen.y * size.y};
    if (KuvoUtils::IsPad()) position.y += point.y / screen.y * (size.y * 40 / screen.y);
    note3d->rectTransform->SetAnchoredPosition(position);
}

}  // namespace KuvoLab
