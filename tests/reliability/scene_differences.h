#pragma once

#include <algorithm>
#include <string>

#include <google/protobuf/util/field_comparator.h>
#include <google/protobuf/util/message_differencer.h>

#include "messages/Resources.pb.h"
#include "messages/pb.h"
#include "platform/math/quat.h"

namespace Kuvo3 {

/// The scene file without what a load gives out anew: the ambient light, which every scene makes for itself, and the
/// next free index.
inline pb::KuvoScene Comparable(pb::KuvoScene scene) {
    auto& nodes = *scene.mutable_nodes();
    nodes.erase(std::remove_if(nodes.begin(), nodes.end(),
                               [](const pb::ArchiveNode& node) { return node.type() == pb::Ambient; }),
                nodes.end());
    scene.clear_baseindex();
    return scene;
}

/// `nodes` as a load brings them back, in so far as the load aims target cameras anew. A target camera that is not the
/// one in use aims its model at its target point, with world up as up, every frame. The load rebuilds every camera
/// before the view looks through one again, so the model of a target camera that the view had turned upside down (an
/// orbit has no limit on the pitch) comes back looking the same way but upright.
inline void AimTargetCamerasUpright(google::protobuf::RepeatedPtrField<pb::ArchiveNode>& nodes,
                                    platform::Quat parent = {}) {
    using platform::Quat;
    const auto rotation = [](const pb::Position& r) { return Normalize(Quat{r.x(), r.y(), r.z(), r.w()}); };
    for (pb::ArchiveNode& node : nodes) {
        pb::VirtualCameraExt camera;
        if (node.type() != pb::NodeType::Camera || !node.ext().UnpackTo(&camera) || !camera.node().istargetcamera()) {
            AimTargetCamerasUpright(*node.mutable_nodes(), parent * rotation(node.root().rotation()));
            continue;
        }
        // The model's transform is relative to the camera's root, which the axis offset places.
        const Quat root = parent * rotation(node.axisoffset().rotation());
        const Quat upright = Inverse(root) * Quat::Look(root * rotation(node.root().rotation()) * platform::kForward);
        pb::Position& stored = *node.mutable_root()->mutable_rotation();
        stored.set_x(upright.x);
        stored.set_y(upright.y);
        stored.set_z(upright.z);
        stored.set_w(upright.w);
    }
}

/// How two scene files differ, node by node, with numbers that agree to a few digits counted as equal.
inline std::string SceneDifferences(const pb::KuvoScene& before, const pb::KuvoScene& after) {
    using google::protobuf::util::DefaultFieldComparator;
    using google::protobuf::util::MessageDifferencer;
    DefaultFieldComparator numbers;
    numbers.set_float_comparison(DefaultFieldComparator::APPROXIMATE);
    numbers.SetDefaultFractionAndMargin(1e-4, 1e-4);
    MessageDifferencer differencer;
    differencer.set_field_comparator(&numbers);
    // A number that is not written because it is zero equals one that is nearly zero.
    differencer.set_message_field_comparison(MessageDifferencer::EQUIVALENT);
    differencer.set_report_moves(false);
    differencer.TreatAsSet(pb::KuvoScene::descriptor()->FindFieldByName("ids"));
    differencer.TreatAsMap(pb::KuvoScene::descriptor()->FindFieldByName("nodes"),
                           pb::ArchiveNode::descriptor()->FindFieldByName("index"));
    std::string report;
    differencer.ReportDifferencesToString(&report);
    pb::KuvoScene expected = Comparable(before);
    AimTargetCamerasUpright(*expected.mutable_nodes());
    differencer.Compare(expected, Comparable(after));
    return report;
}

}  // namespace Kuvo3
