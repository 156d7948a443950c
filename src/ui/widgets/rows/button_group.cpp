/*
 * Builds and lays out scrolling rows of buttons or composite widgets, and stacks such rows. Create
 * copies the template, fills one of the two lists and calls RefeshSelf, which has the grid place
 * the elements, sizes the content from the length it returns and decides whether the row still
 * scrolls. AddButton and AddCombine only insert, so a caller that uses them directly must call
 * RefeshSelf afterwards. Scroll events and layout both end in ShowScrollCues, and ButtonGroupGrid
 * stacks rows by the height that their last layout stored.
 */
#include "ui/widgets/rows/button_group.h"

#include <cmath>

#include "core/events/event_manager.h"
#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/scroll_view.h"
#include "platform/device/screen.h"
#include "platform/rendering/camera.h"
#include "ui/editor_keys.h"
#include "ui/widgets/buttons/base_button_combine.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/style/button_defines.h"

namespace KuvoLab {
namespace {

constexpr std::string_view kTemplate = "Prefab/UIPrefabs/ButtonGroup";
// Also the least height of a horizontal row and the thickness of its content.
constexpr float W = ButtonDefines::buttionWidth;
constexpr float S = ButtonDefines::buttionSpace;
/// More buttons than this always scroll, however short they are.
constexpr size_t kMostButtonsWithoutScrolling = 12;

template <class Element, class Place, class Size>
std::pair<float, float> PlaceAll(std::span<const Ref<Element>> elements, Vec3 moveDir, Place place, Size size) {
    // Starts one gap in and adds a gap after each element. Two cells 81.56 wide go to 10.869 and
    // 103.298, and the length returned is 195.727; with no elements it is 10.869 and the height 0.
    float pos = S, height = 0;
    for (const Ref<Element>& element : elements) {
        place(*element, moveDir * pos);
        const auto [width, elementHeight] = size(*element);
        pos += width + S;
        height = std::max(height, elementHeight);
    }
    return {pos, height};
}

Ref<ButtonGroup> Instantiate(Ref<Transform> parent, int curRow) {
    const Ref<SceneObject> object = Resources::Instantiate(kTemplate, parent);
    const Ref<ButtonGroup> row = object->GetComponent<ButtonGroup>();
    // These fields are filled by ButtonGroup::OnCreate, so a template without the parts shows up
    // here as null references. The copy is destroyed before the throw so that nothing is left
    // under the parent.
    if (!row || !row->scrollRect || !row->grid || !row->content) {
        object->DestroyNow();
        throw Error("The template {} needs a scroll view with content and a ButtonGrid on its root", kTemplate);
    }
    row->curRow = curRow;
    return row;
}

/// A row that fails to build is taken away whole, with the elements that it had already taken.
template <class Build>
void BuildOrDestroy(ButtonGroup& row, Build build) {
    try {
        build();
    } catch (...) {
        // Destroys the row at once and then rethrows, so the caller sees the first error and never
        // gets a row that is half built.
        row.GetObject().DestroyNow();
        throw;
    }
}

}  // namespace

// ---- ButtonGrid

void ButtonGrid::OnCreate() { FollowSortType(); }

void ButtonGrid::FollowSortType() { moveDir = sortType == SortType::Horizontal ? Vec3{1, 0, 0} : Vec3{0, 1, 0}; }

std::pair<float, float> ButtonGrid::Resize(std::span<const Ref<CommonButton>> buttons) {
    FollowSortType();
    return PlaceAll(
        buttons, moveDir, [](CommonButton& button, Vec3 at) { button.GetRect()->SetAnchoredPosition3D(at); },
        [](CommonButton& button) {
            return std::pair{button.GetWidth(), button.GetHeight()};
        });
}

// Composites are placed by local position, whereas single buttons are placed by anchored position.
std::pair<float, float> ButtonGrid::Resize(std::span<const Ref<BaseButtonCombine>> buttonCombines) {
    FollowSortType();
    return PlaceAll(
        buttonCombines, moveDir,
        [](BaseButtonCombine& combine, Vec3 at) { combine.GetTransform().SetLocalPosition(at); },
        [](BaseButtonCombine& combine) {
            return std::pair{combine.GetWidth(), combine.GetHeight()};
        });
}

// ---- ButtonGroup

Ref<ButtonGroup> ButtonGroup::Create(Ref<Transform> parent, std::span<const ButtonParams> parms, int curRow,
                                     std::span<const std::string> events, std::span<const std::any> parameters) {
    const Ref<ButtonGroup> row = Instantiate(parent, curRow);
    BuildOrDestroy(*row, [&] {
        // Made even when there are no records, so that an empty row counts as a row of buttons and
        // RefeshSelf still measures it.
        row->buttonList.emplace();
        for (size_t i = 0; i < parms.size(); ++i) row->AddButton(static_cast<int>(i), parms[i], events, parameters);
        row->RefeshSelf();
    });
    return row;
}

Ref<ButtonGroup> ButtonGroup::Create(Ref<Transform> parent, std::span<const Ref<BaseButtonCombine>> bttonCombines,
                                     int curRow) {
    const Ref<ButtonGroup> row = Instantiate(parent, curRow);
    BuildOrDestroy(*row, [&] {
        row->combinesList.emplace();
        for (size_t i = 0; i < bttonCombines.size(); ++i) row->AddCombine(static_cast<int>(i), bttonCombines[i]);
        row->RefeshSelf();
    });
    return row;
}

void ButtonGroup::AddButton(int index, const ButtonParams& parms, std::span<const std::string> events,
                            std::span<const std::any> parameters) {
    if (!buttonList) buttonList.emplace();
    const Ref<CommonButton> button = CommonButton::Create(content->GetTransform(), parms, events, parameters);
    // Clamps the index: in a list of 4, -3 inserts at the front and 9 appends.
    const size_t at = std::min(static_cast<size_t>(std::max(index, 0)), buttonList->size());
    buttonList->insert(buttonList->begin() + static_cast<std::ptrdiff_t>(at), button);
}

void ButtonGroup::AddCombine(int index, Ref<BaseButtonCombine> combine) {
    if (!combinesList) combinesList.emplace();
    Transform& transform = combine->GetTransform();
    transform.SetParent(content->GetTransform(), Keep::Local);
    transform.SetLocalScale({1, 1, 1});
    // The composite is told the row's number here, which is why Instantiate sets curRow before any
    // element is added.
    combine->SetRow(curRow);
    const size_t at = std::min(static_cast<size_t>(std::max(index, 0)), combinesList->size());
    combinesList->insert(combinesList->begin() + static_cast<std::ptrdiff_t>(at), combine);
}

void ButtonGroup::RefeshButtons(std::span<const ButtonParams> buttons) {
    // Drops both lists, so a row of composites can become a row of buttons. The old objects last
    // until the end of the frame, hidden, beside the new ones.
    DestroyElements();
    buttonList.emplace();
    for (size_t i = 0; i < buttons.size(); ++i) AddButton(static_cast<int>(i), buttons[i]);
    RefeshSelf();
}

void ButtonGroup::RefeshButtons(std::span<const Ref<BaseButtonCombine>> bttonCombines) {
    // Destroys what the row holds before it takes the new composites, so the span must neither
    // view the row's own list nor contain composites already in it.
    DestroyElements();
    combinesList.emplace();
    for (size_t i = 0; i < bttonCombines.size(); ++i) AddCombine(static_cast<int>(i), bttonCombines[i]);
    RefeshSelf();
}

void ButtonGroup::RefeshButton(const std::string& btnName, const ButtonParams& param) {
    if (buttonList) {
        for (const Ref<CommonButton>& button : *buttonList) {
            // The first button of that name takes the record and ends the call, so the layout pass
            // below is not reached; it runs for composites and when no button matches.
            if (button && button->GetName() == btnName) return button->Refesh(param);
        }
    } else if (combinesList) {
        for (const Ref<BaseButtonCombine>& combine : *combinesList) combine->RefeshButton(btnName, param);
    }
    RefeshSelf();
}

void ButtonGroup::RefeshButtonByID(const std::string& buttonID, const ButtonParams& param) {
    if (buttonList) {
        for (const Ref<CommonButton>& button : *buttonList) {
            if (button && button->refreshID == buttonID) return button->Refesh(param);
        }
    } else if (combinesList) {
        // Every composite in the list gets the request, not just the first that knows the ID.
        for (const Ref<BaseButtonCombine>& combine : *combinesList) combine->RefeshButtonByID(buttonID, param);
    }
    RefeshSelf();
}

void ButtonGroup::RefeshButtonCommon(int buttonIndex, const ButtonParams& param) {
    if (const Ref<CommonButton> button = GetButton(buttonIndex)) button->Refesh(param);
    RefeshSelf();
}

void ButtonGroup::RefeshButtonCombine(int combineIndex, int buttonIndex, const ButtonParams& param) {
    // An index outside the list, or a row of single buttons, makes this do nothing.
    if (combinesList && combineIndex >= 0 && combineIndex < static_cast<int>(combinesList->size())) {
        (*combinesList)[combineIndex]->RefeshButtonByIndex(buttonIndex, param);
    }
}

void ButtonGroup::RemoveButton(int index) {
    if (buttonList && index >= 0 && index < static_cast<int>(buttonList->size())) {
        buttonList->erase(buttonList->begin() + index);
    }
    // Closes the gap among the buttons that remain. The removed one is no longer placed by the row
    // and keeps its last position until its holder moves or destroys it.
    RefeshSelf();
}

Ref<CommonButton> ButtonGroup::GetButton(int index) const {
    if (!buttonList || index < 0 || index >= static_cast<int>(buttonList->size())) return nullptr;
    return (*buttonList)[index];
}

int ButtonGroup::GetCurSeletedButtonIndex() const {
    if (!buttonList) return -1;
    for (size_t i = 0; i < buttonList->size(); ++i) {
        const Ref<CommonButton>& button = (*buttonList)[i];
        // Skips references that have become null. They keep their slot until RefeshSelf erases
        // them, so an index returned here may shift at the next layout.
        if (button && button->IsSelected()) return static_cast<int>(i);
    }
    return -1;
}

void ButtonGroup::Hide() { GetObject().SetActive(false); }

void ButtonGroup::Show() { GetObject().SetActive(true); }

void ButtonGroup::EnableScroll(Vec2 viewSize) {
    const Ref<RectTransform> viewport = scrollRect->viewport;
    (viewport ? *viewport : GetRect()).SetSize(viewSize);
    // From now on RefeshSelf leaves the viewport's width alone; otherwise it would stretch it to
    // the visible width at each layout.
    viewSizeGiven_ = true;
    scrollRect->SetEnabled(true);
    // Only this overload sets the flag again once a layout or DisableScroll has cleared it, so
    // call it before refilling a row that may have grown, as FillRow does.
    isScrollAble = true;
    ShowScrollCues();
}

void ButtonGroup::EnableScroll() {
    if (isScrollAble) scrollRect->SetEnabled(true);
}

void ButtonGroup::DisableScroll1() {
    // A pause: isScrollAble stays set, so EnableScroll without arguments can resume. After
    // DisableScroll, which clears the flag, that call does nothing.
    if (isScrollAble) scrollRect->SetEnabled(false);
}

void ButtonGroup::DisableScroll() {
    isScrollAble = false;
    scrollRect->SetEnabled(false);
    // Left where it was dragged to, a row that has stopped scrolling, as in a window made wider, would keep its first
    // buttons out of sight with nothing left to bring them back.
    if (content && scrollRect->horizontal) scrollRect->SetNormalizedPosition(0, 0);
    ShowScrollCues();
}

void ButtonGroup::ShowScrollCues() {
    if (!moreBefore || !moreAfter) return;
    float before = 0, after = 0;
    // When the row may not scroll, both distances stay 0 and both marks are hidden. With a
    // viewport from 0 to 1000 and content from -50 to 1300, before is 50 and after is 300, so both
    // show.
    if (isScrollAble && scrollRect && scrollRect->horizontal && content && scrollRect->viewport) {
        const Rect shown = scrollRect->viewport->WorldRect();
        const Rect whole = content->WorldRect();
        before = shown.x - whole.x;
        after = whole.Max().x - shown.Max().x;
    }
    // Less than a pixel past the edge is a row that has come to rest at its end.
    moreBefore->GetObject().SetActive(before > 1);
    moreAfter->GetObject().SetActive(after > 1);
}

void ButtonGroup::RefeshSelf() {
    // Run twice below: first to learn the length that the content is sized from, then to put the
    // elements back after that resize.
    const auto placeAll = [this] {
        if (buttonList) {
            // Destroyed buttons leave null references behind; they must go first, since the grid
            // and the toggle test below dereference each entry.
            std::erase_if(*buttonList, [](const Ref<CommonButton>& button) { return !button; });
            std::tie(totalLength, groupHeight) = grid->Resize(*buttonList);
        } else if (combinesList) {
            std::erase_if(*combinesList, [](const Ref<BaseButtonCombine>& combine) { return !combine; });
            std::tie(totalLength, groupHeight) = grid->Resize(*combinesList);
        }
    };
    placeAll();
    // A row of large cells is as tall as they are, so that its mask does not cut them and the next row stacks above.
    if (grid->sortType == ButtonGrid::SortType::Horizontal) {
        RectTransform& rowRect = GetRect();
        // Cells 60 high still give a row of 81.56, and cells 120 high give one of 120.
        rowRect.SetSizeDelta({rowRect.SizeDelta().x, std::max(W, groupHeight)});
    }
    // Until the owner sizes it, the viewport is the screen's width, which a centred row is centred in.
    const float visible = VisibleWidth();
    if (!viewSizeGiven_ && scrollRect->viewport) {
        scrollRect->viewport->SetSizeDelta({visible, scrollRect->viewport->SizeDelta().y});
    }
    if (grid->sortType == ButtonGrid::SortType::Horizontal) {
        content->SetSizeDelta({totalLength, W});
    } else {
        // With the pivot in the bottom left corner the content grows upwards, the way a vertical
        // grid places its elements.
        content->SetPivot({0, 0});
        content->SetSizeDelta({W, totalLength});
    }
    // An element anchored anywhere but at the content's pivot moved with its new size: it goes back to its place.
    placeAll();

    // Left keeps whatever anchors and pivot the content already has. The other two set anchor and
    // pivot to the same point with no offset, which pins the content's middle or right end there.
    switch (alignType) {
        case AlignType::Left: break;
        case AlignType::Center:
            content->SetAnchors({0.5f, 0.5f});
            content->SetPivot({0.5f, 0.5f});
            content->SetAnchoredPosition3D({0, 0, 0});
            break;
        case AlignType::Right:
            content->SetAnchors({1, 0});
            content->SetPivot({1, 0});
            content->SetAnchoredPosition3D({0, 0, 0});
            break;
    }

    if (!buttonList && !combinesList) return;

    if (buttonList && group) {
        // All toggles may be off only if no button is a GroupToggle2; an empty list allows it as
        // well.
        group->allowAllOff = std::ranges::none_of(
            *buttonList, [](const Ref<CommonButton>& button) { return button->Type() == ButtonType::GroupToggle2; });
    }

    // The length is in canvas units, so the screen is measured in them too: on a scaled canvas its width in pixels
    // would let a row that runs off the screen stop scrolling.
    const bool fits = buttonList ? buttonList->size() <= kMostButtonsWithoutScrolling && totalLength <= visible
                                 : totalLength <= visible;
    // Twelve cells of 81.56 make 1120.017, which fits in 1200 units but not in 1100. A thirteenth
    // button rules out a fit at any width, while a row of composites is judged by length alone.
    if (fits) {
        isScrollAble = false;
    } else if (isScrollAble) {
        scrollRect->SetEnabled(true);
    }
    ShowScrollCues();
}

float ButtonGroup::VisibleWidth() const {
    const Ref<Canvas> canvas = Canvas::Of(*this);
    // A canvas that draws into a camera covers that camera's picture, whatever the screen's size.
    const bool onCamera = canvas && canvas->mode == Canvas::Mode::Camera && canvas->camera;
    const float pixels = static_cast<float>(onCamera ? canvas->camera->PixelSize().x : Screen::Get().size.x);
    // Pixels become canvas units before the inset, itself in units, is taken off: 2400 pixels at a
    // scale of 2 with an inset of 100 leave 1100. Without a canvas, pixels count as units.
    return (canvas ? pixels / canvas->ScaleFactor() : pixels) - inset;
}

void ButtonGroup::SetInset(float units) {
    // Changes under half a unit are dropped without a layout. The comparison is with the inset
    // last applied, so small steps add up: from 0, a call with 0.3 is ignored and one with 0.6
    // takes effect.
    if (std::abs(units - inset) < 0.5f) return;
    inset = units;
    RectTransform& rect = GetRect();
    // Keeps y, which ButtonGroupGrid::Sort sets when it stacks the rows. The layout that follows
    // is needed because the visible width shrinks by the inset.
    rect.SetAnchoredPosition({inset, rect.AnchoredPosition().y});
    RefeshSelf();
}

void ButtonGroup::OnCreate() {
    scrollRect = GetComponent<ScrollView>();
    grid = GetComponent<ButtonGrid>();
    content = scrollRect ? scrollRect->content : nullptr;
    group = GetComponentInChildren<ToggleGroup>(Inactive::Include);
    // Inactive children are included because the marks are hidden whenever there is nothing to
    // scroll to. If two marks share a direction, the last one found is used.
    for (const Ref<RowScrollCue>& cue : GetComponentsInChildren<RowScrollCue>(Inactive::Include)) {
        (cue->direction < 0 ? moreBefore : moreAfter) = cue;
    }
    if (scrollRect) scrollRect->changed.Add(this, &ButtonGroup::OnScrolled);
    EventManager::AddEventListener(UIEvent::ENABLE_BUTTON_GROUP_SCROLL, this, &ButtonGroup::OnScrollEnabled);
    EventManager::AddEventListener(UIEvent::DISABLE_BUTTON_GROUP_SCROLL, this, &ButtonGroup::OnScrollDisabled);
}

void ButtonGroup::OnDestroy() {
    // Undoes each registration of OnCreate; a listener added there needs its removal here, or it
    // would outlive the row.
    if (scrollRect) scrollRect->changed.Remove(this, &ButtonGroup::OnScrolled);
    EventManager::RemoveEventListener(UIEvent::ENABLE_BUTTON_GROUP_SCROLL, this, &ButtonGroup::OnScrollEnabled);
    EventManager::RemoveEventListener(UIEvent::DISABLE_BUTTON_GROUP_SCROLL, this, &ButtonGroup::OnScrollDisabled);
}

void ButtonGroup::DestroyElements() {
    // Hidden at once and destroyed at the end of the frame: the page that rebuilds the row is often answering one of
    // these very buttons, which goes on once its listeners return.
    const auto retire = [](SceneObject& object) {
        object.SetActive(false);
        object.Destroy();
    };
    // Loops over a copy of the list, or over an empty vector when the list is absent.
    for (const Ref<CommonButton>& button : buttonList.value_or(std::vector<Ref<CommonButton>>{})) {
        if (button) retire(button->GetObject());
    }
    for (const Ref<BaseButtonCombine>& combine : combinesList.value_or(std::vector<Ref<BaseButtonCombine>>{})) {
        if (combine) retire(combine->GetObject());
    }
    buttonList.reset();
    combinesList.reset();
}

// ---- ButtonGroupGrid

void ButtonGroupGrid::Sort(std::span<const Ref<ButtonGroup>> groups, SortType sortType) {
    // An unknown sort type sets every anchor and pivot coordinate to 0 and stacks nothing.
    float d = 0, c = 0, pivotX = 0.5f;
    // d is both the anchor's and the pivot's height, 1 for the top edge, and c is the direction in
    // which the rows run from it.
    switch (sortType) {
        case SortType::HorizontalUperLeft:
        case SortType::VerticalUperLeft:
            d = 1;
            c = -1;
            break;
        case SortType::HorizontalBottomLeft:
        case SortType::VerticalBottomLeft:
            d = 0;
            c = 1;
            break;
        default: pivotX = 0; break;
    }
    float y = 0;
    for (const Ref<ButtonGroup>& group : groups) {
        if (!group) continue;
        RectTransform& rect = group->GetRect();
        // Anchors and pivot come before the position, which is measured from them.
        rect.SetAnchors({0, d});
        rect.SetPivot({pivotX, d});
        // A row that makes room for what stands at the screen's edge keeps beginning beside it.
        rect.SetAnchoredPosition({group->inset, y});
        // Uses the height from the row's last RefeshSelf, so lay the rows out before sorting. From
        // the top, rows 81.56 high start at 0, -92.429 and -184.858; null rows take no space.
        y += c * (group->groupHeight + S);
    }
}

}  // namespace KuvoLab
