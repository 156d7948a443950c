/*
 * Works out how far each point of the figure's surface moves for each facial expression, and keeps
 * the results as named lists of offsets. MakeFaceShapes goes through kRecipes: eye poses come from
 * building the whole surface again, and Moved adds gaze, mouth, tongue and jaw on top. Gaze and
 * mouth are worked out on the right side, with left points mirrored onto it and back. FaceShapes
 * runs all this once and shares the list.
 */
#include "content/figures/base_body/face_shapes.h"

namespace content::base_body {
namespace {

using enum HumanBone;

/// Movements are in millimetres: outwards from the centre line, up and forward.
struct Expression {
    // Goes to WholeSurface as it stands, without the division by 1000 that the millimetre fields
    // get. Any value but the default costs another build of the surface.
    EyePose eyes = {};
    // Outwards holds for either eye, so a look to the left takes EyeLookOutLeft together with
    // EyeLookInRight.
    Vec2 gaze = {};      ///< Degrees outwards and up.
    float jawOpen = 0;   ///< Degrees.
    Vec3 jawShift = {};  ///< This one and the next go to the figure's right, not outwards.
    float mouthShift = 0;
    Vec3 corners = {}, upperLip = {}, lowerLip = {}, cheeks = {}, nose = {}, tongue = {};
};

enum Sides { kBoth, kEach };

// MakeFaceShapes unpacks the fields by position, so a change to their number or order must be
// matched there.
struct Recipe {
    std::string_view name, group, label;
    Sides sides;  ///< `kEach` makes two shapes, with "Left" and "Right" after the name.
    Expression expression;
};

// A group shows as a tab under its name without "表情"; "其它" is taken by the tab of the shapes that no group holds.
constexpr std::string_view kBrows = "表情眉毛", kEyes = "表情眼睛", kLips = "表情嘴巴", kFace = "表情面部",
                           kPresets = "表情预设";

// clang-format off
constexpr Recipe kRecipes[] = {
    {"BrowDown", kBrows, "压眉", kEach, {.eyes = {.innerBrow = {-0.002f, -0.0065f}, .outerBrow = {0, -0.001f}}}},
    {"BrowInnerUp", kBrows, "眉头上扬", kBoth, {.eyes = {.innerBrow = {-0.001f, 0.008f}, .outerBrow = {0, -0.001f}}}},
    {"BrowOuterUp", kBrows, "眉梢上扬", kEach, {.eyes = {.innerBrow = {0, 0.002f}, .outerBrow = {0, 0.008f}}}},
    {"CheekPuff", kFace, "鼓腮", kBoth, {.corners = {-1, 0, 2}, .cheeks = {7, -1, 5}}},
    {"CheekSquint", kFace, "提颊", kEach, {.eyes = {.squint = 0.25f}, .cheeks = {1, 2.5f, 1.5f}}},
    {"EyeBlink", kEyes, "眨眼", kEach, {.eyes = {.closed = 1}}},
    {"EyeLookDown", kEyes, "下看", kEach, {.eyes = {.closed = 0.25f}, .gaze = {0, -8}}},
    {"EyeLookIn", kEyes, "内看", kEach, {.gaze = {-11, 0}}},
    {"EyeLookOut", kEyes, "外看", kEach, {.gaze = {15, 0}}},
    {"EyeLookUp", kEyes, "上看", kEach, {.eyes = {.closed = -0.06f}, .gaze = {0, 7}}},
    {"EyeSquint", kEyes, "眯眼", kEach, {.eyes = {.closed = 0.12f, .squint = 0.5f}}},
    {"EyeWide", kEyes, "睁大", kEach, {.eyes = {.closed = -0.16f}}},
    {"JawForward", kFace, "下巴向前", kBoth, {.jawShift = {0, 0, 4}}},
    {"JawLeft", kFace, "下巴向左", kBoth, {.jawShift = {-5, 0, 0}}},
    {"JawOpen", kLips, "张嘴", kBoth, {.jawOpen = 13}},
    {"JawRight", kFace, "下巴向右", kBoth, {.jawShift = {5, 0, 0}}},
    {"MouthClose", kLips, "闭嘴", kBoth, {.upperLip = {0, -2, 0}, .lowerLip = {0, 10, 3}}},
    {"MouthDimple", kLips, "嘴角后收", kEach, {.corners = {2.5f, 0.5f, -3}}},
    {"MouthFrown", kLips, "嘴角下垂", kEach, {.corners = {0.5f, -5, -1}}},
    {"MouthFunnel", kLips, "拢嘴", kBoth, {.corners = {-5, 0, 3}, .upperLip = {0, 2.5f, 3}, .lowerLip = {0, -2.5f, 3}}},
    {"MouthLeft", kLips, "向左撇嘴", kBoth, {.mouthShift = -6}},
    {"MouthLowerDown", kLips, "下唇下拉", kEach, {.lowerLip = {0, -4, 0.5f}}},
    {"MouthPress", kLips, "抿嘴", kEach, {.corners = {1, 0, -0.5f}, .upperLip = {0, 0, -1.2f}, .lowerLip = {0, 0.4f, -1.5f}}},
    {"MouthPucker", kLips, "噘嘴", kBoth, {.corners = {-7, 0, 4}, .upperLip = {0, 0, 4}, .lowerLip = {0, 0, 4}}},
    {"MouthRight", kLips, "向右撇嘴", kBoth, {.mouthShift = 6}},
    {"MouthRollLower", kLips, "下唇内卷", kBoth, {.lowerLip = {0, 1, -3}}},
    {"MouthRollUpper", kLips, "上唇内卷", kBoth, {.upperLip = {0, -1, -2.5f}}},
    {"MouthShrugLower", kLips, "下唇上推", kBoth, {.upperLip = {0, 1.5f, 0}, .lowerLip = {0, 2, 2}}},
    {"MouthShrugUpper", kLips, "上唇上推", kBoth, {.upperLip = {0, 2, 1.5f}}},
    {"MouthSmile", kLips, "嘴角上扬", kEach, {.corners = {3.5f, 3.8f, -2}, .cheeks = {0.5f, 1, 1}}},
    {"MouthStretch", kLips, "嘴角外拉", kEach, {.corners = {5.5f, -1.5f, -3}}},
    {"MouthUpperUp", kLips, "上唇上提", kEach, {.upperLip = {0, 3.5f, 0.5f}}},
    {"NoseSneer", kFace, "皱鼻", kEach, {.upperLip = {0, 1, 0}, .nose = {0.5f, 2.5f, 0}}},
    {"TongueOut", kFace, "吐舌头", kBoth, {.jawOpen = 5, .tongue = {0, 5, 22}}},

    {"Blink", kPresets, "闭眼", kBoth, {.eyes = {.closed = 1, .innerBrow = {0, -0.001f}, .outerBrow = {0, -0.001f}}}},
    {"Smile", kPresets, "微笑", kBoth, {.eyes = {.squint = 0.22f}, .corners = {3.5f, 3.8f, -2}, .cheeks = {0.5f, 1, 1}}},
    {"A", kPresets, "口型A", kBoth, {.jawOpen = 10, .upperLip = {0, 1.5f, 0}}},
    {"I", kPresets, "口型I", kBoth, {.jawOpen = 2, .corners = {4, 0.5f, -2}, .upperLip = {0, 1.2f, 0}, .lowerLip = {0, -1.5f, 0}}},
    {"U", kPresets, "口型U", kBoth, {.jawOpen = 2.5f, .corners = {-8, 0, 4}, .upperLip = {0, 1, 3.5f}, .lowerLip = {0, -0.5f, 4}}},
    {"E", kPresets, "口型E", kBoth, {.jawOpen = 5.5f, .corners = {3, 0, -1.5f}, .upperLip = {0, 1.5f, 0}}},
    {"O", kPresets, "口型O", kBoth, {.jawOpen = 8, .corners = {-6, -1, 3}, .upperLip = {0, 2, 2}, .lowerLip = {0, 0, 2.5f}}},
    {"Joy", kPresets, "开心", kBoth, {.eyes = {1, 1, {0, 0.002f}, {0, 0.001f}}, .jawOpen = 7, .corners = {4, 5, -1}, .upperLip = {0, 2, 0}, .cheeks = {1, 1.5f, 1}}},
    {"Angry", kPresets, "生气", kBoth, {.eyes = {0.16f, 0.2f, {-0.002f, -0.009f}, {0, 0.002f}}, .corners = {-1, -4.5f, 0}}},
    {"Sorrow", kPresets, "悲伤", kBoth, {.eyes = {0.25f, 0.1f, {-0.001f, 0.006f}, {0, -0.004f}}, .corners = {-1, -5, 0}}},
    {"Surprised", kPresets, "惊讶", kBoth, {.eyes = {-0.16f, 0, {0, 0.007f}, {0, 0.005f}}, .jawOpen = 7, .corners = {-4, -1, 2}}},
};
// clang-format on

float ShareOf(const Point& point, HumanBone bone) {
    const auto found = point.weights.find(JointOf(bone));
    return found == point.weights.end() ? 0 : found->second;
}

/// What the muscles around the mouth do to the skin, in millimetres. `p` is on the right side.
Vec3 MouthMovement(const Expression& expression, Vec3 p, float jawShare) {
    const Vec2 place = p.XY();
    // `across` is 0 on the centre line and 1 at the mouth corner; `offLine` is the height above
    // the mouth line at the same x.
    const float across = p.x / kMouthCorner.x, offLine = p.y - MouthLine(p.x);
    // Sideways, only the distance beyond the corner counts, so the falloff treats the full width
    // of the mouth alike.
    const float near = Bell(Vec2{std::max(p.x - kMouthCorner.x, 0.0f), offLine}, {0.014f, 0.013f});
    // The square bends the mouth into a curve instead of a V. Past the corner the rise levels off
    // towards 1.4; both pieces have the value 1 and the slope 2 at the corner, so the skin gets no
    // crease there.
    const float bow = across < 1 ? Square(across) : 1 + 0.4f * (1 - std::exp(5 * (1 - across)));
    // Halfway to the corner, MouthSmile's {3.5, 3.8, -2} gives {1.75, 0.95, -0.5} before the
    // falloff. On the centre line it gives nothing, which keeps the halves joined.
    Vec3 move = expression.corners * Vec3{std::min(across, 1.0f), bow, bow} * near;

    // Strongest in the middle of the mouth and gone just past the corner. It does not fade at the
    // centre line, so the lips' x must stay 0, as in every recipe, or the mirrored halves would
    // part.
    const float lip = Bell(Vec2{0, offLine}, {1, 0.009f}) * Ramp(1.1f, 0.1f, across);
    // The jaw weight tells the lips apart, not the height, so points that touch where the lips
    // meet can still go separate ways.
    move += Lerp(expression.upperLip, expression.lowerLip, Ramp(0.25f, 0.5f, jawShare)) * lip;
    // The ramp brings the cheek's outward movement to nothing at the centre line, where the two
    // sides meet; the nose has a narrower one.
    move += expression.cheeks * Bell(place - Vec2{0.042f, 1.458f}, {0.02f, 0.018f}) * Ramp(0, 0.02f, p.x);
    move += expression.nose * Bell(place - Vec2{0.008f, 1.468f}, {0.009f, 0.009f}) * Ramp(0, 0.006f, p.x);
    // Leaves whatever lies further back than the front of the face where it is.
    return move * Ramp(0.02f, 0.05f, p.z);
}

Vec3 Moved(const Expression& expression, const Point& point, int part) {
    const Vec3 mirror{Sign(point.position.x), 1, 1};
    Vec3 p = point.position * mirror;
    const float jawShare = ShareOf(point, Jaw);
    float shift = 0;
    if (part == kLeftIris || part == kRightIris) {
        // The left iris is mirrored at this point, so turning about the right eye serves both.
        p = PositionOf(RightEye) + Quat::Euler(-expression.gaze.y, expression.gaze.x, 0) * (p - PositionOf(RightEye));
    } else if (part == kFaceSkin || part == kMouth) {
        // Measured before the mouth moves and kept apart from `p`, because mirroring back would
        // send the left half the opposite way.
        shift = expression.mouthShift * Bell(p - ToVec3({0, kMouthCorner.y}, 0.078f), {0.03f, 0.014f, 0.04f});
        p += MouthMovement(expression, p, jawShare) / 1000;
    }
    p *= mirror;
    // The root stays in place and the tip takes the full movement. It comes before the hinge, so
    // the tongue also swings with the jaw.
    if (part == kTongue) p += expression.tongue * Ramp(0.035f, 0.065f, p.z) / 1000;
    const Vec3 hinged = PositionOf(Jaw) + Quat::Euler(expression.jawOpen, 0, 0) * (p - PositionOf(Jaw));
    // A point that the jaw holds by half goes half the way in a straight line: JawForward's 4 mm
    // becomes 2 mm. The mouth shift is added in full, whatever the jaw's share.
    return Lerp(p, hinged + expression.jawShift / 1000, jawShare) + kRight * shift / 1000;
}

std::vector<FaceShape> MakeFaceShapes() {
    const Shape neutral = WholeSurface();
    std::vector<int> parts(neutral.points.size());
    for (const Face& face : neutral.faces) {
        // A point shared by faces of different materials keeps the one of the last face.
        for (const Corner& corner : face.corners) parts[corner.point] = face.material;
    }

    std::vector<FaceShape> shapes;
    for (const auto& [name, group, label, sides, expression] : kRecipes) {
        // Points are paired with the neutral ones by index, so WholeSurface must return the same
        // points in the same order for every eye pose.
        const std::vector<Point> points =
            expression.eyes == EyePose{} ? neutral.points : WholeSurface(expression.eyes).points;
        std::vector<Vec3> offsets;
        for (size_t i = 0; i < points.size(); ++i) {
            const Vec3 offset = Moved(expression, points[i], parts[i]) - neutral.points[i].position;
            // Turning about the jaw and back leaves rounding errors even at 0 degrees; this makes
            // points that stay put exactly zero.
            offsets.push_back(Near(offset, kZero) ? kZero : offset);
        }
        if (sides == kBoth) {
            shapes.push_back({std::string(name), group, std::string(label), std::move(offsets)});
            continue;
        }
        // Both sides start from the full offsets. The figure's right is positive x, hence the -1
        // for the left.
        for (const auto& [side, sideLabel, sign] : {std::tuple{"Left", "左", -1.0f}, {"Right", "右", 1.0f}}) {
            FaceShape& shape =
                shapes.emplace_back(std::string(name) + side, group, sideLabel + std::string(label), offsets);
            // The share changes over the 18 mm around the centre line, so a one-sided shape does
            // not end in a hard edge.
            for (size_t i = 0; i < offsets.size(); ++i)
                shape.offsets[i] *= Ramp(-0.009f, 0.009f, neutral.points[i].position.x * sign);
        }
    }
    return shapes;
}

}  // namespace

const std::vector<FaceShape>& FaceShapes() {
    // Built on the first call, which is therefore the slow one; the reference stays valid for
    // later callers.
    static const std::vector<FaceShape> shapes = MakeFaceShapes();
    return shapes;
}

}  // namespace content::base_body
