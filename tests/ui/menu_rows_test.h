#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "common/models/game_model.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/canvas/text_input.h"
#include "platform/graphics/gpu.h"
#include "platform/graphics/render_target.h"
#include "ui/coordinator/kuvo_lab_manager.h"
#include "ui/screen_cases.h"
#include "ui/views/menu_bar/new_kuvo_lab_view.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/composites/text_widgets.h"
#include "ui/widgets/rows/button_group.h"

// What the tests read of the menu rows, and the layout check that the looks tests share.

namespace Kuvo3 {

/// The buttons of a row, those of the button lists among its widgets too, left to right; empty for no row.
inline std::vector<Ref<KuvoLab::CommonButton>> RowButtons(const Ref<KuvoLab::ButtonGroup>& group) {
    std::vector<Ref<KuvoLab::CommonButton>> buttons;
    if (!group) return buttons;
    if (group->buttonList) buttons = *group->buttonList;
    if (group->combinesList) {
        for (const Ref<KuvoLab::BaseButtonCombine>& combine : *group->combinesList) {
            if (const auto list = combine.As<KuvoLab::ButtonListCombine>()) {
                buttons.insert(buttons.end(), list->buttons.begin(), list->buttons.end());
            }
        }
    }
    return buttons;
}

/// The labels of a row, left to right, inputs as "<text>"; empty for no row.
inline std::vector<std::string> RowLabels(const Ref<KuvoLab::ButtonGroup>& group) {
    std::vector<std::string> labels;
    if (!group) return labels;
    if (group->buttonList) {
        for (const Ref<KuvoLab::CommonButton>& button : *group->buttonList) labels.push_back(button->GetName());
    }
    if (group->combinesList) {
        for (const Ref<KuvoLab::BaseButtonCombine>& combine : *group->combinesList) {
            if (const auto list = combine.As<KuvoLab::ButtonListCombine>()) {
                for (const Ref<KuvoLab::CommonButton>& button : list->buttons) labels.push_back(button->GetName());
            } else if (const auto input = combine.As<KuvoLab::InputArea>()) {
                labels.push_back("<" + input->inputField->GetText() + ">");
            }
        }
    }
    return labels;
}

/// Every button of the bottom rows lies within the screen's height, is at least 40 pixels high, and covers no other
/// of its row. `what` names the page in the failures.
inline void ExpectBottomRowsTidy(float screenHeight, std::string_view what) {
    KuvoLab::NewKuvoLabView& bar = *KuvoLab::GameModel::GetController<KuvoLab::KuvoLabManager>()->_labView;
    Canvas::Of(bar)->Refresh();
    for (int row = 0; row < KuvoLab::NewKuvoLabView::kRows; ++row) {
        const std::vector<Ref<KuvoLab::CommonButton>> buttons = RowButtons(bar.BottomRow(row));
        for (size_t i = 0; i < buttons.size(); ++i) {
            const Rect a = buttons[i]->GetComponent<RectTransform>()->WorldRect();
            const std::string name = fmt::format("{}: row {} \"{}\"", what, row, buttons[i]->GetName());
            EXPECT_GE(a.y, -0.5f) << name;
            EXPECT_LE(a.Max().y, screenHeight + 0.5f) << name;
            EXPECT_GE(a.height, 40.0f) << name << " is too small to tap";
            for (size_t j = i + 1; j < buttons.size(); ++j) {
                const Rect common = a.Intersection(buttons[j]->GetComponent<RectTransform>()->WorldRect());
                EXPECT_FALSE(common.width > 1 && common.height > 1) << name << " covers " << buttons[j]->GetName();
            }
        }
    }
}

/// The pixels of a button's label, found by drawing the screen with and without it (`draw` draws a frame), counted
/// inside and outside the button's cell along the band of its row.
struct LabelInk {
    int inside = 0, outside = 0;
};
inline LabelInk InkOfLabel(const Ref<KuvoLab::CommonButton>& button, const std::function<void()>& draw) {
    const Ref<platform::Text> label = button->GetComponent<KuvoLab::BaseButtonView>()->text;
    const platform::Image shown = platform::Gpu::ScreenTarget()->Read();
    label->SetEnabled(false);
    draw();
    const platform::Image without = platform::Gpu::ScreenTarget()->Read();
    label->SetEnabled(true);
    draw();

    const Rect cell = button->GetComponent<RectTransform>()->WorldRect();
    LabelInk ink;
    for (int y = std::max(FloorToInt(cell.y), 0); y < std::min(CeilToInt(cell.Max().y), shown.height); ++y) {
        for (int x = 0; x < shown.width; ++x) {
            const Color32 a = shown.At(x, y), b = without.At(x, y);
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 24) continue;
            ++(cell.Contains(Vec2{x + 0.5f, y + 0.5f}) ? ink.inside : ink.outside);
        }
    }
    return ink;
}

/// With KUVO3_SCREENSHOTS set to a folder, where a picture of the screen goes: "<prefix>_<screen>_<what>.png" in it.
inline std::optional<std::filesystem::path> LayoutShotPath(std::string_view prefix, std::string_view screen,
                                                           std::string_view what) {
    return ScreenshotPath(fmt::format("{}_{}_{}.png", prefix, screen, what));
}

}  // namespace Kuvo3
