#pragma once

#include <algorithm>
#include <string>

#include <google/protobuf/util/field_comparator.h>
#include <google/protobuf/util/message_differencer.h>

#include "messages/Resources.pb.h"
#include "messages/pb.h"

namespace Kuvo3 {

/// A node without what the view gives it: notes and interaction points turn to the camera that the view looks
/// through and grow with its distance every frame, so the rotation and scale that they are saved with are the view's.
inline void ClearViewPlacement(pb::ArchiveNode& node) {
    if ((node.type() == pb::Note3D || node.type() == pb::Point3D) && node.has_root()) {
        node.mutable_root()->clear_rotation();
        node.mutable_root()->clear_scale();
    }
    for (pb::ArchiveNode& child : *node.mutable_nodes()) ClearViewPlacement(child);
}

/// The scene file without what a load gives out anew: the ambient light, which every scene makes for itself, the
/// next free index, and the placement that markers take from the view.
inline pb::KuvoScene Comparable(pb::KuvoScene scene) {
    auto& nodes = *scene.mutable_nodes();
    nodes.erase(std::remove_if(nodes.begin(), nodes.end(),
                               [](const pb::ArchiveNode& node) { return node.type() == pb::Ambient; }),
                nodes.end());
    for (pb::ArchiveNode& node : nodes) ClearViewPlacement(node);
    scene.clear_baseindex();
    return scene;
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
    differencer.Compare(Comparable(before), Comparable(after));
    return report;
}

}  // namespace Kuvo3
