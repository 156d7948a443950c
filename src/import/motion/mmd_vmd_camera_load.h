#pragma once

#include <array>
#include <filesystem>
#include <vector>

#include "core/prelude.h"
#include "platform/base/bytes.h"

namespace platform {
class Animator;
class Camera;
}  // namespace platform

namespace Kuvo3 {

class TolvanePlayer;

/// Plays the camera keys of an MMD motion file on a camera rig: the centre object, this component's object under it,
/// moved along its local z by the distance, and the camera under that. The path is turned half round the vertical axis,
/// as body motions and models are when they are read, so that it frames a dancer as it did where it was made.
///
/// `init` bakes a ready state for every frame, so playing is a look-up and four assignments. The clock is the
/// `FrameNumber` of `player` when one is set, otherwise the fixed steps counted since `init`.
class MMD_VmdCameraLoad final : public Component {
public:
    /// One camera state.
    struct CameraData {
        int32_t frame = 0;
        float distans = 0;  ///< Along the centre's local z, in MMD units.
        float Pos_x = 0, Pos_y = 0, Pos_z = 0;
        float Rot_x = 0, Rot_y = 0, Rot_z = 0;  ///< Degrees.
        float viewAngle = 0;                    ///< Degrees.
        std::array<int32_t, 24> Bezier{};       ///< Empty in computed entries.
        bool originalframe = false;             ///< A key of the file, not a computed entry.
    };

    static constexpr int32_t HEADER = 50, MOTIONCOUNT = 4, MOTIONDATA = 111, SKINCOUNT = 4, SKINDATA = 23,
                             CAMERACOUNT = 4, CAMERADATA = 61, ILLUMINATIONCOUNT = 4, ILLUMINATIONDATA = 28,
                             SHADOWCOUNT = 4, SHADOWDATA = 9;
    /// The latest frame that a camera key may have.
    static constexpr int32_t kMaxFrame = 54000;

    // ---- Set before `init`

    Bytes mmd_data;
    Ref<Transform> CameraCenter;
    Ref<Camera> MainCamera;
    Ref<Transform> MMD_model;  ///< The dancer: the path is laid from where she stands in the world, turned as she is.
    Ref<TolvanePlayer> player;
    /// The file that `mmd_data` was read from, which a saved scene names.
    std::filesystem::path file;

    bool success = false;
    std::vector<CameraData> Cam_m;  ///< Entry k is the state of frame k.

    /// Reads the camera keys and bakes the table. Throws, keeping the earlier table, for a missing model or data, a
    /// count or frame out of range, records past the end of the data or a file without camera keys.
    void init();
    /// Shows the state of that frame at once; later frames than the table's hold its last entry.
    void JumpToFrame(int frame);
    /// Shows the state at a time between frames, `frame` counting them with its fraction: the states of the frames
    /// on either side are blended, except across a cut (keys on neighbouring frames), which comes at its own frame.
    void ShowFrame(double frame);
    void Play() { isPlaying = true; }
    void Stop() { isPlaying = false; }
    int32_t frameCount() const { return static_cast<int32_t>(Cam_m.size()); }

    /// The point of the cubic curve through the four control values at `t`.
    static float BezierCurveX(float a, float b, float c, float d, float t);
    static float BezierCurveY(float y1, float y2, float y3, float y4, float t) {
        return BezierCurveX(y1, y2, y3, y4, t);
    }
    static Vec2 BezierCurve(Vec2 p1, Vec2 p2, Vec2 p3, Vec2 p4, float t);

private:
    void OnCreate() override;
    /// Shows the clock's frame. Late, so that the clock has taken this frame's value, as the figure's pose has: a
    /// camera one frame behind would frame a seek's new pose from the old place, and show a cut a frame late.
    void LateUpdate() override;
    void OnDestroy() override;

    void Apply(int entry);
    void Apply(const CameraData& data);
    /// Whether the camera rides this rig, where a motion delete has not taken it out.
    bool Carries() const;
    /// Whether something else has moved the camera within the rig since the last state.
    bool CameraStrayed() const;
    Routine startCountPlaying();
    int32_t getAnimationFrame() const;

    int32_t t = 0;
    float t_f = 0;
    bool applied_ = false;  // Whether this table has shown an entry, so that its first is never taken as a repeat.
    Ref<Animator> target_animator;
    float nowframe = 0;
    int32_t player_count = 0;
    RoutineHandle playCoro;
    bool isPlaying = true;
};

}  // namespace Kuvo3
