#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>

#include <google/protobuf/util/field_comparator.h>
#include <google/protobuf/util/message_differencer.h>

#include "messages/Resources.pb.h"
#include "messages/pb.h"
#include "platform/math/quat.h"

namespace Kuvo3 {

/// Whether a node was saved hidden. A hidden object has no per-frame steps: a target camera among them is not aimed.
inline bool IsHidden(const pb::ArchiveNode& node) { return node.has_traninfo() && !node.traninfo().active(); }

/// A node without what the view gives it and without what reads back the same when it is left out. Notes and
/// interaction points turn to the camera that the view looks through and grow with its distance every frame, so the
/// rotation and scale that they are saved with are the view's. The scale of a child container that is not written
/// reads back as 1: an object whose attached objects hang under it directly writes none, and after a load, which
/// puts them in the container, writes that 1.
inline void ClearLoadGiven(pb::ArchiveNode& node) {
    if ((node.type() == pb::Note3D || node.type() == pb::Point3D) && node.has_root()) {
        node.mutable_root()->clear_rotation();
        node.mutable_root()->clear_scale();
    }
    const pb::Position& container = node.childcontaineroffset();
    const auto isOne = [](float value) { return std::abs(value - 1) < 1e-4f; };
    if (isOne(container.x()) && isOne(container.y()) && isOne(container.z())) node.clear_childcontaineroffset();
    for (pb::ArchiveNode& child : *node.mutable_nodes()) ClearLoadGiven(child);
}

/// The scene file without what a load gives out anew: the ambient light, which every scene makes for itself, the
/// next free index, the placement that markers take from the view, and a child container's scale of 1.
inline pb::KuvoScene Comparable(pb::KuvoScene scene) {
    auto& nodes = *scene.mutable_nodes();
    nodes.erase(std::remove_if(nodes.begin(), nodes.end(),
                               [](const pb::ArchiveNode& node) { return node.type() == pb::Ambient; }),
                nodes.end());
    for (pb::ArchiveNode& node : nodes) ClearLoadGiven(node);
    scene.clear_baseindex();
    return scene;
}

/// Every node of the scene, nested ones included, by its index.
inline void CollectNodes(google::protobuf::RepeatedPtrField<pb::ArchiveNode>& nodes,
                         std::map<int, pb::ArchiveNode*>& out) {
    for (pb::ArchiveNode& node : nodes) {
        out[node.index()] = &node;
        CollectNodes(*node.mutable_nodes(), out);
    }
}

/// `again` less the curves that a load adds: an IK handle keyed without an "ik_weight" curve is given one, a single key
/// of 1 at the timeline's frame, which also widens the time range of the keys; the range is worked out again from the
/// keys that are left.
inline void DropLoadedIkWeights(pb::KuvoScene saved, pb::KuvoScene& again) {
    std::map<int, pb::ArchiveNode*> before, after;
    CollectNodes(*saved.mutable_nodes(), before);
    CollectNodes(*again.mutable_nodes(), after);
    for (const auto& [index, node] : after) {
        const auto old = before.find(index);
        if (old == before.end()) continue;
        bool dropped = false;
        for (pb::KuvoTransform& transform : *node->mutable_anim()->mutable_node_data()) {
            const auto& keyed = old->second->anim().node_data();
            const auto was = std::ranges::find(keyed, transform.relatepath(), &pb::KuvoTransform::relatepath);
            const bool hadWeight = was != keyed.end() && std::ranges::any_of(was->curve(), [](const pb::KuvoCurve& c) {
                                       return c.keypath() == "ik_weight";
                                   });
            if (!transform.isik() || hadWeight) continue;
            auto& curves = *transform.mutable_curve();
            const auto kept = std::remove_if(curves.begin(), curves.end(), [](const pb::KuvoCurve& curve) {
                return curve.keypath() == "ik_weight" && curve.framelist_size() == 1 && curve.framelist(0).value() == 1;
            });
            dropped |= kept != curves.end();
            curves.erase(kept, curves.end());
        }
        if (!dropped) continue;
        pb::KuvoAnim& anim = *node->mutable_anim();
        float lowest = std::numeric_limits<float>::infinity(), highest = -lowest;
        for (const pb::KuvoTransform& transform : anim.node_data()) {
            for (const pb::KuvoCurve& curve : transform.curve()) {
                for (const pb::KuvoKeyframe& key : curve.framelist()) {
                    lowest = std::min(lowest, key.time());
                    highest = std::max(highest, key.time());
                }
            }
        }
        if (lowest > highest) continue;
        anim.set_begin(lowest);
        anim.set_end(highest);
        anim.set_totaltime(highest - lowest);
    }
}

/// `nodes` as a load brings them back, in so far as the load aims target cameras anew. A target camera that is not the
/// one in use aims its model at its target point, with world up as up, every frame. The load rebuilds every camera
/// before the view looks through one again, so the model of a target camera that the view had turned upside down (an
/// orbit has no limit on the pitch) comes back looking the same way but upright. A hidden camera, or one in a hidden
/// group, takes no per-frame step and keeps the turn it was saved with.
inline void AimTargetCamerasUpright(google::protobuf::RepeatedPtrField<pb::ArchiveNode>& nodes,
                                    platform::Quat parent = {}) {
    using platform::Quat;
    const auto rotation = [](const pb::Position& r) { return Normalize(Quat{r.x(), r.y(), r.z(), r.w()}); };
    for (pb::ArchiveNode& node : nodes) {
        if (IsHidden(node)) continue;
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

/// `nodes` less the marks of the current and the selected camera, which every camera's node carries as they stood when
/// it was written. Which camera the view looks through after a load, and what is selected, is the host's choice.
inline void DropCameraMarks(google::protobuf::RepeatedPtrField<pb::ArchiveNode>& nodes) {
    for (pb::ArchiveNode& node : nodes) {
        DropCameraMarks(*node.mutable_nodes());
        pb::VirtualCameraExt camera;
        if (node.type() != pb::NodeType::Camera || !node.ext().UnpackTo(&camera)) continue;
        camera.mutable_node()->clear_iscuruse();
        camera.mutable_node()->clear_is3dfocus();
        node.mutable_ext()->PackFrom(camera);
    }
}

/// `expected` and `again` less what a load gives a hidden object from its keys. The load binds the animation of an
/// object saved hidden to the timeline's playback, which a hidden object does not do for itself, so the channels that
/// its root has keys for come back as the keys give them at the timeline's frame: its place, turn and size, and whether
/// it shows. Only the keyed channels are left out, on both sides.
inline void DropKeyedPoseOfHiddenObjects(pb::KuvoScene& expected, pb::KuvoScene& again) {
    std::map<int, pb::ArchiveNode*> before, after;
    CollectNodes(*expected.mutable_nodes(), before);
    CollectNodes(*again.mutable_nodes(), after);
    for (const auto& [index, node] : before) {
        if (!IsHidden(*node)) continue;
        const auto loaded = after.find(index);
        std::set<std::string> keyed;
        for (const pb::KuvoTransform& transform : node->anim().node_data()) {
            if (transform.relatepath() != "root") continue;
            for (const pb::KuvoCurve& curve : transform.curve()) {
                keyed.insert(curve.keypath().substr(0, curve.keypath().find('.')));
            }
        }
        if (keyed.empty()) continue;
        for (pb::ArchiveNode* side : {node, loaded == after.end() ? nullptr : loaded->second}) {
            if (!side) continue;
            if (keyed.contains("localPosition")) side->mutable_root()->clear_position();
            if (keyed.contains("localEulerAngles")) side->mutable_root()->clear_rotation();
            if (keyed.contains("localScale")) side->mutable_root()->clear_scale();
            if (keyed.contains("m_Enabled")) side->mutable_traninfo()->clear_active();
        }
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
    pb::KuvoScene expected = Comparable(before), again = Comparable(after);
    AimTargetCamerasUpright(*expected.mutable_nodes());
    DropKeyedPoseOfHiddenObjects(expected, again);
    differencer.Compare(expected, again);
    return report;
}

}  // namespace Kuvo3
