/*
 * Plays a recording back in place of real tracking. The main thread's Submit raises busy_, which
 * wakes the replay thread; that thread reports one frame and lowers the flag again. lock_ guards
 * busy_, and changed_ signals both of its changes, so it serves the replay thread and
 * WaitUntilIdle alike. The recording is checked once on construction and never changes, so the
 * thread reads it without the lock.
 */
#include "platform/device/landmark_tracker.h"

#include "platform/io/json.h"

namespace platform {

BOOST_DESCRIBE_STRUCT(Landmark, (), (x, y, z, visibility))
BOOST_DESCRIBE_STRUCT(TrackedLandmarks, (), (pose, face, leftHand, rightHand, poseInPicture, pictureAspect))

ReplayLandmarkTracker::ReplayLandmarkTracker(std::vector<TrackedLandmarks> recording)
    : recording_(std::move(recording)) {
    // Replay takes the frame number modulo the size, which must therefore not be zero.
    if (recording_.empty()) throw Error("The landmark recording has no frames");
    for (size_t frame = 0; frame < recording_.size(); ++frame) {
        const auto require = [frame](std::string_view part, const std::vector<Landmark>& points, int count) {
            if (points.empty() || std::ssize(points) == count) return;
            throw Error("Frame {} of the landmark recording has {} points for the {} instead of {}", frame,
                        points.size(), part, count);
        };
        require("pose", recording_[frame].pose, kPoseLandmarkCount);
        require("pose in the picture", recording_[frame].poseInPicture, kPoseLandmarkCount);
        require("face", recording_[frame].face, kFaceLandmarkCount);
        require("left hand", recording_[frame].leftHand, kHandLandmarkCount);
        require("right hand", recording_[frame].rightHand, kHandLandmarkCount);
    }
}

std::vector<TrackedLandmarks> ReplayLandmarkTracker::ReadRecording(const std::filesystem::path& path) {
    return FromJson<std::vector<TrackedLandmarks>>(ReadJsonFile(path), path.string());
}

void ReplayLandmarkTracker::Start(const Options&, Report report) {
    Stop();
    thread_ = std::jthread([this, report = std::move(report)](std::stop_token stop) { Replay(stop, report); });
}

void ReplayLandmarkTracker::Stop() {
    // Assigning an empty thread requests a stop and joins the old one. This must come before
    // taking lock_, which Replay needs in order to finish.
    thread_ = {};
    const std::scoped_lock guard(lock_);
    busy_ = false;
    changed_.notify_all();
}

bool ReplayLandmarkTracker::Submit(Image) {
    const std::scoped_lock guard(lock_);
    if (!thread_.joinable() || busy_) return false;
    busy_ = true;
    changed_.notify_all();
    return true;
}

bool ReplayLandmarkTracker::IsBusy() const {
    const std::scoped_lock guard(lock_);
    return busy_;
}

bool ReplayLandmarkTracker::WaitUntilIdle(std::chrono::milliseconds timeout) {
    std::unique_lock guard(lock_);
    return changed_.wait_for(guard, timeout, [this] { return !busy_; });
}

void ReplayLandmarkTracker::Replay(std::stop_token stop, const Report& report) {
    std::unique_lock guard(lock_);
    // After a stop request, the wait still returns true if a picture is pending, so that one is
    // answered before the thread ends.
    for (size_t frame = 0; changed_.wait(guard, stop, [this] { return busy_; }); ++frame) {
        guard.unlock();
        // With three frames, the fourth picture has frame 3 and gets 3 % 3 = 0, the first again.
        Guarded([&] { report(recording_[frame % recording_.size()]); });
        guard.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

}  // namespace platform
