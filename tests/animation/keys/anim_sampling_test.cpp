#include <gtest/gtest.h>

#include "animation/keys/anim_com.h"
#include "common/models/anim_model.h"
#include "posing/drives/actor_driver_com.h"
#include "support/posing_test.h"

namespace Kuvo3 {
namespace {

using enum ANIM_CHANEL;

/// An actor's own keys and its drive sliders, posed together when the timeline is sought.
class KeyedDrives : public PosingTest {
protected:
    KeyedDrives() {
        World::Com<AssetsCom>()->LoadAsset("drive_default", LibraryPath("drive/drive_default"));
        // As the drive panel does when it opens: the sliders' rest values are known from then on.
        World::Com<ActorDriverCom>()->GetAllDriveById("drive_default", "", false);
    }

    static constexpr const char* kAnkle = "LeftFoot_脚踝";
};

TEST_F(KeyedDrives, ADriveAddsToTheKeyedPoseAtEveryFrame) {
    const Ref<ArchiveActor> actor = AddFigure();
    const Ref<AnimCom> keys = AnimCom::CheckAnimation(actor->GetTransform());
    Transform& ankle = Bone(HumanBone::LeftFoot);
    const Quat keyed = Quat::Euler(0, 30, 0);
    AnimationNode& root = *keys->GetNode(0, actor->GetTransform());
    for (const int frame : {0, 24}) {
        AnimModel::Instance().TimeLine_Frame = frame;
        ankle.SetLocalRotation(keyed);
        keys->KeyObj(0, ankle, frame, ALL);
        // 50 is the slider's rest, and 80 turns the ankle 24 degrees.
        keys->AddKeyEx(actor->GetTransform(), root, set_drive_value, kAnkle, "float", 80, AnimTangentMode::LINEAR);
    }
    for (const float frame : {0.0f, 0.0f, 12.0f, 12.0f, 24.0f}) {
        AnimCom::Seek(frame);
        EXPECT_THAT(ankle.LocalRotation(), IsNear(keyed * Quat::Euler(24, 0, 0), 0.05f)) << frame;
    }
}

}  // namespace
}  // namespace Kuvo3
