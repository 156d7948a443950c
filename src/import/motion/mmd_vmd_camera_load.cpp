#include "import/motion/mmd_vmd_camera_load.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "import/motion/tolvane_player.h"
#include "platform/humanoid/animator.h"
#include "platform/math/scalar.h"
#include "platform/rendering/camera.h"

namespace Kuvo3 {
namespace {

constexpr float kUnitsPerMetre = 12.5f;

/// Reads little-endian values, refusing to go past the end.
class CameraBytes {
public:
    explicit CameraBytes(ByteView data) : data_(data) {}

    void Skip(int64_t count, int64_t size, std::string_view what) {
        if (count < 0) throw Error("The motion has {} {}", count, what);
        if (count > Left() / size) throw Error("The motion ends inside its {}", what);
        index_ += static_cast<size_t>(count * size);
    }
    int32_t Int32() { return static_cast<int32_t>(std::bit_cast<uint32_t>(Take4())); }
    /// The next float, little-endian.
    float getVmdCamera() { return std::bit_cast<float>(Take4()); }
    uint8_t Byte() {
        Need(1);
        return data_[index_++];
    }
    int64_t Left() const { return static_cast<int64_t>(data_.size() - index_); }

private:
    void Need(size_t bytes) const {
        if (data_.size() - index_ < bytes) throw Error("The motion ends inside a camera key");
    }
    std::array<uint8_t, 4> Take4() {
        Need(4);
        std::array<uint8_t, 4> bytes{data_[index_], data_[index_ + 1], data_[index_ + 2], data_[index_ + 3]};
        index_ += 4;
        if constexpr (std::endian::native == std::endian::big) std::ranges::reverse(bytes);
        return bytes;
    }

    ByteView data_;
    size_t index_ = 0;
};

/// Radians to degrees, rounded through single precision as stored cameras expect.
float conversionAngle(float rot) { return static_cast<float>(static_cast<double>(rot * 180.0f) / std::numbers::pi); }

/// Sorts the keys from `left` to `right`, both included, by frame; keys of one frame keep the file's order.
void Qsort(std::vector<MMD_VmdCameraLoad::CameraData>& data, int left, int right) {
    if (left >= right) return;
    std::stable_sort(data.begin() + left, data.begin() + right + 1,
                     [](const auto& a, const auto& b) { return a.frame < b.frame; });
}

/// The eased progress at `s` of the curve from (0, 0) over (x1, y1) and (x2, y2) to (127, 127), out of 127. `s` is
/// taken as the curve's own parameter, so the x values take no part: stored cameras were baked that way.
float Eased(const std::array<int32_t, 24>& bezier, int group, float s) {
    const float y1 = static_cast<float>(bezier[group * 4 + 2]), y2 = static_cast<float>(bezier[group * 4 + 3]);
    return MMD_VmdCameraLoad::BezierCurve({0, 0}, {static_cast<float>(bezier[group * 4]), y1},
                                          {static_cast<float>(bezier[group * 4 + 1]), y2}, {127, 127}, s)
        .y;
}

}  // namespace

float MMD_VmdCameraLoad::BezierCurveX(float a, float b, float c, float d, float t) {
    const float u = 1 - t;
    return u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d;
}

Vec2 MMD_VmdCameraLoad::BezierCurve(Vec2 p1, Vec2 p2, Vec2 p3, Vec2 p4, float t) {
    return {BezierCurveX(p1.x, p2.x, p3.x, p4.x, t), BezierCurveY(p1.y, p2.y, p3.y, p4.y, t)};
}

void MMD_VmdCameraLoad::OnCreate() {}

void MMD_VmdCameraLoad::OnDestroy() {
    playCoro.Stop();
    player_count = 0;
}

void MMD_VmdCameraLoad::init() {
    playCoro.Stop();
    player_count = 0;
    if (!MMD_model) throw Error("There is no model for the camera motion");
    if (mmd_data.empty()) throw Error("There is no camera motion to read");
    target_animator = MMD_model->GetComponent<Animator>();

    CameraBytes bytes(mmd_data);
    bytes.Skip(1, HEADER, "header");
    bytes.Skip(bytes.Int32(), MOTIONDATA, "bone keys");
    bytes.Skip(bytes.Int32(), SKINDATA, "morph keys");
    const int32_t cameraCount = bytes.Int32();
    if (cameraCount <= 0) throw Error("The motion has no camera keys");
    if (cameraCount > bytes.Left() / CAMERADATA) throw Error("The motion ends inside its camera keys");

    std::vector<CameraData> keys(static_cast<size_t>(cameraCount));
    for (CameraData& key : keys) {
        key.frame = bytes.Int32();
        if (key.frame < 0 || key.frame > kMaxFrame) {
            throw Error("A camera key at frame {} lies outside 0 to {}", key.frame, kMaxFrame);
        }
        key.distans = bytes.getVmdCamera();
        key.Pos_x = bytes.getVmdCamera();
        key.Pos_y = bytes.getVmdCamera();
        key.Pos_z = bytes.getVmdCamera();
        key.Rot_x = conversionAngle(bytes.getVmdCamera());
        key.Rot_y = conversionAngle(bytes.getVmdCamera());
        key.Rot_z = conversionAngle(bytes.getVmdCamera());
        for (int32_t& value : key.Bezier) value = bytes.Byte();
        key.viewAngle = static_cast<float>(bytes.Int32());
        bytes.Byte();
        key.originalframe = true;
    }
    Qsort(keys, 0, static_cast<int>(keys.size()) - 1);

    std::vector<CameraData> table(static_cast<size_t>(keys.back().frame) + 1);
    // Frames before the first key hold it, so that a motion that starts late starts where its first key is.
    for (int32_t k = 0; k < keys.front().frame; ++k) {
        table[k] = keys.front();
        table[k].frame = k;
        table[k].originalframe = false;
        table[k].Bezier = {};
    }
    for (const CameraData& key : keys) table[key.frame] = key;
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const CameraData& a = keys[i];
        const CameraData& b = keys[i + 1];
        for (int32_t k = a.frame + 1; k < b.frame; ++k) {
            const float s = static_cast<float>(static_cast<double>(k - a.frame) / (b.frame - a.frame));
            const auto ease = [&](float from, float to, int group) {
                return from + (to - from) * Eased(b.Bezier, group, s) / 127;
            };
            CameraData& entry = table[k];
            entry = {};
            entry.frame = k;
            entry.Pos_x = ease(a.Pos_x, b.Pos_x, 0);
            entry.Pos_y = ease(a.Pos_y, b.Pos_y, 1);
            entry.Pos_z = ease(a.Pos_z, b.Pos_z, 2);
            entry.Rot_x = ease(a.Rot_x, b.Rot_x, 3);
            entry.Rot_y = ease(a.Rot_y, b.Rot_y, 3);
            entry.Rot_z = ease(a.Rot_z, b.Rot_z, 3);
            entry.distans = ease(a.distans, b.distans, 4);
            entry.viewAngle = a.viewAngle + (b.viewAngle - a.viewAngle) * std::trunc(Eased(b.Bezier, 5, s)) / 127;
        }
    }
    Cam_m = std::move(table);
    // The frame last shown was the earlier table's: the next update shows this one's, even at the same frame.
    applied_ = false;
    success = true;
    playCoro = StartRoutine(startCountPlaying());
}

Routine MMD_VmdCameraLoad::startCountPlaying() {
    while (true) {
        co_await NextFixedStep();
        ++player_count;
    }
}

int32_t MMD_VmdCameraLoad::getAnimationFrame() const { return player ? player->FrameNumber() : player_count; }

void MMD_VmdCameraLoad::Apply(int entry) { Apply(Cam_m.at(static_cast<size_t>(entry))); }

void MMD_VmdCameraLoad::Apply(const CameraData& data) {
    if (CameraCenter) {
        // The file's stage faces -z and ours +z. Body motions and models are turned half round the vertical axis as
        // they are read, so the camera's path is turned with them and keeps the dancer's front in view.
        // The path is the dancer's, wherever she stands and however she has been turned: in a group or on another
        // object as much as on the stage, and facing another figure as much as the viewer. It turns about her.
        const Vec3 model = MMD_model ? MMD_model->Position() : Vec3{};
        const Quat turn = MMD_model ? MMD_model->Rotation() : Quat{};
        CameraCenter->SetPosition(turn * (Vec3{-data.Pos_x, data.Pos_y, -data.Pos_z} / kUnitsPerMetre) + model);
        CameraCenter->SetRotation(turn * Quat::Euler(-data.Rot_x, 180 - data.Rot_y, -data.Rot_z));
    }
    Vec3 own = GetTransform().LocalPosition();
    own.z = data.distans / kUnitsPerMetre;
    GetTransform().SetLocalPosition(own);
    if (!MainCamera) return;
    MainCamera->fieldOfView = data.viewAngle;
    // The camera rides at the rig's zero. Whatever placed it meanwhile, such as the page's camera taking the view as
    // a work opens, gives way to the motion, as a keyed camera does to its keys.
    if (Carries()) {
        Transform& view = MainCamera->GetTransform();
        view.SetLocalPosition({});
        view.SetLocalRotation(Quat{});
    }
}

bool MMD_VmdCameraLoad::Carries() const { return MainCamera && MainCamera->GetTransform().Parent() == &GetTransform(); }

bool MMD_VmdCameraLoad::CameraStrayed() const {
    if (!Carries()) return false;
    const Transform& view = MainCamera->GetTransform();
    return Length(view.LocalPosition()) > 1e-5f || Angle(view.LocalRotation(), Quat{}) > 1e-3f;
}

void MMD_VmdCameraLoad::JumpToFrame(int frame) {
    if (Cam_m.empty()) return;
    t = std::max(frame, 0);
    applied_ = true;
    Apply(std::min(t, frameCount() - 1));
}

void MMD_VmdCameraLoad::ShowFrame(double frame) {
    if (Cam_m.empty()) return;
    const int whole = static_cast<int>(std::clamp(std::floor(frame + 1e-6), 0.0, static_cast<double>(kMaxFrame)));
    const float part = static_cast<float>(std::clamp(frame - whole, 0.0, 1.0));
    if (part < 1e-4f || whole + 1 >= frameCount()) return JumpToFrame(whole);
    const CameraData& a = Cam_m[whole];
    const CameraData& b = Cam_m[whole + 1];
    if (a.originalframe && b.originalframe) return JumpToFrame(whole);
    t = whole;
    applied_ = true;
    CameraData blend = a;
    for (float CameraData::*field :
         {&CameraData::distans, &CameraData::Pos_x, &CameraData::Pos_y, &CameraData::Pos_z, &CameraData::Rot_x,
          &CameraData::Rot_y, &CameraData::Rot_z, &CameraData::viewAngle}) {
        blend.*field = Lerp(a.*field, b.*field, part);
    }
    Apply(blend);
}

void MMD_VmdCameraLoad::LateUpdate() {
    if (!isPlaying) return;
    nowframe = static_cast<float>(getAnimationFrame());
    if (success && !Cam_m.empty()) {
        const int f = std::max(ToInt(nowframe), 0);
        if (f != t || !applied_ || CameraStrayed()) {
            JumpToFrame(f);
        } else if (t + 1 < frameCount() && !Cam_m[t + 1].originalframe) {
            // A computed entry may have been overridden meanwhile; showing it again keeps the path.
            Apply(t);
        }
    }
}

}  // namespace Kuvo3
