#pragma once

#include "core/prelude.h"
#include "messages/Common.pb.h"

// The channels of a transform as plain data: their numbering and their limits.

namespace Kuvo3 {

/// The nine transform channels are numbered by gizmo mode and then by axis.
constexpr pb::ChannelAxis ChannelOf(pb::SublineOptMode mode, int component) {
    return static_cast<pb::ChannelAxis>(3 * mode + component);
}
constexpr bool IsChannelOf(pb::SublineOptMode mode, pb::ChannelAxis axis) { return axis >= 0 && axis / 3 == mode; }
/// 0 for x, 1 for y and 2 for z.
constexpr int ComponentOf(pb::ChannelAxis axis) { return axis % 3; }

/// Null when the record has no such channel.
pb::ChannelBoxNode* FindChannel(pb::TranInfo& record, pb::ChannelAxis axis);
/// Adds a free channel, in the order of their numbers, when the record lacks it.
pb::ChannelBoxNode& EnsureChannel(pb::TranInfo& record, pb::ChannelAxis axis);

/// One end of a channel's range.
enum class Bound { Min, Max };

/// `value` brought within one limit, or within both, as far as they are switched on.
float ClampToLimit(const pb::ChannelBoxNode& node, Bound bound, float value);
float ClampToLimits(const pb::ChannelBoxNode& node, float value);

/// Except on a rotation channel, a limit that would cross the other while both are on stops there.
void SetLimit(pb::ChannelBoxNode& node, Bound bound, float value);
void SwitchLimit(pb::ChannelBoxNode& node, Bound bound, bool isOn);

/// Switches both limits, and when locking closes them on the present value.
void LockChannel(pb::ChannelBoxNode& node, bool isLock);
/// Forbidden, or held between equal limits.
bool IsLocked(const pb::ChannelBoxNode& node);

}  // namespace Kuvo3
