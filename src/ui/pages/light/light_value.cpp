/*
 * Ties each entry of a light page's value table to its cell, its key button and the light's
 * record. The channel leads to the field: showing and taking a value go through the working copy
 * in `BMLightInfo`, while keying reads the light in the scene. `Row` gives the buttons the strings
 * that `FindLightValue` later matches, and `Refresh` reaches the cell by the id that `Row` set.
 */
#include "ui/pages/light/light_value.h"

#include <fmt/format.h>

#include "animation/curves/channel_table.h"
#include "animation/keys/anim_com.h"
#include "animation/keys/channel_steps.h"
#include "scene/lights/archive_light.h"
#include "ui/pages/light/light_pages.h"
#include "ui/pages/page_rows.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/helpers/kuvo_ui_utils.h"

namespace KuvoLab {

using namespace PageRows;
using namespace PageRows::Kinds;

namespace {

/// The field of the light's record that a value's channel names; throws for a channel of no such field.
const Kuvo3::LightFloat& FieldOf(Kuvo3::ANIM_CHANEL chanel) {
    const Kuvo3::ChannelRow& row = Kuvo3::ChannelRowOf(chanel);
    // Both parts are needed: callers go straight through the field's `stored` and `store` members,
    // and the cell counts in slider positions.
    if (!row.light.stored || !row.range) throw Error("{} is no slider of the light's record", row.name);
    return row.light;
}

/// What a value's cell shows of the working copy: a typed cell shows the slider's range after the value.
std::string CellText(const LightValue& value) {
    const float now = (BMLightInfo::node().*FieldOf(value.chanel).stored)();
    const std::string shown = value.whole ? Whole(now) : Decimal(now);
    // With `typed`, a value of 12.5 gives "12.5/0/" and then the top position; with `whole` as
    // well it starts "12/0/".
    return value.typed ? fmt::format("{}/0/{}", shown, Whole(Kuvo3::ChannelRange::kPositions)) : shown;
}

}  // namespace

std::string LightValue::ShownChanel() const { return std::string(Kuvo3::ChanelName(chanel)); }

Ref<BaseButtonCombine> LightValue::Row(std::string_view cellEvent, std::string_view keyEvent) const {
    ButtonParams value =
        Button(CellText(*this), typed ? InputButton : ValueButton, ButtonState::Enable, cellEvent, std::string(cell));
    // Must be the id that `Refresh` passes, or later updates would not find this cell.
    value.refreshID = std::string(refreshId);
    const ButtonParams keyButton =
        KuvoUiUtils::CreateKeyBtn(BMLightInfo::AnimOf(), ShownChanel(), std::string(keyEvent), "key", std::string(key));
    return ManyButton::Create(
        std::vector{Button(std::string(caption), SingleButton, ButtonState::UnSelected), value, keyButton}, row);
}

void LightValue::Refresh() const { BMLightInfo::UpdateBtnText(row, std::string(refreshId), CellText(*this)); }

void LightValue::Take(float position) const { (BMLightInfo::node().*FieldOf(chanel).store)(position); }

// Reads the scene's light, not the working copy, so a value just taken is keyed only once that
// light has it.
void LightValue::Key() const {
    const Ref<Kuvo3::ArchiveLight> light = BMLightInfo::LightNumbered(BMLightInfo::node().lightindex());
    if (!light) return;
    const std::vector<float> values = Kuvo3::KeyValuesNow(light->GetTransform(), chanel);
    if (values.empty()) return;
    // The channel's key step takes its values as the channel's row says: a plain number, or a list.
    const bool plain = Kuvo3::ChannelRowOf(chanel).key == &Kuvo3::ChannelSteps::FirstValue;
    // `std::any` gives back only the exact type it holds, so a float and a list of floats are not
    // interchangeable here, even for a single value.
    const std::any keyed[] = {plain ? std::any(values.front()) : std::any(values)};
    Kuvo3::AnimCom::AddExtraKey(0, light->GetTransform(), nullptr, chanel, keyed);
    EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
}

// The first match wins, so the cell names, and likewise the key labels, must be unique within a
// table.
const LightValue* FindLightValue(std::span<const LightValue> values, std::string_view label, bool byKey) {
    for (const LightValue& value : values) {
        if ((byKey ? value.key : value.cell) == label) return &value;
    }
    return nullptr;
}

ButtonParams LightReadout(std::string state, std::string_view event, std::any parameter) {
    return PageRows::Button(std::move(state), ButtonType::SingleButton, ButtonState::Disable, event,
                            std::move(parameter));
}

}  // namespace KuvoLab
