#pragma once

#include <atomic>

#include "platform/device/latest_value_stream.h"
#include "posing/capture/landmarks.h"

namespace KuvoLab {

/// Carries the tracker's results to the main thread, one stream for each kind. Any thread may hand it a list; an empty
/// one is no result.
class LandmarkStreams {
public:
    LatestValueStream<TrackingPacket> worldPosePacket, facePacket, leftHandPacket, rightHandPacket;
    /// A live camera's pictures are mirrored, so that the avatar moves as the user's reflection; a photo or a video
    /// is taken as it is, so that the avatar's left arm is the person's left arm.
    std::atomic<bool> isMirrored = true;

    void AcceptWorldPose(std::span<const Landmark> list) { Publish(worldPosePacket, TrackingPacket::Type::Pose, list); }
    void AcceptFace(std::span<const Landmark> list) { Publish(facePacket, TrackingPacket::Type::Face, list); }
    /// Mirrored, the user's left hand moves the avatar's right.
    void AcceptHand(std::span<const Landmark> list, bool isLeft) {
        isLeft != isMirrored ? Publish(leftHandPacket, TrackingPacket::Type::Lefthand, list)
                             : Publish(rightHandPacket, TrackingPacket::Type::Righthand, list);
    }

private:
    void Publish(LatestValueStream<TrackingPacket>& stream, TrackingPacket::Type type, std::span<const Landmark> list) {
        if (!list.empty()) stream.Publish(MakePacket(type, list, isMirrored));
    }
};

/// Marks the avatar that the tracker's results are for.
class GraphDataHolder final : public Component {
public:
    /// The tracker's thread shares them, since it may still report when the component has gone.
    const Shared<LandmarkStreams> streams = MakeShared<LandmarkStreams>();
};

}  // namespace KuvoLab
