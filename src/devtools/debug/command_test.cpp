/*
 * Builds a button group of two widgets under `father`, one made from three randomly labelled
 * buttons and one from five. CreateGroup draws the parameters through GetButtonsParams, which
 * calls GetButtonParams once per button, and joins the two finished widgets in one ButtonGroup.
 */
#include "devtools/debug/command_test.h"

#include <random>

#include "ui/widgets/buttons/button_params.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/rows/button_group.h"

namespace Kuvo3::Test {

using KuvoLab::ButtonParams;
using KuvoLab::ButtonState;
using KuvoLab::ButtonType;

ButtonParams CommandTest::GetButtonParams() {
    // Seeded on the first call and kept for the later ones, which continue its sequence; a number
    // from 1 to 99 can come up twice within a group.
    static std::mt19937 random{std::random_device{}()};
    ButtonParams params;
    params.name = std::to_string(std::uniform_int_distribution(1, 99)(random));
    params.type = ButtonType::SingleButton;
    params.beginState = ButtonState::UnSelected;
    // Nothing listens to it: the buttons only show.
    params.newEvent = "DASDS";
    return params;
}

std::vector<ButtonParams> CommandTest::GetButtonsParams(int n) {
    std::vector<ButtonParams> all;
    for (int i = 0; i < n; ++i) all.push_back(GetButtonParams());
    return all;
}

void CommandTest::CreateGroup() {
    if (!father) throw Error("The button test has no parent for its group");
    const std::vector<ButtonParams> three = GetButtonsParams(3), five = GetButtonsParams(5);
    const Ref<KuvoLab::BaseButtonCombine> combines[] = {KuvoLab::TripleButton::Create("测试", 1, three),
                                                        KuvoLab::ManyButton::Create(five, 1)};
    KuvoLab::ButtonGroup::Create(father, combines, 1);
}

}  // namespace Kuvo3::Test
