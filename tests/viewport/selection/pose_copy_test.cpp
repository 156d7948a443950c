/*
 * Copies part of a pose from one actor and pastes it onto another with the host's copy command,
 * once for the left hand and once for the face. The command works on the selection, so the source
 * has to be the one actor selected when copying and the target when pasting. Both actors are
 * loaded from the same model, which gives them matching bones and face shapes.
 */
#include "actor/rig/morph/morph_component.h"
#include "platform/humanoid/animator.h"
#include "scene/assets/assets_com.h"
#include "selection_test.h"

namespace Kuvo3 {
namespace {

class PoseCopy : public SelectionTest {
protected:
    PoseCopy() {
        for (Ref<ArchiveBase>* actor : {&posed, &plain}) {
            *actor = World::Com<AssetsCom>()
                         ->AddActorCheckLoad("ch_mannequin", LibraryPath("ch/ch_mannequin"))
                         ->GetComponent<ArchiveBase>();
        }
        RunFrames(3);
    }
    static Transform& Bone(const ArchiveBase& actor, HumanBone bone) {
        return *actor.GetComponentInChildren<Animator>()->GetBone(bone);
    }
    // Clears first, so the next copy or paste concerns this actor alone.
    void SelectOnly(const ArchiveBase& actor) {
        selection.ClearSelectEntitys();
        selection.AddSelect(actor.GetTransform(), ObjType::Actor);
    }

    Ref<ArchiveBase> posed, plain;
};

TEST_F(PoseCopy, AHandPoseReachesOnlyThatHandOfAnotherActor) {
    const Quat bent = Quat::Euler({0, 0, 40});
    // Both hands of the source are bent by 40 degrees. If the right one were left alone, a paste
    // that wrongly took it along would go unnoticed.
    for (const HumanBone bone : {HumanBone::LeftIndexProximal, HumanBone::RightIndexProximal}) {
        Bone(*posed, bone).SetLocalRotation(bent * Bone(*posed, bone).LocalRotation());
    }
    // Read before the paste, as the plain actor's own right hand is what must be left unchanged.
    const Quat rightBefore = Bone(*plain, HumanBone::RightIndexProximal).LocalRotation();
    SelectOnly(*posed);
    Send<pb::CopyObject>(R"({"operType": "CopyPoseInLeftHand"})");
    SelectOnly(*plain);
    Send<pb::CopyObject>(R"({"operType": "Paste"})");
    RunFrames(2);

    EXPECT_THAT(Bone(*plain, HumanBone::LeftIndexProximal).LocalRotation(),
                IsNear(Bone(*posed, HumanBone::LeftIndexProximal).LocalRotation(), 0.5f));
    EXPECT_THAT(Bone(*plain, HumanBone::RightIndexProximal).LocalRotation(), IsNear(rightBefore, 0.5f));
}

TEST_F(PoseCopy, AFaceReachesAnotherActor) {
    std::array<Ref<ArchiveBase>, 2> faces;
    for (Ref<ArchiveBase>& actor : faces) {
        actor = World::Com<AssetsCom>()
                    ->AddActorCheckLoad("ch_vriod_002", LibraryPath("ch/ch_vriod_002"))
                    ->GetComponent<ArchiveBase>();
    }
    RunFrames(3);
    const auto morph = [](const ArchiveBase& actor) -> MorphComponent& {
        return *actor.GetComponentInChildren<MorphComponent>(Inactive::Include);
    };
    const MorphComponent::Names shapes = morph(*faces[0]).GetFaceBs();
    ASSERT_FALSE(shapes.empty());
    morph(*faces[0]).SetShapeValue("", shapes.front(), 70);
    // Reads the weight of the first shape from the saved face; -1 means the shape is not in it,
    // which cannot be mistaken for the 70 set above.
    const auto weight = [&](const ArchiveBase& actor) {
        const pb::FaceFrame face = morph(actor).SaveFace();
        for (const pb::FaceNode& node : face.faceframes()) {
            if (node.skinname() == shapes.front()) return node.shapevalue();
        }
        return -1.0f;
    };
    ASSERT_FLOAT_EQ(weight(*faces[0]), 70);
    // The target must not start at 70, or the last check would hold without a paste.
    ASSERT_NE(weight(*faces[1]), 70);

    SelectOnly(*faces[0]);
    Send<pb::CopyObject>(R"({"operType": "CopyPoseInFace"})");
    SelectOnly(*faces[1]);
    Send<pb::CopyObject>(R"({"operType": "Paste"})");
    EXPECT_FLOAT_EQ(weight(*faces[1]), 70);
}

}  // namespace
}  // namespace Kuvo3
