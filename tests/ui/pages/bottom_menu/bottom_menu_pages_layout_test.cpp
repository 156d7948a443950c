// The deepest rows of the extra-functions, import, material and scene-maker pages on a phone held upright and on a
// desktop window: every button of the rows lies on the screen, large enough to tap, and none covers another. With
// KUVO3_SCREENSHOTS set to a folder, the pictures are written there for a person to look at.

#include <cstdlib>

#include "core/world/ring.h"
#include "core/world/world.h"
#include "platform/assets/resources.h"
#include "platform/canvas/canvas.h"
#include "platform/device/folders.h"
#include "platform/io/files.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "scene/props/archive_prop.h"
#include "ui/menu_rows_test.h"
#include "ui/pages/bottom_menu/bottom_page_test.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {
namespace {

namespace fs = std::filesystem;

// Runs each test once for each screen in the list at the end, with drawing on so that pictures can
// be taken. A test opens its rows by taps, then measures them and asks for a picture.
class PagesLayout : public BottomPageTest, public testing::WithParamInterface<ScreenCase> {
protected:
    PagesLayout() : BottomPageTest(Device{GetParam().size, GetParam().dpi, Drawing::On}) {}

    // Runs some frames first, so that rows opened by the last tap are laid out before they are
    // measured.
    void ExpectTidy() {
        RunFrames(3);
        ExpectBottomRowsTidy(static_cast<float>(GetParam().size.y), GetParam().name);
    }

    // Without a path there is no picture to take, and the test rests on its layout checks alone.
    void Shoot(std::string_view what) {
        const auto path = LayoutShotPath("bottom_pages", GetParam().name, what);
        if (!path) return;
        RunFrames(2);
        SaveScreenshot(*path);
    }

    // Gives each item a folder of its own: the item dance of MmdAnim becomes
    // import/MmdAnim/dance/dance.bytes under the data folder.
    static void PutItem(std::string_view folder, const std::string& item, const std::string& extension) {
        const fs::path store = DataFolder() / "import" / std::string(folder) / item;
        platform::WriteFile(platform::WithFolderCreated(store / (item + extension)), std::string_view("item"));
    }
};

TEST_P(PagesLayout, TheExtraFunctionsDisplayRows) {
    OpenExtras();
    Tap("视图功能");
    Tap("显示类型");
    ExpectTidy();
    Shoot("extra");
}

TEST_P(PagesLayout, TheImportPagesRecordingSettings) {
    // Written before the page is opened, so that its list finds them. The row shows dance.bytes as
    // dance.vmd, the name tapped below.
    PutItem("MmdAnim", "dance", ".bytes");
    PutItem("MmdAnim", "walk", ".bytes");
    OpenExtras();
    Tap("文件导入");
    Tap("动画");
    Tap("MMD", 1);  // The import page's, above the MMD page's own in the row below.
    Tap("dance.vmd");
    Tap("录制动画");
    Tap("录制设置");
    ExpectTidy();
    Shoot("import");
}

TEST_P(PagesLayout, TheMaterialPagesWholeMaterial) {
    pb::AddProp prop;
    prop.set_id("pro_box");
    prop.set_path((Resources::InstallFolder() / "library/pro/pro_box.kvb").string());
    Queue(prop);
    RunUntil([] { return bool(Ring::Get().GetGoEntityCom<ArchiveProp>()); }, "the prop");
    RunFrames(2);
    // Selected by index, so the test does not depend on where the box appears on a screen of
    // either shape.
    pb::SelectObject select;
    select.set_object(Ring::Get().GetGoEntityCom<ArchiveProp>()->index);
    Queue(select);
    RunUntil([] { return bool(Ring::Get().GetGoEntity<SelectedTarget>()); }, "the selection");
    RunFrames(3);
    using enum ButtonType;
    const std::string_view key = KuvoLab::BottomMenuMaterialInfo::evtKey;
    OpenCategory("材质", {RowButton("随机", ExtendToggle, ButtonState::UnSelected, key),
                          RowButton("自带", ExtendToggle, ButtonState::UnSelected, key),
                          RowButton("已购", ExtendToggle, ButtonState::UnSelected, key),
                          RowButton("自制", ExtendToggle, ButtonState::UnSelected, key)});
    Tap("自带");
    RunSeconds(0.1);
    Tap("编辑");
    Tap("整体材质");
    ExpectTidy();
    Shoot("material");
}

TEST_P(PagesLayout, TheSceneMakersArchiveRowsAndCloudRow) {
    OpenSceneTools();
    Tap("快速保存");
    ExpectTidy();
    Shoot("quick_save");
    // The second tap switches the toggle off again before the archive rows are opened and
    // measured.
    Tap("快速保存");

    // Empty files are enough here, since the rows show archives by name and none is loaded.
    for (const char* name : {"2026_12_01_10_00_00", "2026_12_02_10_00_00"}) {
        platform::WriteFile(
            platform::WithFolderCreated(DataFolder() / "self" / "KuvoScene" / (std::string(name) + ".kuvo3D")),
            std::string_view(""));
    }
    Tap("快速读取");
    Tap("2026_12_01_10_00_00");
    Tap("重命名");
    ExpectTidy();
    Shoot("archives");

    Tap("云存档");
    Tap("上传");
    Tap("2026_12_02_10_00_00");
    ExpectTidy();
    Shoot("cloud");
}

// The cases differ in shape and in density: 1080 by 2340 at 400 dpi is about 2.7 by 5.9 inches,
// while 1600 by 1000 at 96 dpi is about 16.7 by 10.4. A button of a given size in pixels is thus
// far smaller under a finger on the first.
INSTANTIATE_TEST_SUITE_P(Screens, PagesLayout,
                         testing::Values(ScreenCase{"portrait", {1080, 2340}, 400},
                                         ScreenCase{"desktop", {1600, 1000}, 96}),
                         ScreenName);

}  // namespace
}  // namespace Kuvo3
