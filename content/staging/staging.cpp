/*
 * Builds the data for viewing a figure with state animations, and the storyboard presets, as
 * protobuf messages. For the figure, tables of keys are turned into one looping clip per state and
 * one clip for each ordered pair of different states, and stored in the package beside the model
 * and a backdrop. The presets list their assets and then place blocks in frames. Parts, assets and
 * items are tied together by plain strings, so a name changed in one place must be changed
 * wherever it is repeated.
 */
#include "content/staging/staging.h"

#include "content/modelling/solids.h"
#include "content/props/prop.h"
#include "messages/Common.pb.h"
#include "messages/Resources.pb.h"
#include "platform/graphics/texture.h"
#include "platform/image/image.h"
#include "platform/math/color.h"

namespace content {
namespace {

constexpr float kFrameRate = 24;

/// One channel of one part: its values at those times, in seconds.
struct Track {
    const char* part;
    const char* channel;
    std::vector<std::pair<float, float>> keys;
};

// Turns tracks into a clip that starts at 0 and ends at the latest key of any track. Key times
// within a track must rise strictly, since the slopes divide by the time between neighbours.
pb::KuvoAnim MakeAnimation(std::string_view name, const std::vector<Track>& tracks) {
    pb::KuvoAnim anim;
    anim.set_animname(std::string(name));
    anim.set_animtype(pb::KuvoAnim::Prop);
    float end = 0;
    for (const Track& track : tracks) {
        pb::KuvoTransform* part = nullptr;
        // Tracks for the same part share one node, so a part with two channels gets two curves
        // under a single path.
        for (pb::KuvoTransform& existing : *anim.mutable_node_data()) {
            if (existing.relatepath() == track.part) part = &existing;
        }
        if (!part) {
            part = anim.add_node_data();
            part->set_relatepath(track.part);
        }
        pb::KuvoCurve& curve = *part->add_curve();
        curve.set_keypath(track.channel);
        curve.set_channelname(track.channel);
        for (size_t i = 0; i < track.keys.size(); ++i) {
            const auto [time, value] = track.keys[i];
            // Straight lines from key to key.
            const auto slope = [&](size_t from, size_t to) {
                // Value per second: from 0 at 0 s to 0.3 at 0.25 s the slope is 1.2. Both tangents
                // of a segment get this same number, which keeps it straight.
                return (track.keys[to].second - track.keys[from].second) /
                       (track.keys[to].first - track.keys[from].first);
            };
            pb::KuvoKeyframe& key = *curve.add_framelist();
            // Snaps the time to a whole frame: 0.25 s is frame 6. The slopes use the times as
            // given, so keys should lie on the frame grid, as those in this file do.
            key.set_time(std::round(time * kFrameRate) / kFrameRate);
            key.set_value(value);
            // The first key has no segment before it and the last none after it, so those tangents
            // are 0; a single key has both at 0.
            key.set_intangent(i > 0 ? slope(i - 1, i) : 0);
            key.set_outtangant(i + 1 < track.keys.size() ? slope(i, i + 1) : 0);
            key.set_tangentmode(pb::KuvoKeyframe::LINEAR);
            end = std::max(end, key.time());
        }
    }
    anim.set_begin(0);
    anim.set_end(end);
    anim.set_totaltime(end);
    return anim;
}

/// Where each state starts, so that a transition can take the figure from one to the next.
struct State {
    const char* name;
    std::vector<Track> tracks;
    float bodyY, headTurn;  ///< At its start and end.
};

// Every track ends in the pose it starts from; the head of "2" ends at 360 degrees, the same
// heading as 0. The two numbers after the tracks repeat that pose for the transitions and are not
// derived from the keys, so change them together.
std::vector<State> States() {
    return {
        {"1",
         {{"Body", "localPosition.y", {{0, 0}, {1, 0.04f}, {2, 0}}}, {"Head", "localEulerAngles.y", {{0, 0}, {2, 0}}}},
         0,
         0},
        {"2",
         {{"Body", "localPosition.y", {{0, 0}, {2, 0}}},
          {"Head", "localEulerAngles.y", {{0, 0}, {0.5f, 35}, {1.5f, 325}, {2, 360}}}},
         0,
         0},
        {"3",
         {{"Body", "localPosition.y", {{0, 0}, {0.25f, 0.3f}, {0.5f, 0}, {1, 0}}},
          {"Head", "localEulerAngles.y", {{0, 0}, {1, 0}}}},
         0,
         0},
    };
}

/// A vertical wash from a warm floor to a pale sky.
Shared<Texture2D> Backdrop() {
    constexpr int kSize = 64;
    Image image(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        // Dividing by 63 rather than 64 lets the last row reach the second colour exactly, as row
        // 0 has the first.
        const float t = static_cast<float>(y) / (kSize - 1);
        const Color colour = Lerp(Color{0.86f, 0.78f, 0.68f}, Color{0.74f, 0.84f, 0.95f}, t);
        for (int x = 0; x < kSize; ++x) image.At(x, y) = ToColor32(colour);
    }
    return MakeShared<Texture2D>(std::move(image));
}

pb::ArchiveNode Block(std::string_view id, std::string_view name, Vec3 position) {
    pb::ArchiveNode node;
    node.set_type(pb::Prop);
    node.set_id(std::string(id));
    node.set_name(std::string(name));
    pb::Position& at = *node.mutable_root()->mutable_position();
    at.set_x(position.x);
    at.set_y(position.y);
    at.set_z(position.z);
    pb::Position& turn = *node.mutable_root()->mutable_rotation();
    // With x, y and z left at zero, w = 1 is the quaternion for no rotation. Left unset, it would
    // be all zeros, which is no rotation at all.
    turn.set_w(1);
    pb::Position& size = *node.mutable_root()->mutable_scale();
    // An unset number reads as zero in protobuf, so the scale has to be written out or the block
    // would have no size.
    size.set_x(1);
    size.set_y(1);
    size.set_z(1);
    node.mutable_traninfo()->set_active(true);
    pb::PropExt ext;
    ext.set_materialid(-1);
    // Packing stores the message's type name with its bytes, so that a reader can tell which
    // extension the node carries.
    node.mutable_ext()->PackFrom(ext);
    return node;
}

}  // namespace

void AddAppreciationFigure(PackageWriter& package) {
    const Finish clay{"Clay", {0.78f, 0.52f, 0.42f}, 0.35f};
    // The part names must match those in the tracks, which address the parts by them.
    const Ref<SceneObject> model =
        MakeModel("app_figure", {{"Body", clay, {RoundedBox({0, 0.45f, 0}, {0.5f, 0.7f, 0.35f}, 0.12f)}},
                                 {"Head", kPlaster, {Ellipsoid({0, 1.05f, 0}, {0.2f, 0.22f, 0.2f})}}});
    AddProp(package, "鉴赏人偶", *model);

    const std::vector<State> states = States();
    // Three states give three clips and 3 × 2 = 6 transitions, such as "1_2" and "2_1". Each
    // transition lasts half a second and lifts the body to 0.08 halfway.
    for (const State& state : states) {
        package.AddText(fmt::format("{}.bytes", state.name),
                        MakeAnimation(state.name, state.tracks).SerializeAsString());
        for (const State& next : states) {
            // Comparing addresses works because both loops walk the same vector by reference.
            if (&next == &state) continue;
            const std::string name = fmt::format("{}_{}", state.name, next.name);
            const std::vector<Track> between = {
                {"Body", "localPosition.y", {{0, state.bodyY}, {0.25f, 0.08f}, {0.5f, next.bodyY}}},
                {"Head", "localEulerAngles.y", {{0, state.headTurn}, {0.5f, next.headTurn}}},
            };
            package.AddText(name + ".bytes", MakeAnimation(name, between).SerializeAsString());
        }
    }
    package.Add("bg", Backdrop());
}

pb::DIYPreposing MakeBlocksPreset() {
    pb::DIYPreposing preset;
    preset.set_pid("prepose_blocks");
    preset.set_pname("积木");
    for (const std::string_view id : {"pro_box", "pro_sphere"}) {
        auto& asset = *preset.add_baseids();
        // The entry is already added, so the size less one is its own index: 0 for the box, 1 for
        // the sphere.
        asset.set_key(preset.baseids_size() - 1);
        asset.set_value(std::string(id));
    }
    pb::DIYFrame& apart = *preset.add_frames();
    apart.set_fname("1_1");
    *apart.add_nodes() = Block("pro_box", "箱子", {-0.8f, 0, 0});
    *apart.add_nodes() = Block("pro_sphere", "球", {0.8f, 0, 0});
    // Repeats both blocks under the same ids as the first frame and changes only where they stand.
    pb::DIYFrame& stacked = *preset.add_frames();
    stacked.set_fname("1_2");
    *stacked.add_nodes() = Block("pro_box", "箱子", {0, 0, 0});
    *stacked.add_nodes() = Block("pro_sphere", "球", {0, 1, 0});
    return preset;
}

pb::DIYPreposing MakeCatPreset() {
    pb::DIYPreposing preset;
    preset.set_pid("prepose_cat");
    preset.set_pname("猫");
    auto& asset = *preset.add_baseids();
    asset.set_key(0);
    asset.set_value("pro_cat");
    pb::DIYFrame& frame = *preset.add_frames();
    frame.set_fname("1_1");
    *frame.add_nodes() = Block("pro_cat", "猫", {0, 0, 0});
    return preset;
}

void AddBlocksPreset(PackageWriter& package) {
    package.AddText("prepose_blocks.bytes", MakeBlocksPreset().SerializeAsString());
}

}  // namespace content
