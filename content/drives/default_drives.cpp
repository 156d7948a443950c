/*
 * Turns a table of hand and foot sliders into animation clips with straight-line Euler curves, and
 * packs them beside a JSON index. Sliders gives the angles for the right side; Animate puts the
 * side before each bone name and mirrors the angles for the left, and AddLine writes the keys of
 * one axis. The rest value of a slider goes into the index, not into the clip, so it has to agree
 * with the point where the slider's turns pass zero.
 */
#include "content/drives/default_drives.h"

#include "messages/Common.pb.h"
#include "messages/ordered_map.h"
#include "platform/io/json.h"

namespace content {
namespace {

// The length of each clip, about 4.17 seconds. In steps of 1/24 second a rest of 50 lies at about
// 2.08 seconds, which is half-way.
constexpr float kSeconds = 100.0f / 24;

/// The Euler angles of a bone of the right side at both ends of a slider, against the T-pose.
struct Turn {
    std::string bone;  // Its rig name without the side.
    Vec3 from, to;
};
using Turns = std::vector<Turn>;

struct Slider {
    std::string_view part;  // "Hand" or "Foot".
    std::string_view label;
    int rest;  // 50 for one that goes both ways.
    Turns turns;
};

Turns operator+(Turns a, const Turns& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The joints bend about z alone and are numbered from 1: Curl("Index") turns HandIndex1 by -86,
// HandIndex2 by -100 and HandIndex3 by -62 degrees. The finger has to be spelled as in the rig,
// "Pincky" included.
Turns Curl(std::string_view finger, Vec3 degreesPerJoint = {86, 100, 62}) {
    Turns turns;
    for (int joint = 0; joint < 3; ++joint) {
        turns.push_back({fmt::format("Hand{}{}", finger, joint + 1), {}, {0, 0, -degreesPerJoint[joint]}});
    }
    return turns;
}

/// At 1 the thumb lies across a closed fist.
Turns CurlThumb(float share = 1) {
    // The share scales the end angles alone, so 0.3 takes HandThumb1 to (12.6, 0, -2.4) degrees.
    return {{"HandThumb1", {}, Vec3{42, 0, -8} * share},
            {"HandThumb2", {}, Vec3{22, 22, -16} * share},
            {"HandThumb3", {}, Vec3{10, 55, -18} * share}};
}

// Opposite ends make the straight curve cross zero in the middle, which is why sliders built from
// this rest at 50.
Turn BothWays(std::string bone, Vec3 angles) { return {std::move(bone), -angles, angles}; }

Turns CurlToes() {
    Turns turns;
    for (const std::string_view toe : {"ExtraFinger", "Index", "Middle", "Ring", "Pincky"}) {
        for (const int joint : {1, 2}) turns.push_back({fmt::format("Foot{}{}", toe, joint), {}, {35, 0, 0}});
    }
    return turns + Turns{{"ToeBase", {}, {20, 0, 0}}};
}

std::vector<Slider> Sliders() {
    return {
        {"Hand", "握拳", 0, CurlThumb() + Curl("Index") + Curl("Middle") + Curl("Ring") + Curl("Pincky")},
        {"Hand", "放松", 0,
         CurlThumb(0.3f) + Curl("Index", {12, 20, 10}) + Curl("Middle", {18, 28, 14}) + Curl("Ring", {24, 34, 16}) +
             Curl("Pincky", {30, 40, 18})},
        {"Hand", "爪形", 0,
         CurlThumb(0.4f) + Curl("Index", {-12, 70, 55}) + Curl("Middle", {-12, 72, 55}) + Curl("Ring", {-10, 72, 55}) +
             Curl("Pincky", {-8, 68, 52})},
        {"Hand",
         "张开",
         0,
         {{"HandThumb1", {}, {0, -24, 0}},
          {"HandIndex1", {}, {0, -16, 0}},
          {"HandMiddle1", {}, {0, -2, 0}},
          {"HandRing1", {}, {0, 12, 0}},
          {"HandPincky1", {}, {0, 28, 0}}}},
        {"Hand", "拇指", 0, CurlThumb()},
        {"Hand", "食指", 0, Curl("Index")},
        {"Hand", "中指", 0, Curl("Middle")},
        {"Hand", "无名指", 0, Curl("Ring")},
        {"Hand", "小指", 0, Curl("Pincky")},
        {"Hand", "手腕", 50, {BothWays("Hand", {0, 0, -65})}},
        {"Foot", "脚趾", 0, CurlToes()},
        {"Foot", "脚尖", 50, {BothWays("ToeBase", {-40, 0, 0})}},
        {"Foot", "脚踝", 50, {BothWays("Foot", {40, 0, 0})}},
        {"Foot", "侧翻", 50, {BothWays("Foot", {0, 0, -25})}},
    };
}

void AddLine(pb::KuvoTransform& record, int axis, float from, float to) {
    pb::KuvoCurve& curve = *record.add_curve();
    curve.set_keypath(fmt::format("localEulerAngles.{}", "xyz"[axis]));
    curve.set_channelname(curve.keypath());
    for (const auto& [time, value] : {std::pair{0.0f, from}, {kSeconds, to}}) {
        pb::KuvoKeyframe& key = *curve.add_framelist();
        key.set_time(time);
        key.set_value(value);
        // The tangents equal the slope of the line: a turn from 0 to -86 gives about -20.6 degrees
        // a second, and an axis that stays still gives 0.
        key.set_intangent((to - from) / kSeconds);
        key.set_outtangant(key.intangent());
        key.set_tangentmode(pb::KuvoKeyframe::LINEAR);
    }
}

pb::KuvoAnim Animate(const Slider& slider, const std::string& side) {
    pb::NodeTransform unturned;
    // Without this the quaternion would be all zeros, which is no rotation.
    unturned.mutable_rotation()->set_w(1);
    // A mirror image across the body keeps turns about x and reverses those about y and z, so a
    // finger that curls by -86 on the right curls by +86 on the left.
    const Vec3 mirror = side == "Left" ? Vec3{1, -1, -1} : kOne;

    pb::KuvoAnim animation;
    animation.set_ishuman(true);
    animation.set_totaltime(kSeconds);
    for (const Turn& turn : slider.turns) {
        pb::KuvoTransform& record = *animation.add_node_data();
        record.set_humanpath(side + turn.bone);
        // All three angles have curves, so that the turn does not depend on the pose that it is added to.
        for (int axis = 0; axis < 3; ++axis)
            AddLine(record, axis, (turn.from * mirror)[axis], (turn.to * mirror)[axis]);
        Kuvo3::MapSet(*animation.mutable_originskeletonbonedata(), record.humanpath(), unturned);
    }
    return animation;
}

}  // namespace

void AddDefaultDrives(PackageWriter& package) {
    Json config = Json::array();
    for (const std::string side : {"Left", "Right"}) {
        for (const Slider& slider : Sliders()) {
            // The name is both the index entry and the file name without its ending, so a label
            // may occur only once within a part.
            const std::string type = side + std::string(slider.part), name = fmt::format("{}_{}", type, slider.label);
            config.push_back(
                {{"fileName", name}, {"displayName", slider.label}, {"type", type}, {"beginFrame", slider.rest}});
            package.AddText(name + ".bytes", Animate(slider, side).SerializeAsString());
        }
    }
    package.AddText("config.json", ToText(config, 1));
}

}  // namespace content
