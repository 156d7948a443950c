#pragma once

#include <any>
#include <span>
#include <string>
#include <string_view>

#include "animation/curves/anim_chanel.h"
#include "core/prelude.h"
#include "messages/Common.pb.h"
#include "ui/widgets/buttons/base_button_combine.h"

namespace KuvoLab {

/// A value of the chosen light that a light page shows in a cell of a bottom row, with its key button beside it. The
/// value is the position of the setting's slider, 0 to `ChannelRange::kPositions`; the channel's row names the field
/// of the light's record that keeps it, and says how the key reads and plays it. A page lists its values in one table
/// that its rows, its refresh and its value and key handlers all walk. Main thread only.
struct LightValue {
    /// The kinds of light that show a value, a bit for each `pb::KVLightType`.
    enum Kinds : unsigned { kSpot = 1u << pb::Spot, kDirectional = 1u << pb::Directional, kPoint = 1u << pb::Point };
    static constexpr unsigned kEveryKind = kSpot | kDirectional | kPoint;

    std::string_view caption;    ///< Shown before the cell.
    std::string_view cell;       ///< The cell's parameter, which its edits report.
    std::string_view refreshId;  ///< The cell's id in its row.
    std::string_view key;        ///< The key button's label, which its taps report.
    Kuvo3::ANIM_CHANEL chanel;
    int row;             ///< The bottom row that shows it.
    unsigned kinds;      ///< The kinds of light that have it.
    bool typed = false;  ///< A typed cell, which takes fractions; else one that is dragged and typed in whole steps.
    bool whole = false;  ///< The cell writes the value truncated to a whole number; else as a decimal number.

    bool Shows(pb::KVLightType type) const { return (kinds >> type & 1) != 0; }
    /// The caption, the cell with the working copy's value, and the key button. The cell reports to `cellEvent`: a
    /// typed cell its text, another its number; the key button its label to `keyEvent`.
    Ref<BaseButtonCombine> Row(std::string_view cellEvent, std::string_view keyEvent) const;
    /// Shows the working copy's value in the cell, wherever it is shown.
    void Refresh() const;
    /// Puts a value into the working copy; it is sent with the next send.
    void Take(float position) const;
    /// Keys the channel as the light with the working copy's number stands now; nothing without such a light.
    void Key() const;
    /// The label of the key button's curve, which the timeline's key looks follow.
    std::string ShownChanel() const;
};

/// A switch's state, "1" or "0", shown beside it and taking no press. It is a disabled plain button: a disabled value
/// cell shows 0 whatever it holds, which would show a light that is on as off.
ButtonParams LightReadout(std::string state, std::string_view event = {}, std::any parameter = {});

/// The value of a table with that cell, or with that key button when `byKey`; null for none.
const LightValue* FindLightValue(std::span<const LightValue> values, std::string_view label, bool byKey = false);

}  // namespace KuvoLab
