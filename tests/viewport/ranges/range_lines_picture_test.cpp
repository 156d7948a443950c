/*
 * Renders the view and counts pixels by colour, to prove that range overlays reach the finished
 * picture. Each test has AssetsCom make an object, places it, and writes ObjSelectCom's list
 * directly instead of tapping. The overlay depends on that list, so a test poses the object and
 * switches its flags before it takes the picture. Where orange may already be in the scene, a
 * count without the selection is the baseline.
 */
#include "scene/cameras/view_test.h"
#include "scene/lights/archive_light.h"
#include "scene/wind/archive_wind.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace Kuvo3 {
namespace {

class RangeLinesPicture : public DrawingViewTest {
protected:
    // Replaces the whole selection. An empty vector lets everything go, which the sun test uses
    // for its baseline.
    static void Select(const std::vector<Ref<GoEntity>>& entities) {
        auto& list = World::Com<ObjSelectCom>()->selectTranList;
        list.clear();
        for (const Ref<GoEntity>& entity : entities) {
            list.push_back(MakeShared<ObjTranInfo>(entity->GetTransform(), ObjType::None));
        }
    }
    static int Orange(const Image& picture) {
        int count = 0;
        // Red must lead green by more than 40 and green lead blue by more than 20: (200, 120, 60)
        // counts, a grey of equal channels does not.
        for (const Color32 pixel : picture.pixels) count += pixel.r > pixel.g + 40 && pixel.g > pixel.b + 20;
        return count;
    }
};

TEST_F(RangeLinesPicture, ASelectedSpotShowsItsCone) {
    const Ref<GoEntity> spot = World::Com<AssetsCom>()->AddLight(pb::Spot);
    ArchiveLight& light = *spot->GetComponent<ArchiveLight>();
    light.GetTransform().SetWorldPose({{0, 3, 0}, Quat::Look(kDown, kForward)});
    light.curNode().set_isshowrangesubline(true);
    light.curNode().set_isshowrangesublinefillcolor(true);
    LookFrom({0, 1.5f, -6}, {0, 1.5f, 0});

    // The range is switched on by now but nothing is selected, so this count holds only the
    // scene's own orange.
    const int before = Orange(Picture());
    Select({spot});
    const Image cone = Picture();
    SavePicture("range_spot", cone);
    EXPECT_GT(Orange(cone), before + 100);

    light.curNode().set_isshowrangesubline(false);
    EXPECT_EQ(Orange(Picture()), before);
}

// The marker grows with its distance from the camera that draws it, so that it keeps its size on the screen. The free
// view is drawn by another render camera than the camera view, whose own may then stand elsewhere, or not run.
TEST_F(RangeLinesPicture, ASunMarkerKeepsItsSizeOnTheScreenOfEitherView) {
    const Ref<GoEntity> sun = World::Com<AssetsCom>()->AddLight(pb::Directional);
    ArchiveLight& light = *sun->GetComponent<ArchiveLight>();
    light.GetTransform().SetWorldPose({{0, 1.5f, 0}, Quat::Look(kRight)});
    light.curNode().set_isshowrangesubline(true);
    LayerCom& layers = *World::Com<LayerCom>();

    // Returns how many orange pixels the selection adds at that distance. The camera stays at the
    // marker's height and looks along +z, so the marker stays in the middle.
    const auto markerSeenFrom = [&](float distance) {
        ArchiveCamera& current = *World::Com<CameraCom>()->curArchive;
        current.GetBindTran().SetWorldPose({{0, 1.5f, -distance}, Quat::Look(kForward)});
        current.UpdateVirtualPosToCamera(false);
        const auto orange = [&] {
            RunFrames();
            return Orange(layers.mainCamera()->target->Read());
        };
        Select({});
        const int without = orange();
        Select({sun});
        return orange() - without;
    };
    for (const char* mode : {R"({"mode": "Default"})", R"({"mode": "Camera"})"}) {
        Send<pb::SetViewMode>(mode);
        const int near = markerSeenFrom(6);
        EXPECT_GT(near, 40) << mode;
        // At twice the distance a marker of fixed world size would lose at least half its pixels.
        // With 100 pixels at 6 m, 70 to 130 must remain at 12 m.
        EXPECT_NEAR(markerSeenFrom(12), near, near * 0.3) << mode;
    }

    // The free view of a scene opened in it, or while the small view shows it.
    Send<pb::SetViewMode>(R"({"mode": "Default"})");
    layers.SetMainCameraActive(false);
    EXPECT_GT(markerSeenFrom(6), 40);
}

TEST_F(RangeLinesPicture, AnAreaWindIsABlueBall) {
    const Ref<GoEntity> wind = World::Com<AssetsCom>()->AddWind();
    ArchiveWind& zone = *wind->GetComponent<ArchiveWind>();
    zone.wInfo.set_wtype(pb::WindInfo::Area);
    zone.wInfo.set_arearadius(20);  // Two metres.
    zone.GetTransform().SetPosition({0, 1, 0});
    LookFrom({0, 1.5f, -6}, {0, 1, 0});
    Select({wind});
    const Image ball = Picture();
    SavePicture("range_wind", ball);
    int blue = 0;
    // Green is not looked at, so light blue and cyan shades count as well.
    for (const Color32 pixel : ball.pixels) blue += pixel.b > pixel.r + 60;
    EXPECT_GT(blue, 200);
}

}  // namespace
}  // namespace Kuvo3
