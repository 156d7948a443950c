#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "animation/curves/anim_chanel.h"
#include "core/prelude.h"

namespace platform {
class Light;
}

namespace Kuvo3 {

namespace ChannelSteps {
struct KeyCall;
struct NodeApply;
struct Sample;
}  // namespace ChannelSteps

/// Turns a panel's values into the keys of a channel.
using KeyStep = void (*)(const ChannelSteps::KeyCall&, AnimTangentMode);
/// What a key made now holds for the channel of a transform; none when the transform has no such value.
using ReadStep = std::optional<float> (*)(Transform& target, ANIM_CHANEL chanel, const std::string& keyName);
/// Writes one sampled value of the channel to the node's object.
using ApplyStep = void (*)(ChannelSteps::NodeApply&, const ChannelSteps::Sample&);

/// How a slider position of 0 to `kPositions` maps onto what the light takes. The light's record keeps positions.
struct ChannelRange {
    static constexpr float kPositions = 100;

    float min = 0, max = 0;
    float directionalMax = 0;  ///< The top of the range for a directional light; 0 when it is `max` there too.
    bool reversed = false;     ///< The slider runs the other way: 0 gives `max`.

    /// The top of the range for a light of that kind.
    constexpr float Top(bool directional) const { return directional && directionalMax != 0 ? directionalMax : max; }
    /// The value that a slider position gives; positions beyond 0 and `kPositions` count as the ends.
    float ValueAt(float position, bool directional = false) const;
    /// The whole slider position nearest to a value, which `ValueAt` turns back into it; values beyond the range count
    /// as its ends.
    float PositionOf(float value, bool directional = false) const;
    /// The same range running upward, whichever way its slider runs.
    constexpr ChannelRange Upward() const {
        ChannelRange upward = *this;
        upward.reversed = false;
        return upward;
    }
};

// Two of the light's sliders that no channel plays as they run: the outer angle's slider starts at 0 where a keyed
// angle plays from 1, and no key animates the size of the cookie.
inline constexpr ChannelRange kOuterAngleSlider{0, 178};
inline constexpr ChannelRange kCookieSizeSlider{0, 2};

/// A light setting stored as one float of the light's record and shown as one float of the light.
struct LightFloat {
    float (pb::LightNode::*stored)() const = nullptr;
    void (pb::LightNode::*store)(float) = nullptr;
    float Light::*shown = nullptr;
};

/// Everything the engine and the editor know of one animatable channel. A channel is keyed by a panel when it has a
/// key step, read when it has a read step and played when it has an apply step; its curve shows `label`.
struct ChannelRow {
    ANIM_CHANEL chanel = ANIM_CHANEL::ALL;
    std::string_view name;   ///< The member name that files store; never change it.
    std::string_view label;  ///< What the curve editor shows; empty shows the key name.
    KeyStep key = nullptr;
    AnimTangentMode mode = AnimTangentMode::AUTO;
    ReadStep read = nullptr;
    ApplyStep apply = nullptr;
    std::optional<ChannelRange> range;
    LightFloat light;
    std::span<const ANIM_CHANEL> parts;    ///< The channels that a colour keys, in the order of its values.
    std::string_view bound = "Transform";  ///< The kind of component that the channel's curves are filed under.
    int constraint = -1;  ///< The `pb::ConstraintType` whose weight on the object's own archive it keys; -1 for none.

private:
    // Defined before the setters that call it: a constant expression may only call what is already defined.
    template <class T>
    constexpr ChannelRow With(T ChannelRow::*field, T value) const {
        ChannelRow row = *this;
        row.*field = value;
        return row;
    }

public:
    constexpr ChannelRow Labelled(std::string_view text) const { return With(&ChannelRow::label, text); }
    constexpr ChannelRow Keyed(KeyStep step, AnimTangentMode how) const {
        ChannelRow row = *this;
        row.key = step, row.mode = how;
        return row;
    }
    constexpr ChannelRow Read(ReadStep step) const { return With(&ChannelRow::read, step); }
    constexpr ChannelRow Applied(ApplyStep step) const { return With(&ChannelRow::apply, step); }
    constexpr ChannelRow Ranged(ChannelRange span) const { return With(&ChannelRow::range, std::optional(span)); }
    constexpr ChannelRow OfLight(LightFloat field) const { return With(&ChannelRow::light, field); }
    constexpr ChannelRow Parts(std::span<const ANIM_CHANEL> keyed) const { return With(&ChannelRow::parts, keyed); }
    constexpr ChannelRow BoundTo(std::string_view kind) const { return With(&ChannelRow::bound, kind); }
    constexpr ChannelRow Weighing(int constraintType) const { return With(&ChannelRow::constraint, constraintType); }
};

/// One row for each channel, in the order of their numbers.
std::span<const ChannelRow> ChannelRows();
/// The row of a channel; throws for a number that is no channel.
const ChannelRow& ChannelRowOf(ANIM_CHANEL chanel);

/// What the curve editor shows for a curve's key name: its channel's label, or the key name itself.
std::string ChannelLabel(std::string_view keyName);

/// The values that a panel sends to key the channel as the transform stands now: one for a plain channel, one for each
/// part of a colour. Empty when the transform has no such value.
std::vector<float> KeyValuesNow(Transform& target, ANIM_CHANEL chanel);

}  // namespace Kuvo3
