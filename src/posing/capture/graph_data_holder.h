#pragma once

#include "platform/device/latest_value_stream.h"
#include "posing/capture/landmarks.h"

namespace KuvoLab {

/// Carries the tracker's results to the main thread, mirrored, one stream for each kind. Any thread may hand it a list;
/// an empty one is no result.
class LandmarkStreams {
public:
    LatestValueStream<TrackingPacket> worldPosePacket, facePacket, leftHandPacket, rightHandPacket;

    void AcceptWorldPose(std::span<const Landmark> list) { Publish(worldPosePacket, TrackingPacket::Type::Pose, list); }
    void AcceptFace(std::span<const Landmark> list) { Publish(facePacket, TrackingPacket::Type::Face, list); }
    /// The user's left hand moves the avatar's right.
    void AcceptHand(std::span<const Landmark> list, bool isLeft) {
        isLeft ? Publish(rightHandPacket, TrackingPacket::Type::Righthand, list)
               : Publish(leftHandPacket, TrackingPacket::Type::Lefthand, list);
    }

private:
    static void Publish(LatestValueStream<TrackingPacket>& stream, TrackingPacket::Type type,
                        std::span<const Landmark> list) {
        if (!list.empty()) stream.Publish(MakePacket(type, list));
    }
};

/// Marks the avatar that the tracker's results are for.
class GraphDataHolder final : public Component {
public:
    /// The tracker's thread shares them, since it may still report when the component has gone.
    const Shared<LandmarkStreams> streams = MakeShared<LandmarkStreams>();
};

}  // namespace KuvoLab
