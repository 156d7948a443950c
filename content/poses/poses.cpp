/*
 * Holds tables of body poses, hand shapes and facial expressions and turns them into packages and
 * staging templates. `Library` runs a table through `ToFrame` into pose bytes, while `AddContents`
 * writes the config and menu list beside them, so both halves must be given the same keys.
 * `FindPose` and `FindExpression` look up one entry and throw on an unknown key. The templates
 * build frames of objects through `AddFurniture` and `AddFigure`, which resolves its body pose
 * with `FindPose`, so renaming a key breaks the templates that use it.
 */
#include "content/poses/poses.h"

#include <span>

#include "content/stand_ins.h"
#include "platform/io/json.h"

namespace content {
namespace {

using enum ArmPose::Anchor;

// The key names the stored pose and is what lookups compare. Label and group are display text,
// which goes into the menu data and plays no part in finding an entry.
template <class T>
struct Entry {
    std::string_view key, label, group;
    T value;
};

// clang-format off
constexpr std::array<Vec3, 3> kLooseThumb{{{20, 6, -10}, {4, 10, -4}, {0, 14, -4}}};
constexpr std::array<Vec3, 3> kFoldedThumb{{{42, 0, -8}, {22, 22, -16}, {10, 55, -18}}};
// The three curls add up to 254 degrees, and the spread stays at its default of 0.
constexpr HandShape::Finger kFolded{{88, 104, 62}};

// Fingers run from index to little. Spread is positive towards the little finger, so a fan goes
// from negative to positive, here -2, 0, 1 and 3, and a hand that holds its fingers together does
// the reverse.
constexpr HandShape kRelaxed{kLooseThumb, {{{{10, 18, 8}, -2}, {{16, 26, 12}}, {{21, 32, 14}, 1}, {{25, 36, 16}, 3}}}};
constexpr HandShape kFlat{{{{4, 16, 0}, {0, 8, 0}, {0, 4, 0}}}, {{{{3, 5, 3}, 2}, {{3, 6, 3}}, {{4, 7, 3}, -2}, {{4, 7, 4}, -3}}}};
constexpr HandShape kOpen{{{{0, -14, 4}, {0, -8, 0}, {0, -8, 0}}}, {{{{-4, 4, 2}, -11}, {{-3, 4, 2}, -1}, {{-2, 5, 2}, 9}, {{-2, 5, 3}, 21}}}};
constexpr HandShape kFist{kFoldedThumb, {{kFolded, kFolded, kFolded, kFolded}}};
constexpr HandShape kGrip{{{{48, -4, -14}, {10, 12, -10}, {4, 28, -12}}}, {{{{34, 48, 26}}, {{40, 54, 28}}, {{44, 56, 28}}, {{46, 54, 28}}}}};
// The first finger is nearly straight while the second curls a little less than the two folded
// ones beside it.
constexpr HandShape kPoint{kFoldedThumb, {{{{4, 3, 0}}, {{78, 102, 58}}, kFolded, kFolded}}};
constexpr HandShape kVictory{{{{52, 6, -12}, {24, 30, -20}, {10, 45, -18}}}, {{{{-2, 2, 0}, -13}, {{-2, 2, 0}, 11}, {{76, 100, 55}}, kFolded}}};
constexpr HandShape kThumbUp{{{{0, -20, 0}, {0, -16, 0}, {0, -22, 0}}}, {{kFolded, kFolded, kFolded, kFolded}}};

constexpr Entry<HandShape> kHands[] = {
    {"relaxed", "放松", "手势", kRelaxed}, {"flat", "并拢", "手势", kFlat},   {"open", "张开", "手势", kOpen},
    {"fist", "握拳", "手势", kFist},       {"grip", "抓握", "手势", kGrip},   {"point", "指向", "手势", kPoint},
    {"victory", "剪刀手", "手势", kVictory}, {"thumb_up", "点赞", "手势", kThumbUp},
};

// Wrists given from the shoulder follow the trunk, so one hanging arm serves several poses: the
// hand stays 0.47 below the joint however the body leans. The hand shape is held by reference,
// which works because the shapes are constants at namespace scope.
constexpr ArmPose kLeftHanging{kFromShoulder, {-0.065f, -0.47f, 0.05f}, {-0.4f, 0, -1}, {1, 0, -0.4f}, kRelaxed};
constexpr ArmPose kRightHanging{kFromShoulder, {0.08f, -0.47f, 0.03f}, {0.4f, 0, -1}, {-1, 0, -0.4f}, kRelaxed};

// None has a "Root", so a figure keeps facing the way that it was turned.
constexpr Entry<BodyPose> kBodies[] = {
    {"at_ease", "稍息", "站姿", {{0.035f, 0.884f, 0}, {0, -6, 6}, {0, 8, -11}, {3, 10, 3},
        {{-0.17f, kFloor, 0.17f}, {0, -24, 0}}, {{0.075f, kFloor, 0.08f}, {0, 8, 0}}, kLeftHanging, kRightHanging}},
    {"hands_on_hips", "叉腰", "站姿", {{0, 0.884f, 0.015f}, {2, 0, 0}, {-8, 0, 0}, {-5, -14, 0},
        {{-0.21f, kFloor, 0.09f}, {0, -16, 0}}, {{0.21f, kFloor, 0.09f}, {0, 16, 0}},
        {kAt, {-0.195f, 1.0f, -0.015f}, {-1, 0, -0.35f}, {1, -0.5f, -0.2f}, kFlat, {0.55f, -0.5f, 0.7f}},
        {kAt, {0.195f, 1.0f, -0.015f}, {1, 0, -0.35f}, {-1, -0.5f, -0.2f}, kFlat, {-0.55f, -0.5f, 0.7f}}}},
    {"wave", "挥手", "站姿", {{-0.03f, 0.886f, 0}, {0, 4, -4}, {-3, -2, 9}, {-3, 4, -7},
        {{-0.075f, kFloor, 0.09f}, {0, -8, 0}}, {{0.17f, kFloor, 0.03f}, {14, 20, 0}},
        {kFromShoulder, {-0.08f, -0.47f, 0.03f}, {-0.4f, 0, -1}, {1, 0, -0.4f}, kRelaxed},
        {kFromShoulder, {0.27f, 0.2f, 0.12f}, {0.7f, -1, 0.15f}, kForward, kOpen, {0.35f, 1, 0}}}},
    {"bow", "鞠躬", "站姿", {{0, 0.878f, -0.06f}, {30, 0, 0}, {12, 0, 0}, {48, 0, 0},
        {{-0.075f, kFloor, 0.09f}, {0, -10, 0}}, {{0.075f, kFloor, 0.09f}, {0, 10, 0}},
        {kAt, {-0.1f, 0.785f, 0.058f}, {-0.7f, 0.3f, -1}, kBack, kFlat, {0.15f, -1, -0.1f}},
        {kAt, {0.1f, 0.785f, 0.058f}, {0.7f, 0.3f, -1}, kBack, kFlat, {-0.15f, -1, -0.1f}}}},
    {"walk", "行走", "动作", {{0, 0.862f, 0}, {3, -8, 2}, {-1, 16, -3}, {2, 0, 0},
        {{-0.08f, kFloor, -0.29f}, {32, -6, 0}}, {{0.07f, 0.066f, 0.385f}, {-17, 6, 0}},
        {kFromShoulder, {-0.035f, -0.405f, 0.21f}, {-0.3f, 0, -1}, kRight, kRelaxed},
        {kFromShoulder, {0.075f, -0.45f, -0.14f}, {0.3f, 0, -1}, kLeft, kRelaxed}}},
    {"run", "奔跑", "动作", {{0, 0.875f, 0}, {14, -10, 3}, {0, 26, -4}, {3, 0, 0},
        {{-0.05f, kFloor, -0.36f}, {60, -4, 0}}, {{0.08f, 0.29f, 0.2f}, {32, 4, 0}, {0.05f, 0.3f, 1}},
        {kFromShoulder, {0.05f, -0.075f, 0.29f}, {-0.3f, -1, 0}, kRight, kFist},
        {kFromShoulder, {0.09f, -0.3f, -0.13f}, {0.25f, 0.3f, -1}, kLeft, kFist}}},
    {"jump", "跳跃", "动作", {{0, 1.2f, 0.03f}, {4, -5, -3}, {-17, 6, 7}, {-16, 6, 5},
        {{-0.13f, 0.42f, -0.19f}, {68, -8, 0}}, {{0.17f, 0.74f, -0.31f}, {135, 8, 0}, {0.15f, -0.4f, 1}},
        {kFromShoulder, {-0.29f, 0.36f, 0.07f}, {-1, -0.7f, 0.1f}, {0.3f, 0, 1}, kOpen},
        {kFromShoulder, {0.2f, 0.42f, 0.08f}, {1, -0.5f, 0.1f}, {-0.3f, 0, 1}, kOpen}}},
    {"guard", "格斗架势", "动作", {{0, 0.825f, 0}, {6, 36, 0}, {10, -8, 0}, {10, 6, 0},
        {{-0.11f, kFloor, 0.34f}, {0, 12, 0}}, {{0.23f, kFloor, -0.17f}, {20, 48, 0}},
        {kFromShoulder, {0.06f, 0.02f, 0.3f}, {-0.2f, -1, 0}, {1, -0.5f, -0.2f}, kFist},
        {kFromShoulder, {-0.06f, 0.015f, 0.2f}, {0.15f, -1, 0}, {-1, 0, -0.4f}, kFist}}},
    {"crouch", "蹲下", "低姿", {{0, 0.39f, -0.13f}, {14, 0, 0}, {24, 0, 0}, {8, 10, 0},
        {{-0.14f, kFloor, 0.07f}, {30, -18, 0}}, {{0.14f, kFloor, 0.07f}, {30, 18, 0}},
        {kAt, {-0.11f, 0.47f, 0.37f}, {-1, -0.6f, -0.5f}, {0.3f, -1, -0.6f}, kRelaxed, {0.4f, -0.55f, 0.7f}},
        {kAt, {0.11f, 0.47f, 0.37f}, {1, -0.6f, -0.5f}, {-0.3f, -1, -0.6f}, kRelaxed, {-0.4f, -0.55f, 0.7f}}}},
    {"kneel", "单膝跪地", "低姿", {{0, 0.482f, 0}, {2, 4, -2}, {8, -2, 2}, {8, 0, 0},
        {{-0.13f, kFloor, 0.47f}, {0, -6, 0}}, {{0.1f, kFloor + 0.01f, -0.42f}, {72, 0, 0}, {0, -0.6f, 1}},
        {kAt, {-0.145f, 0.555f, 0.26f}, {-1, 0, -0.6f}, kDown, kRelaxed, {0.25f, -0.05f, 1}}, kRightHanging}},
    {"sit", "坐椅子", "坐姿", {{0, 0.56f, -0.04f}, {-8, 0, 0}, {14, 0, 0}, {3, 0, 2},
        {{-0.11f, kFloor, 0.5f}, {0, -8, 0}}, {{0.12f, kFloor, 0.38f}, {4, 10, 0}},
        {kAt, {-0.125f, 0.605f, 0.14f}, {-0.5f, 0, -1}, kDown, kRelaxed, {0.2f, -0.1f, 1}},
        {kAt, {0.125f, 0.605f, 0.14f}, {0.5f, 0, -1}, kDown, kRelaxed, {-0.2f, -0.1f, 1}}}},
    {"sit_on_floor", "席地而坐", "坐姿", {{0, 0.115f, 0}, {-34, 0, 0}, {14, 0, 0}, {-6, 16, -4},
        {{-0.17f, 0.15f, 0.885f}, {-48, -18, 0}, {-0.2f, 1, 0}}, {{0.11f, kFloor, 0.56f}, {0, 4, 0}, {0.05f, 1, 0.2f}},
        {kAt, {-0.23f, 0.03f, -0.28f}, {-0.3f, 0, -1}, kDown, kFlat, {-1, -0.1f, -0.4f}},
        {kAt, {0.23f, 0.03f, -0.28f}, {0.3f, 0, -1}, kDown, kFlat, {1, -0.1f, -0.4f}}}},
};

/// Two who face each other from this far either side of the origin meet there, palm to palm.
constexpr float kHandshakeDistance = 0.42f;

// The wrist is in the figure's own space, before it is moved to its place. The taller figure
// stands at z -0.42 and reaches 0.325 forward, so its wrist ends at -0.095; the other reaches
// 0.345 back from 0.42, to 0.075. The gap between the wrists is room for the two hands. A positive
// `lookDown` bends the head forward, a negative one raises it.
constexpr BodyPose Handshake(Vec3 wrist, float lookDown) {
    return {{0, 0.886f, 0.015f}, {3, -8, -1}, {6, -8, 1}, {lookDown, -2, 0},
        {{-0.13f, kFloor, 0.02f}, {0, -20, 0}}, {{0.09f, kFloor, 0.17f}, {0, 4, 0}}, kLeftHanging,
        {kAt, wrist, {0.5f, -1, -0.5f}, kLeft, kGrip, {-0.1f, -0.3f, 1}}};
}

using Weights = std::vector<std::pair<std::string_view, float>>;

// Weights go up to 100. The vectors are filled at program start, not at compile time, so nothing
// that runs in another file's static initialisers may count on this table.
const Entry<Weights> kExpressions[] = {
    {"smile", "微笑", "喜", {{"Smile", 100}, {"BrowOuterUpLeft", 15}, {"BrowOuterUpRight", 15}}},
    {"happy", "开心", "喜", {{"Joy", 100}}},
    {"wink", "眨眼", "喜", {{"Smile", 70}, {"EyeBlinkLeft", 100}, {"MouthSmileLeft", 45}, {"BrowDownLeft", 25}, {"BrowOuterUpRight", 45}}},
    {"angry", "生气", "怒", {{"Angry", 100}, {"NoseSneerLeft", 35}, {"NoseSneerRight", 35}}},
    {"sad", "难过", "哀", {{"Sorrow", 100}, {"EyeLookDownLeft", 45}, {"EyeLookDownRight", 45}}},
    {"surprised", "惊讶", "惊", {{"Surprised", 100}}},
};
// clang-format on

constexpr std::string_view kMannequin = "ch_mannequin", kBaseBody = "ch_vriod_002";
/// Every figure of the library: each has the standard bones, so the body poses and hand shapes fit them all.
constexpr std::string_view kFigures[] = {kMannequin,     kBaseBody,   "ch_vriod_001",
                                         "ch_vriod_003", "ch_cc_001", "ch_cc_002"};

/// The engine's `PoseType`.
enum class PackageKind { Pose, LeftHand, RightHand };

// Gives the serialized bytes of a pose library with one item for each entry, in table order. When
// `root` is given, its transform is added to each pose and fixes where the figure stands; when it
// is null, the poses say nothing of that.
template <class Entries>
std::string Library(const Entries& entries, const pb::NodeTransform* root = nullptr) {
    pb::PoseLib library;
    for (const auto& entry : entries) {
        auto& item = *library.add_list();
        // The item and the pose inside it carry the same key, which is also the "stateName" that
        // `AddContents` lists.
        item.set_key(std::string(entry.key));
        item.mutable_value()->set_name(item.key());
        *item.mutable_value()->mutable_pose() = ToFrame(entry.value);
        // Added after the bones, as one more node beside those from `ToFrame`.
        if (root) *item.mutable_value()->mutable_pose()->add_nodes() = *root;
    }
    return library.SerializeAsString();
}

/// What menus list the package and its poses by.
/// A package made for figures lists them, and the menus offer it among the figure's own; one without is general, and
/// shows only where everything is listed.
template <class Entries>
void AddContents(PackageWriter& package, const std::string& id, std::string_view label, const Entries& entries,
                 FieldValue::Record infos, std::span<const std::string_view> figures = {}) {
    // The config is an array of one record. Package name and id are the same string, and the label
    // is the name that people see.
    Json record{{"display_name", label}, {"name", id}, {"id", id}};
    // Without figures the field is left out altogether, not written as an empty array.
    if (!figures.empty()) record["bingding"] = Json(std::vector<std::string>(figures.begin(), figures.end()));
    package.AddText("config.json", ToText(Json::array({std::move(record)}), 1));
    FieldValue::List clips;
    // The icon and the state both go by the entry's key, while the label and the group are what is
    // displayed.
    for (const auto& entry : entries) {
        clips.push_back({FieldValue::Record{{"name", Stored(std::string(entry.label))},
                                            {"type", Stored(std::string(entry.group))},
                                            {"icon", Stored(std::string(entry.key))},
                                            {"stateName", Stored(std::string(entry.key))}}});
    }
    // `infos` comes by value with the caller's own fields, such as "poseType", and the clips are
    // added to that copy as the last field.
    infos.emplace_back("poses", FieldValue{std::move(clips)});
    package.Add(id + ".asset", EngineRecord("PoseInfos", std::move(infos)));
}

/// On the z axis, facing the origin.
Placement Facing(float z) { return {{0, 0, z}, Quat::Euler(0, z > 0 ? 180 : 0, 0)}; }

// Adds an active node that belongs to the frame and returns it for the caller to complete with a
// transform and with the extension of its type.
pb::ArchiveNode& AddObject(pb::DIYFrame& frame, pb::NodeType type, std::string_view id, std::string_view name) {
    pb::ArchiveNode& node = *frame.add_nodes();
    node.set_type(type);
    node.set_id(std::string(id));
    node.set_name(std::string(name));
    node.mutable_traninfo()->set_active(true);
    return node;
}

// A prop is placed by its `root`. This differs from a figure, whose place goes into its extension.
void AddFurniture(pb::DIYFrame& frame, std::string_view id, std::string_view name, const Placement& placement) {
    pb::ArchiveNode& node = AddObject(frame, pb::Prop, id, name);
    *node.mutable_root() = ToMessage("", placement);
    pb::PropExt ext;
    ext.set_materialid(-1);
    // Packing serializes the extension as it is at this moment, so its fields must be set first.
    node.mutable_ext()->PackFrom(ext);
}

/// A figure at `placement`, in a body pose of the library.
void AddFigure(pb::DIYFrame& frame, std::string_view id, std::string_view name, std::string_view pose,
               const Placement& placement) {
    // The node's own root stays at the default placement, and the figure's place is the `parent`
    // in the extension. An unknown pose key makes `FindPose` throw, after the node has already
    // been added to the frame.
    pb::ArchiveNode& node = AddObject(frame, pb::Actor, id, name);
    *node.mutable_root() = ToMessage("", {});
    *node.mutable_frame() = FindPose(pose);
    pb::ActorExt ext;
    *ext.mutable_parent() = ToMessage("", placement);
    ext.set_isshowik(true);
    ext.set_isshowfk(true);
    ext.set_materialid(-1);
    node.mutable_ext()->PackFrom(ext);
}

// Chair and figure share one placement, so the "sit" pose itself must fit the seat: its hips are
// 0.56 up and 0.04 back from that common origin. A change to either the pose or the chair has to
// keep them matched.
void AddSitter(pb::DIYFrame& frame, std::string_view id, std::string_view name, const Placement& placement) {
    AddFurniture(frame, "pro_chair", "椅子", placement);
    AddFigure(frame, id, name, "sit", placement);
}

/// A staging template that stands on these library items.
pb::DIYPreposing Template(std::string_view id, std::string_view name, std::initializer_list<std::string_view> assets) {
    // Lists the items but adds no frames; the caller does that, with nodes whose ids are among
    // `assets`.
    pb::DIYPreposing preset;
    preset.set_pid(std::string(id));
    preset.set_pname(std::string(name));
    for (const std::string_view asset : assets) {
        auto& base = *preset.add_baseids();
        // The size already counts the entry just added, so keys run from 0: a template of two
        // items gets 0 and 1.
        base.set_key(preset.baseids_size() - 1);
        base.set_value(std::string(asset));
    }
    return preset;
}

/// Frames "1_1", "1_2", … of one figure, each in the next pose on the same spot: a figure that moved on from shot to
/// shot would leave the view of a narrow page within a step or two.
pb::DIYPreposing Sequence(std::string_view id, std::string_view name, std::string_view figure,
                          std::string_view figureName, std::initializer_list<std::string_view> poses) {
    // One figure is listed once, however many frames show it.
    pb::DIYPreposing preset = Template(id, name, {figure});
    for (const std::string_view pose : poses) {
        pb::DIYFrame& frame = *preset.add_frames();
        // The new frame is already counted, so the names start at "1_1", and eight poses end at
        // "1_8".
        frame.set_fname(fmt::format("1_{}", preset.frames_size()));
        AddFigure(frame, figure, figureName, pose, {});
    }
    return preset;
}

}  // namespace

// Body poses are searched before hand shapes, so a key used in both tables would give the body
// pose. The bones are worked out anew at each call, which builds a whole skeleton; a caller in a
// loop may want to keep the result.
pb::Frame FindPose(std::string_view key) {
    for (const auto& entry : kBodies) {
        if (entry.key == key) return ToFrame(entry.value);
    }
    for (const auto& entry : kHands) {
        if (entry.key == key) return ToFrame(entry.value);
    }
    throw Error("There is no pose \"{}\"", key);
}

// Every shape that any expression uses is listed, so that each expression replaces the one before.
pb::FaceFrame FindExpression(std::string_view key) {
    // Compares the `key` member of each entry, and the first match wins.
    const auto chosen = std::ranges::find(kExpressions, key, &Entry<Weights>::key);
    if (chosen == std::end(kExpressions)) throw Error("There is no expression \"{}\"", key);
    // The map's keys are views into the table's literals, so they stay valid. Its sorted order
    // gives each expression the same list of shapes in the same order.
    std::map<std::string_view, float> weights(chosen->value.begin(), chosen->value.end());
    for (const auto& other : kExpressions) {
        // `try_emplace` leaves a shape that is already there alone, so the chosen weights survive
        // and the rest get 0. For "happy" this gives 14 shapes: "Joy" at 100 and 13 at 0.
        for (const auto& [shape, weight] : other.value) weights.try_emplace(shape, 0);
    }
    pb::FaceFrame face;
    for (const auto& [shape, weight] : weights) {
        pb::FaceNode& node = *face.add_faceframes();
        node.set_skinname(std::string(shape));
        node.set_shapevalue(weight);
    }
    return face;
}

// The id occurs in the file name and in the contents, and the two must agree.
void AddBodyPoses(PackageWriter& package) {
    package.AddText("pose_basic.bytes", Library(kBodies));
    AddContents(package, "pose_basic", "基础姿势", kBodies, {{"poseType", Stored(PackageKind::Pose)}}, kFigures);
}

// Each stored pose has the fingers of both hands; the "poseType" is what marks this package as one
// for the left.
void AddHandPoses(PackageWriter& package) {
    package.AddText("hand_basic.bytes", Library(kHands));
    AddContents(package, "hand_basic", "基础手势", kHands, {{"poseType", Stored(PackageKind::LeftHand)}}, kFigures);
}

// The bytes equal those of "hand_basic", since a stored hand shape already covers both sides. The
// id, the label and the "poseType" are what differ.
void AddRightHandPoses(PackageWriter& package) {
    package.AddText("hand_basic_right.bytes", Library(kHands));
    AddContents(package, "hand_basic_right", "右手手势", kHands, {{"poseType", Stored(PackageKind::RightHand)}},
                kFigures);
}

// The pose bytes are those of "pose_basic". No figures are passed, so the config has no "bingding"
// and the package counts as general.
void AddPreviewPoses(PackageWriter& package) {
    package.AddText("pose_cp0602_051.bytes", Library(kBodies));
    AddContents(package, "pose_cp0602_051", "预览姿势", kBodies, {{"poseType", Stored(PackageKind::Pose)}});
}

// The poses are picked by their position in the tables: body 0 is "at_ease" and 2 is "wave", hand
// 3 is "fist" and 2 is "open". Inserting or reordering entries changes what these keys show.
void AddTestPoses(PackageWriter& package) {
    // The keys by which the developers' test commands ask for a body pose or a hand; the same package serves both.
    const Entry<BodyPose> bodies[] = {{"p_1_2", "测试姿势1", "测试", kBodies[0].value},
                                      {"p_2_2", "测试姿势2", "测试", kBodies[2].value}};
    const Entry<HandShape> hands[] = {{"h_1_1", "测试手势1", "测试", kHands[3].value},
                                      {"h_1_2", "测试手势2", "测试", kHands[2].value}};
    pb::PoseLib library, handLibrary;
    library.ParseFromString(Library(bodies));
    handLibrary.ParseFromString(Library(hands));
    // Merging appends the repeated items, so the two hands follow the two bodies in one library of
    // four.
    library.MergeFrom(handLibrary);
    package.AddText("pose_cp1_006.bytes", library.SerializeAsString());
    // The menu list names the two bodies alone; the hands can be reached by key in the bytes but
    // are not listed.
    AddContents(package, "pose_cp1_006", "测试姿势", bodies, {{"poseType", Stored(PackageKind::Pose)}});
}

// Each figure has a library of its own with the same key "handshake", so one choice poses both.
void AddPairPoses(PackageWriter& package) {
    // The mannequin is the taller, so it reaches lower and less far.
    const Entry<BodyPose> tall[]{{"handshake", "握手", "双人", Handshake({0.025f, 0.965f, 0.325f}, 7)}};
    const Entry<BodyPose> small[]{{"handshake", "握手", "双人", Handshake({0.03f, 1.01f, 0.345f}, -3)}};
    // These roots set the distance and the direction of the two. The one at z -0.42 keeps a turn
    // of 0 and the one at 0.42 turns by 180 degrees, so they face each other across the origin.
    const pb::NodeTransform behind = ToMessage("Root", Facing(-kHandshakeDistance));
    const pb::NodeTransform ahead = ToMessage("Root", Facing(kHandshakeDistance));
    // `libs` and `actors` correspond by index: the mannequin takes the tall pose from behind the
    // origin, the base body the small one from ahead of it. Swapping one list without the other
    // gives each figure the wrong reach.
    const std::vector libs{MakeShared<DataFile>(Library(tall, &behind)), MakeShared<DataFile>(Library(small, &ahead))};
    const std::vector actors{std::string(kMannequin), std::string(kBaseBody)};
    constexpr std::string_view kPair[] = {kMannequin, kBaseBody};
    // Both tables have the same key, label and group, so listing `tall` describes the pair. The
    // pose bytes travel inside the record as "libs", without a ".bytes" file next to it.
    AddContents(package, "pose_pair", "双人姿势", tall,
                {{"isMutiActor", Stored(true)}, {"actors", Stored(actors)}, {"libs", Stored(libs)}}, kPair);
}

namespace {

// Writes a file for each expression and one config with a row for each, in table order. The files
// are the same for all callers; the figures and the actor type change the rows alone.
void AddExpressionsFor(PackageWriter& package, std::span<const std::string_view> figures, std::string_view actorType) {
    Json rows = Json::array();
    for (const auto& entry : kExpressions) {
        package.AddText(fmt::format("{}.bytes", entry.key), FindExpression(entry.key).SerializeAsString());
        // "filename" is the key without its extension: "smile" stands for "smile.bytes".
        Json row{{"displayName", entry.label},
                 {"filename", entry.key},
                 {"faceType", entry.group},
                 {"bingding", Json(std::vector<std::string>(figures.begin(), figures.end()))}};
        // An empty type leaves the field out of the row.
        if (!actorType.empty()) row["actor_type"] = actorType;
        rows.push_back(std::move(row));
    }
    package.AddText("config.json", ToText(rows, 1));
}

}  // namespace

void AddExpressions(PackageWriter& package) {
    constexpr std::string_view kBound[] = {kBaseBody};
    AddExpressionsFor(package, kBound, {});
}

void AddExpressionsOf(PackageWriter& package, std::string_view figure) {
    // The span refers to this local array, which is enough because the names are copied into the
    // rows before the call returns.
    const std::string_view bound[] = {figure};
    AddExpressionsFor(package, bound, {});
}

void AddIcloneExpressions(PackageWriter& package) {
    // The CC bodies keep the neutral body's head, so its expressions fit them.
    constexpr std::string_view kBound[] = {"ch_cc_001", "ch_cc_002"};
    AddExpressionsFor(package, kBound, "Iclone");
}

// Each asset is listed once, although the frame holds two chairs: a node's id names the library
// item, not the single object, so both chairs carry "pro_chair".
pb::DIYPreposing MakeConversation() {
    pb::DIYPreposing scene;
    scene.set_pid("scene_conversation");
    scene.set_pname("对坐");
    for (const std::string_view id :
         {kMannequin, kBaseBody, std::string_view("pro_table"), std::string_view("pro_chair")}) {
        // Read before the entry is added, so the keys run from 0 to 3.
        const int number = scene.baseids_size();
        auto& asset = *scene.add_baseids();
        asset.set_key(number);
        asset.set_value(std::string(id));
    }
    pb::DIYFrame& frame = *scene.add_frames();
    frame.set_fname("对坐");
    AddFurniture(frame, "pro_table", "桌子", {});
    // The sitting pose puts the left foot 0.5 ahead, so from -0.62 it lands at z -0.12 and the
    // other figure's at 0.12, which leaves 0.24 between them under the table.
    AddSitter(frame, kMannequin, "人偶", Facing(-0.62f));
    AddSitter(frame, kBaseBody, "素体", Facing(0.62f));
    return scene;
}

pb::DIYPreposing MakeFigurePair() {
    pb::DIYPreposing preset = Template("prepose_figures", "人偶与素体", {kMannequin, kBaseBody});
    pb::DIYFrame& frame = *preset.add_frames();
    frame.set_fname("1_1");
    // A positive turn is to the figure's right, so the one on the left turns 10 degrees inwards,
    // and the other mirrors it.
    AddFigure(frame, kMannequin, "人偶", "at_ease", {{-0.5f, 0, 0}, Quat::Euler(0, 10, 0)});
    AddFigure(frame, kBaseBody, "素体", "hands_on_hips", {{0.5f, 0, 0}, Quat::Euler(0, -10, 0)});
    return preset;
}

pb::DIYPreposing MakePoseSheet() {
    // The poses are keys of `kBodies`, and a wrong one throws while the template is being built.
    return Sequence("prepose_poses", "基础姿势", kMannequin, "人偶",
                    {"at_ease", "walk", "run", "jump", "guard", "crouch", "kneel", "sit_on_floor"});
}

pb::DIYPreposing MakeWalkSheet() {
    return Sequence("prepose_walk", "走与跑", kMannequin, "人偶", {"at_ease", "walk", "run", "jump"});
}

pb::DIYPreposing MakeHandSheet() {
    // These are body poses chosen for the hands that their arms carry: open, fists, flat and fists
    // again.
    return Sequence("prepose_hands", "挥手与握拳", kBaseBody, "素体", {"wave", "guard", "hands_on_hips", "run"});
}

}  // namespace content
