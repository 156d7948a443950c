/*
 * Covers the life of the AnimModel singleton and the contents of its IK table. Instance() makes
 * the object when there is none, so destroying it is how a test gets a fresh one.
 */
#include "common/models/anim_model.h"

#include "common/vocabulary/bone_path.h"
#include "common/vocabulary/ik_type.h"
#include "core/boot/boot.h"
#include "platform/scene/scenes.h"
#include "support/engine_test.h"

namespace Kuvo3 {
namespace {

using Models = EngineTest;

TEST_F(Models, TheOneInstanceReplacesStraysOutlastsLoadsAndReturnsFresh) {
    AnimModel::Instance().GetObject().DestroyNow();
    // With the instance gone, a hand-made component is not adopted: the next Instance() call makes
    // its own and the stray is gone after a frame.
    const Ref<AnimModel> stray = SceneObject::Create()->AddComponent<AnimModel>();
    AnimModel::Instance().animEndFrame = 300;
    RunFrames();
    EXPECT_FALSE(stray);

    Scenes::Load(kDefaultScene);
    RunFrames();
    EXPECT_EQ(AnimModel::Instance().animEndFrame, 300);
    AnimModel::Instance().GetObject().DestroyNow();
    // 200 is the starting value, so the 300 died with the old object.
    EXPECT_EQ(AnimModel::Instance().animEndFrame, 200);
}

TEST_F(Models, EveryLastingIkControlKeysBonesThatExist) {
    const AnimModel::IKFKTable& table = AnimModel::Instance().GetAnimIKFKConfig();
    for (const std::string_view name : NamesOf(IKtype{})) {
        // Every enum name needs a row, except None and those starting with FAKE, which must have
        // none.
        EXPECT_EQ(table.contains(name), name != "None" && !name.starts_with("FAKE")) << name;
    }
    for (const auto& [name, row] : table) {
        for (const std::string& bone : row.fktype) EXPECT_TRUE(TryParseEnum<BonePath>(bone)) << name << ": " << bone;
    }
    EXPECT_EQ(TryParseEnum<BonePath>(table.at("RightHandFinger3").fktype.at(0)), BonePath::RightHandPincky1);
}

}  // namespace
}  // namespace Kuvo3
