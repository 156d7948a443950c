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
    void SelectOnly(const ArchiveBase& actor) {
        selection.ClearSelectEntitys();
        selection.AddSelect(actor.GetTransform(), ObjType::Actor);
    }

    Ref<ArchiveBase> posed, plain;
};

TEST_F(PoseCopy, AHandPoseReachesOnlyThatHandOfAnotherActor) {
    const Quat bent = Quat::Euler({0, 0, 40});
    for (const HumanBone bone : {HumanBone::LeftIndexProximal, HumanBone::RightIndexProximal}) {
        Bone(*posed, bone).SetLocalRotation(bent * Bone(*posed, bone).LocalRotation());
    }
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

}  // namespace
}  // namespace Kuvo3
