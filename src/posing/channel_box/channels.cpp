/*
 * Keeps the channel records of a transform: finds or adds them, clamps values to their limits, and
 * edits and locks those limits. SetLimit and SwitchLimit both finish in Uncross, so off the
 * rotation channels two limits that are on do not end up crossed. A lock is no state of its own:
 * it is both limits on at one value, which IsLocked recognises beside the forbidden flag.
 */
#include "posing/channel_box/channels.h"

namespace Kuvo3 {
namespace {

// The limit just changed gives way: with 0 to 10 and both on, a minimum of 15 ends at 10.
void Uncross(pb::ChannelBoxNode& node, Bound yielding) {
    if (IsChannelOf(pb::Rotate, node.caxis()) || !node.islimitmin() || !node.islimitmax()) return;
    if (node.minvalue() <= node.maxvalue()) return;
    yielding == Bound::Min ? node.set_minvalue(node.maxvalue()) : node.set_maxvalue(node.minvalue());
}

}  // namespace

pb::ChannelBoxNode* FindChannel(pb::TranInfo& record, pb::ChannelAxis axis) {
    for (pb::ChannelBoxNode& node : *record.mutable_axis()) {
        if (node.caxis() == axis) return &node;
    }
    return nullptr;
}

pb::ChannelBoxNode& EnsureChannel(pb::TranInfo& record, pb::ChannelAxis axis) {
    if (pb::ChannelBoxNode* present = FindChannel(record, axis)) return *present;
    pb::ChannelBoxNode& added = *record.add_axis();
    added.set_caxis(axis);
    // The new entry moves down from the end: 3 added to 0, 1, 5 gives 0, 1, 3, 5.
    for (int i = record.axis_size() - 1; i > 0 && record.axis(i - 1).caxis() > axis; --i) {
        record.mutable_axis()->SwapElements(i - 1, i);
    }
    return added;
}

float ClampToLimit(const pb::ChannelBoxNode& node, Bound bound, float value) {
    if (bound == Bound::Min) return node.islimitmin() ? std::max(value, node.minvalue()) : value;
    return node.islimitmax() ? std::min(value, node.maxvalue()) : value;
}

float ClampToLimits(const pb::ChannelBoxNode& node, float value) {
    // The maximum comes last and so wins over crossed limits: 15 between 20 and 10 gives 10.
    return ClampToLimit(node, Bound::Max, ClampToLimit(node, Bound::Min, value));
}

void SetLimit(pb::ChannelBoxNode& node, Bound bound, float value) {
    if (!IsFinite(value)) throw Error("A limit of {} cannot be {}", pb::ChannelAxis_Name(node.caxis()), value);
    bound == Bound::Min ? node.set_minvalue(value) : node.set_maxvalue(value);
    Uncross(node, bound);
}

void SwitchLimit(pb::ChannelBoxNode& node, Bound bound, bool isOn) {
    bound == Bound::Min ? node.set_islimitmin(isOn) : node.set_islimitmax(isOn);
    Uncross(node, bound);
}

void LockChannel(pb::ChannelBoxNode& node, bool isLock) {
    node.set_islimitmin(isLock);
    node.set_islimitmax(isLock);
    // Unlocking turns the switches off but keeps the limit values.
    if (!isLock) return;
    node.set_minvalue(node.curvalue());
    node.set_maxvalue(node.curvalue());
}

bool IsLocked(const pb::ChannelBoxNode& node) {
    return node.isforbidden() || (node.islimitmin() && node.islimitmax() && node.minvalue() == node.maxvalue());
}

}  // namespace Kuvo3
