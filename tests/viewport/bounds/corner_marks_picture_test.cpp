/*
 * Draws a prop before and after it is selected and counts yellow pixels to see that the corner
 * marks reach the picture.
 */
#include "core/preferences/preference_setting_com.h"
#include "platform/assets/resources.h"
#include "scene/assets/assets_com.h"
#include "scene/cameras/view_test.h"
#include "support/graphics_test.h"
#include "viewport/bounds/bounding_box_renderer.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace Kuvo3 {
namespace {

class CornerMarksPicture : public DrawingViewTest {
protected:
    // The preference is not a member of the fixture, so it is put back here, which also happens
    // when an ASSERT ends the test early.
    ~CornerMarksPicture() override { PreferenceSettingCom::Values().isUseBoundingBox = false; }
    static int Yellow(const Image& picture) {
        int count = 0;
        // Each comparison adds 0 or 1. A pixel of (255, 235, 4) counts, while white does not
        // because of its blue.
        for (const Color32 pixel : picture.pixels) count += pixel.r > 200 && pixel.g > 180 && pixel.b < 80;
        return count;
    }
};

TEST_F(CornerMarksPicture, ASelectedObjectShowsTheMarksOfItsBox) {
    PreferenceSettingCom::Values().isUseBoundingBox = true;
    const Ref<GoEntity> prop = World::Com<AssetsCom>()->AddPropCheckLoad(
        "pro_box", Resources::InstallFolder() / "library" / "pro" / "pro_box.kvb");
    RunFrames(2);
    ASSERT_TRUE(prop->GetComponent<BoundingBoxRenderer>());
    LookFrom({2, 2, -3}, {0, 0.3f, 0});
    // Yellow that the scene shows without marks is measured first, so only the increase counts.
    const Image plain = Picture();

    World::Com<ObjSelectCom>()->selectTranList = {MakeShared<ObjTranInfo>(prop->GetTransform(), ObjType::Prop)};
    const Image marked = Picture();
    SavePicture("corner_marks", marked);
    EXPECT_GT(Yellow(marked), Yellow(plain) + 50);
    EXPECT_THAT(TakeErrors(), testing::IsEmpty());
}

}  // namespace
}  // namespace Kuvo3
