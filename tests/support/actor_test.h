#pragma once

#include "actor/rig/ik/ik_component.h"
#include "platform/assets/resources.h"
#include "scene/actors/archive_actor.h"
#include "support/assets_test.h"

namespace Kuvo3 {

/// An engine with a new scene open, and the figures and poses of the starter library at hand.
class ActorTest : public AssetsTest {
protected:
    static constexpr const char* kMannequin = "ch_mannequin";
    static constexpr const char* kBaseBody = "ch_vriod_002";

    ActorTest() { OpenScene(); }

    static std::string LibraryPath(const std::string& item) {
        return Resources::InstallFolder() / "library" / (item + ".kvb");
    }

    static ArchiveActor& AddActor(const std::string& id = kMannequin) {
        return As<ArchiveActor>(Assets().AddActorCheckLoad(id, LibraryPath("ch/" + id)));
    }

    /// One of the test's own making, without a mesh.
    ArchiveActor& AddSkeleton(const std::string& id, const SkeletonOptions& options = {}) {
        Load(Figure(id, options));
        return As<ArchiveActor>(Assets().AddActor(id));
    }

    /// A request for a body pose of the starter library.
    static pb::PlayPose BodyPose(const std::string& pose, const ArchiveActor& actor) {
        auto request = Msg<pb::PlayPose>(R"({"id": "pose_basic", "type": "Body"})");
        request.set_path(LibraryPath("pose/ch/movable/pose_basic"));
        request.set_pose(pose);
        request.add_actors(actor.index);
        return request;
    }

    static Transform& Bone(const ArchiveActor& actor, HumanBone bone) { return *actor.Rig()->GetBone(bone); }
    /// The path of a transform below the actor's rig, as an animation of another program names it: "Hips/Spine/…".
    static std::string PathBelowRig(const ArchiveActor& actor, Ref<Transform> transform) {
        std::string below;
        for (Ref<Transform> step = transform; step && step.Get() != &actor.Rig()->GetTransform();
             step = step->Parent()) {
            below = below.empty() ? step->GetName() : step->GetName() + "/" + below;
        }
        return below;
    }

    /// Where each humanoid bone is in the world.
    static std::vector<Vec3> Joints(const ArchiveActor& actor) {
        std::vector<Vec3> joints;
        for (const HumanBone bone : kHumanBones) {
            if (const Ref<Transform> joint = actor.Rig()->GetBone(bone)) joints.push_back(joint->Position());
        }
        return joints;
    }

    /// How far the joint that is furthest from its place in `joints` has gone.
    static float Strayed(const ArchiveActor& actor, const std::vector<Vec3>& joints) {
        float furthest = 0;
        for (int i = 0; const Vec3 joint : Joints(actor))
            furthest = std::max(furthest, Distance(joint, At(joints, i++)));
        return furthest;
    }
};

}  // namespace Kuvo3
