/*
 * Checks the creation switches through the ways they are set: a mask sent by command, single
 * setters and stored strings. The values sit in one shared object that outlives the service, so a
 * test of loading has to clear them itself.
 */
#include "core/preferences/preference_setting_com.h"

#include "platform/io/preferences.h"
#include "scene/archive/archive_base.h"
#include "support/engine_test.h"
#include "viewport/bounds/bounding_box_renderer.h"

namespace Kuvo3 {
namespace {

using CreationSettings = EngineTest;

TEST_F(CreationSettings, TheMaskDrivesTheFlagsAndKeepsItsUnusedBits) {
    const CreationPreferences& values = PreferenceSettingCom::Values();
    EXPECT_EQ(Ask<pb::EditCreateSettings>().optvalue(), 45216);

    Send<pb::EditCreateSettings>(R"({"operType": "SetData", "optValue": 1310729})");  // Bits 0, 3, 18 and 20.
    EXPECT_TRUE(values.isAutoSelect && values.isHighlightChildFK);
    EXPECT_FALSE(values.isOutline || values.allFK || values.isAutoBox);
    EXPECT_EQ(Ask<pb::EditCreateSettings>().optvalue(), 1310729);
}

TEST_F(CreationSettings, BadCommandsDoNotHoldUpTheirBatch) {
    // The method and its payload disagree here, and the next command has only a number for a
    // method. Both stand ahead of a valid query, whose reply would be missing if a failure ended
    // the batch.
    Queue(pb::Command::EditCreateSettings, pb::SetQuality());
    Queue(static_cast<pb::Command::Method>(200));
    Send(pb::GetOperHistory());
    EXPECT_THAT(ReceivedMethods(), testing::ElementsAre("GetOperHistory"));
    EXPECT_FALSE(TakeErrors().empty());
}

TEST_F(CreationSettings, StoredSwitchesAreReadWhenTheServiceIsCreated) {
    PreferenceSettingCom::SetIsFixAnimationDelay(true);
    Preferences::SetString("isAutoClip", "true");
    // Without this reset the flag set above would still be true, and the new service would not
    // have to read anything.
    PreferenceSettingCom::Values() = {};
    World::Com<PreferenceSettingCom>()->DestroyNow();
    World::Get().AddSingleton<PreferenceSettingCom>();

    EXPECT_TRUE(PreferenceSettingCom::Values().isFixAnimationDelay);
    EXPECT_TRUE(PreferenceSettingCom::Values().isLoadPosePro);
    EXPECT_FALSE(PreferenceSettingCom::Values().isAutoClip);
}

TEST_F(CreationSettings, EveryObjectHasOneBoundingBoxOrNone) {
    const Ref<SceneObject> object = SceneObject::Create();
    object->AddComponent<ArchiveBase>();
    Ring::Get().AddGoEntity(object);
    // The repeated true shows that switching on twice adds no second box: the counts are 1, 1 and
    // 0.
    for (const bool isOn : {true, true, false}) {
        PreferenceSettingCom::SetIsUseBoundingBox(isOn);
        EXPECT_EQ(object->GetComponents<BoundingBoxRenderer>().size(), isOn ? 1u : 0u);
    }
}

}  // namespace
}  // namespace Kuvo3
