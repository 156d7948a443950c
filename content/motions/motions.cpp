#include "content/motions/motions.h"

#include <span>

#include "content/figures/skeleton.h"
#include "content/stand_ins.h"
#include "messages/Common.pb.h"
#include "messages/Resources.pb.h"
#include "platform/io/json.h"

namespace content {
namespace {

using enum HumanBone;

constexpr float kFrameRate = 24;

/// One rotation channel of one bone: (seconds, degrees) keys, smooth between them.
struct Swing {
    HumanBone bone;
    char axis;  ///< 'x', 'y' or 'z' of its local Euler angles.
    std::vector<std::pair<float, float>> keys;
};

void Write(Vec3 value, float w, pb::Position& stored) {
    stored.set_x(value.x);
    stored.set_y(value.y);
    stored.set_z(value.z);
    stored.set_w(w);
}

/// The names from the figure's model object down to the joint, as stored animation writes them: the model object
/// itself is "ikcom_root", which the reader turns into the receiving figure's own.
std::string PathOf(const Skeleton& skeleton, int joint) {
    std::string path = skeleton.joints[joint].name;
    for (int above = skeleton.joints[joint].parent; above >= 0; above = skeleton.joints[above].parent) {
        path = skeleton.joints[above].name + "/" + path;
    }
    return "ikcom_root/root_grp/" + path;
}

/// The rig's names of the bones that stored animation keys by, for the humanoid bones of the body. A reader finds a
/// figure's bone by this name, whatever its model calls it, and retargets by the rest data stored under it.
std::optional<std::string_view> RigName(HumanBone bone) {
    static constexpr std::pair<HumanBone, std::string_view> kNames[] = {
        {Hips, "Hips"},
        {Spine, "Spine"},
        {Chest, "Spine1"},
        {UpperChest, "Spine2"},
        {Neck, "Neck"},
        {Head, "Head"},
        {LeftShoulder, "LeftShoulder"},
        {RightShoulder, "RightShoulder"},
        {LeftUpperArm, "LeftArm"},
        {RightUpperArm, "RightArm"},
        {LeftLowerArm, "LeftForeArm"},
        {RightLowerArm, "RightForeArm"},
        {LeftHand, "LeftHand"},
        {RightHand, "RightHand"},
        {LeftUpperLeg, "LeftUpLeg"},
        {RightUpperLeg, "RightUpLeg"},
        {LeftLowerLeg, "LeftLeg"},
        {RightLowerLeg, "RightLeg"},
        {LeftFoot, "LeftFoot"},
        {RightFoot, "RightFoot"},
        {LeftToes, "LeftToeBase"},
        {RightToes, "RightToeBase"},
        {LeftEye, "LeftEye"},
        {RightEye, "RightEye"},
    };
    const auto found = std::ranges::find(kNames, bone, &std::pair<HumanBone, std::string_view>::first);
    if (found == std::end(kNames)) return std::nullopt;
    return found->second;
}

pb::KuvoCurve Curve(std::string key, const std::vector<std::pair<float, float>>& keys) {
    pb::KuvoCurve curve;
    curve.set_keypath(key);
    curve.set_channelname(key);
    for (const auto& [time, value] : keys) {
        pb::KuvoKeyframe& stored = *curve.add_framelist();
        stored.set_time(std::round(time * kFrameRate) / kFrameRate);
        stored.set_value(value);
        stored.set_tangentmode(pb::KuvoKeyframe::AUTO);
    }
    return curve;
}

/// A humanoid animation with the rest pose of the standard skeleton, which rests in a T-pose without rotations.
pb::KuvoAnim Humanoid(std::string_view name, float seconds, const std::vector<Swing>& swings,
                      const std::vector<std::pair<float, float>>& hipsHeight) {
    const Skeleton skeleton = HumanSkeleton();
    pb::KuvoAnim anim;
    anim.set_animname(std::string(name));
    anim.set_animtype(pb::KuvoAnim::Actor);
    anim.set_ishuman(true);
    anim.set_begin(0);
    anim.set_end(seconds);
    anim.set_totaltime(seconds);

    std::map<HumanBone, pb::KuvoTransform*> records;
    const auto recordOf = [&](HumanBone bone) -> pb::KuvoTransform& {
        pb::KuvoTransform*& record = records[bone];
        if (!record) {
            record = anim.add_node_data();
            const std::optional<std::string_view> name = RigName(bone);
            if (!name) throw Error("The rig has no name for the animated bone {}", BoneName(bone));
            record->set_relatepath(PathOf(skeleton, skeleton.Find(bone)));
            record->set_humanpath(std::string(*name));
        }
        return *record;
    };
    for (const Swing& swing : swings) {
        *recordOf(swing.bone).add_curve() = Curve(fmt::format("localEulerAngles.{}", swing.axis), swing.keys);
    }
    const float restHeight = skeleton.PositionOf(Hips).y;
    std::vector<std::pair<float, float>> heights;
    for (const auto& [time, lift] : hipsHeight) heights.emplace_back(time, restHeight + lift);
    *recordOf(Hips).add_curve() = Curve("localPosition.y", heights);

    for (size_t i = 0; i < skeleton.joints.size(); ++i) {
        const Joint& joint = skeleton.joints[i];
        const std::optional<std::string_view> name =
            joint.bone == HumanBone::LastBone ? std::nullopt : RigName(joint.bone);
        if (!name) continue;
        const Vec3 parent = joint.parent >= 0 ? skeleton.joints[joint.parent].position : kZero;
        pb::NodeTransform rest;
        Write(joint.position - parent, 0, *rest.mutable_position());
        Write(kZero, 1, *rest.mutable_rotation());
        Write(kOne, 0, *rest.mutable_scale());
        auto& entry = *anim.add_originskeletonbonedata();
        entry.set_key(std::string(*name));
        *entry.mutable_value() = std::move(rest);
        if (joint.bone != Hips) {
            auto& parentRotation = *anim.add_originboneparentrotation();
            parentRotation.set_key(std::string(*name));
            Write(kZero, 1, *parentRotation.mutable_value());
        }
    }
    Write(skeleton.PositionOf(Hips), 0, *anim.mutable_originalhipsworldposition());
    return anim;
}

/// Keys at 0, a quarter, a half, three quarters and the whole of a cycle: rest, one way, rest, the other way, rest.
std::vector<std::pair<float, float>> Cycle(float seconds, float amplitude) {
    return {{0, 0}, {seconds / 4, amplitude}, {seconds / 2, 0}, {seconds * 3 / 4, -amplitude}, {seconds, 0}};
}

pb::KuvoAnim Walk(std::string_view name) {
    constexpr float kCycle = 1;
    // Legs swing forward and back in turn; knees bend as each leg passes under the body; arms swing against the legs.
    const std::vector<Swing> swings = {
        {LeftUpperLeg, 'x', Cycle(kCycle, -25)},
        {RightUpperLeg, 'x', Cycle(kCycle, 25)},
        {LeftLowerLeg, 'x', {{0, 10}, {0.25f, 5}, {0.5f, 10}, {0.75f, 45}, {1, 10}}},
        {RightLowerLeg, 'x', {{0, 10}, {0.25f, 45}, {0.5f, 10}, {0.75f, 5}, {1, 10}}},
        {LeftUpperArm, 'z', {{0, 70}, {1, 70}}},
        {RightUpperArm, 'z', {{0, -70}, {1, -70}}},
        {LeftUpperArm, 'x', Cycle(kCycle, 20)},
        {RightUpperArm, 'x', Cycle(kCycle, -20)},
    };
    const std::vector<std::pair<float, float>> bob = {{0, 0}, {0.25f, -0.03f}, {0.5f, 0}, {0.75f, -0.03f}, {1, 0}};
    return Humanoid(name, kCycle, swings, bob);
}

pb::KuvoAnim Wave(std::string_view name) {
    constexpr float kLength = 2;
    // The right arm rises beside the head, and the forearm sways from the elbow three times.
    const std::vector<Swing> swings = {
        {RightUpperArm, 'z', {{0, -70}, {0.4f, 60}, {1.6f, 60}, {2, -70}}},
        {RightLowerArm,
         'z',
         {{0, 0}, {0.4f, 20}, {0.6f, 45}, {0.8f, 10}, {1, 45}, {1.2f, 10}, {1.4f, 45}, {1.6f, 20}, {2, 0}}},
        {LeftUpperArm, 'z', {{0, 70}, {2, 70}}},
        {Head, 'z', {{0, 0}, {0.6f, -6}, {1.4f, -6}, {2, 0}}},
    };
    return Humanoid(name, kLength, swings, {{0, 0}, {kLength, 0}});
}

}  // namespace

void AddWalk(PackageWriter& package) { package.AddText("anim_walk.bytes", Walk("anim_walk").SerializeAsString()); }

void AddWave(PackageWriter& package) { package.AddText("anim_wave.bytes", Wave("anim_wave").SerializeAsString()); }

namespace {

/// The wave and the walk under the package id `id`; with `figures`, the package names the figures it is made for.
void AddClipPackage(PackageWriter& package, std::string_view id, std::string_view displayName,
                    std::span<const std::string_view> figures) {
    struct Clip {
        std::string_view name, icon;
        pb::KuvoAnim (*make)(std::string_view name);
    };
    constexpr Clip kClips[] = {{"挥手", "wave", Wave}, {"走路", "walk", Walk}};
    FieldValue::List infos;
    pb::KuvoAnimationsCollection collection;
    for (const auto& [name, icon, make] : kClips) {
        infos.push_back({FieldValue::Record{{"name", Stored(std::string(name))},
                                            {"type", Stored(std::string("全部类型"))},
                                            {"icon", Stored(std::string(icon))},
                                            {"stateName", Stored(std::string(icon))}}});
        auto& entry = *collection.add_collection();
        entry.set_key(std::string(name));
        auto& main = *entry.mutable_value()->add_anims();
        main.set_key("main");
        *main.mutable_value() = make(icon);
    }
    Json config{{"display_name", displayName}, {"name", id}, {"id", id}};
    if (!figures.empty()) config["bingding"] = Json(std::vector<std::string>(figures.begin(), figures.end()));
    package.AddText("config.json", ToText(Json::array({config}), 1));
    package.Add(fmt::format("{}.asset", id), EngineRecord("PoseInfos", {{"poses", FieldValue{std::move(infos)}}}));
    package.AddText(fmt::format("{}.bytes", id), collection.SerializeAsString());
}

}  // namespace

void AddFigureAnimations(PackageWriter& package) { AddClipPackage(package, "anim_basic", "基础动作", {}); }

void AddOwnFigureAnimations(PackageWriter& package) {
    constexpr std::string_view kFigures[] = {"ch_mannequin", "ch_vriod_002", "ch_vriod_001",
                                             "ch_vriod_003", "ch_cc_001",    "ch_cc_002"};
    AddClipPackage(package, "anim_own_basic", "自带动作", kFigures);
}

}  // namespace content
