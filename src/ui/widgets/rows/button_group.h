#pragma once

#include <any>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/prelude.h"
#include "platform/canvas/rect_transform.h"
#include "platform/math/vec.h"
#include "ui/widgets/buttons/button_params.h"

namespace platform {
class ScrollView;
class ToggleGroup;
}  // namespace platform

namespace KuvoLab {

class BaseButtonCombine;
class CommonButton;

/// The empty base of the kit's layout components.
class BaseButtonComponent : public Component {};

/// Places a row's elements one after the other, from one gap in, with a gap between them.
class ButtonGrid : public BaseButtonComponent {
public:
    enum class SortType { Horizontal = 0, Vertical = 1 };

    SortType sortType = SortType::Horizontal;
    Vec3 moveDir{1, 0, 0};  ///< Follows `sortType` at every layout, which a template sets after the grid is made.

    /// The row's length, which is also where the next element would go, and its tallest element's height.
    std::pair<float, float> Resize(std::span<const Ref<CommonButton>> buttons);
    std::pair<float, float> Resize(std::span<const Ref<BaseButtonCombine>> buttonCombines);

private:
    void OnCreate() override;
    void FollowSortType();
};

/// The mark at one end of a row that scrolls, which shows while more of the row lies past that end: on a narrow screen
/// a row can end at a gap between buttons and look whole. It only shows: a tap on it reaches the button beneath, and a
/// drag drags the row.
class RowScrollCue : public BaseButtonComponent {
public:
    float direction = 1;  ///< 1 at the row's right end, -1 at its left.
};

/// One menu row: a copy of "Prefab/UIPrefabs/ButtonGroup" that makes one button per record, or holds composite
/// widgets, lays them out in a line and scrolls when the line is too long. Layout is explicit (`RefeshSelf`).
class ButtonGroup : public BaseButtonComponent {
public:
    enum class AlignType { Left = 0, Center = 1, Right = 2 };

    Ref<ScrollView> scrollRect;
    Ref<ButtonGrid> grid;
    int curRow = 0;
    float totalLength = 0;
    float groupHeight = 0;
    /// At most one of the two lists is present.
    std::optional<std::vector<Ref<CommonButton>>> buttonList;
    std::optional<std::vector<Ref<BaseButtonCombine>>> combinesList;
    Ref<RectTransform> content;
    bool isScrollAble = true;
    AlignType alignType = AlignType::Left;
    Ref<ToggleGroup> group;
    /// The marks at the row's ends, from the template; each shows while the row has more to show past its end.
    Ref<RowScrollCue> moreBefore, moreAfter;
    /// How far right of the place where it is stacked the row begins, in canvas units: room for what stands at the
    /// screen's left edge beside it. The row still ends at the screen's right edge, and scrolls within what it shows.
    float inset = 0;

    /// `events` and `parameters` go to every button first, when both have one non-zero length.
    static Ref<ButtonGroup> Create(Ref<Transform> parent, std::span<const ButtonParams> parms, int curRow,
                                   std::span<const std::string> events = {}, std::span<const std::any> parameters = {});
    static Ref<ButtonGroup> Create(Ref<Transform> parent, std::span<const Ref<BaseButtonCombine>> bttonCombines,
                                   int curRow);

    void AddButton(int index, const ButtonParams& parms, std::span<const std::string> events = {},
                   std::span<const std::any> parameters = {});
    void AddCombine(int index, Ref<BaseButtonCombine> combine);

    /// Replaces the content; the row's extra events are not given to the new buttons.
    void RefeshButtons(std::span<const ButtonParams> buttons);
    void RefeshButtons(std::span<const Ref<BaseButtonCombine>> bttonCombines);

    void RefeshButton(const std::string& btnName, const ButtonParams& param);
    void RefeshButtonByID(const std::string& buttonID, const ButtonParams& param);
    void RefeshButtonCommon(int buttonIndex, const ButtonParams& param);
    void RefeshButtonCombine(int combineIndex, int buttonIndex, const ButtonParams& param);
    /// Takes the button out of the list; its object stays.
    void RemoveButton(int index);

    /// None outside the list.
    Ref<CommonButton> GetButton(int index) const;
    /// The first selected button, or -1.
    int GetCurSeletedButtonIndex() const;
    float GetWidth() const { return totalLength; }
    void Hide();
    void Show();
    void SetAlignType(AlignType type) { alignType = type; }
    void EnableScroll(Vec2 viewSize);
    void EnableScroll();
    void DisableScroll1();
    /// Stops the row scrolling and brings its start back into sight.
    void DisableScroll();
    void RefeshSelf();
    /// Begins the row that far right of its stacked place, and lays it out again when that changed.
    void SetInset(float units);

    RectTransform& GetRect() const { return *GetObject().GetOrAddComponent<RectTransform>(); }

private:
    void OnCreate() override;
    void OnDestroy() override;
    void OnScrollEnabled() { EnableScroll(); }
    void OnScrollDisabled() { DisableScroll1(); }
    void OnScrolled(Vec2) { ShowScrollCues(); }
    /// Shows the mark at each end past which the row, while it may scroll, has more to show.
    void ShowScrollCues();
    /// The width that the row may show, in its canvas units: the screen's, less the row's inset.
    float VisibleWidth() const;
    void DestroyElements();

    bool viewSizeGiven_ =
        false;  // The owner has sized the viewport; otherwise a scrolling row shows the screen's width.
};

/// Stacks rows from the top edge down or from the bottom edge up.
class ButtonGroupGrid : public BaseButtonComponent {
public:
    enum class SortType {
        HorizontalUperLeft = 0,
        HorizontalBottomLeft = 1,
        VerticalUperLeft = 2,
        VerticalBottomLeft = 3
    };

    void Sort(std::span<const Ref<ButtonGroup>> groups, SortType sortType);
};

}  // namespace KuvoLab
