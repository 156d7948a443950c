// A library package that holds something other than what its page reads, or is damaged, is refused with a tip, and
// shows no rows.

#include <filesystem>

#include "platform/assets/resources.h"
#include "platform/device/folders.h"
#include "platform/io/encodings.h"
#include "platform/io/files.h"
#include "scene/library/lab_assets_tools.h"
#include "ui/pages/bottom_menu/bottom_menu_test.h"

namespace Kuvo3 {
namespace {

struct PackageCase {
    const char* page;
    const char* figure;
    std::vector<const char*> taps;  ///< Those that lead to the package's button, each waited for.
    const char* package;            ///< The button that opens the package.
    const char* id;
    int row;  ///< Where the package's contents would show.
    const char* tip;
    bool damaged = false;  ///< Garbage bytes in place of another package.
};

class PackageParts : public BottomMenuTest, public testing::WithParamInterface<PackageCase> {
protected:
    /// Puts another package's bytes in the cache under the package's name, as an up-to-date copy, so that opening it
    /// reads them.
    static void ReplaceInCache(const std::string& id, bool damaged) {
        const std::string path = LabAssetsTools::GetRelativePathById(id);
        ASSERT_FALSE(path.empty()) << id;
        const auto library = [](const std::string& name) { return Resources::InstallFolder() / "library" / name; };
        LabAssetsTools::KeepInCache(path, platform::ToHex(platform::Md5(ReadFile(library(path + ".kvb")))),
                                    damaged ? Bytes{0xff, 0xff, 0x01} : ReadFile(library("pro/pro_box.kvb")));
    }
};

TEST_P(PackageParts, AreRefusedWithATip) {
    const PackageCase& package = GetParam();
    // Before the figure comes, which brings its expressions along.
    ReplaceInCache(package.id, package.damaged);
    Select(Add<ArchiveActor, pb::AddActor>(package.figure));
    TapCategory(package.page);
    for (const char* tap : package.taps) {
        const int row = LastRow();
        Tap(tap);
        RunUntil([row] { return LastRow() > row; }, tap);
        RunFrames(1);
    }
    const size_t objects = Ring::Get().Collect<ArchiveBase>().size();
    Tap(package.package);
    RunUntil([&] { return LastMessage().starts_with(package.tip); }, package.tip);
    EXPECT_EQ(LastMessage(), std::string(package.tip) + package.id);
    RunFrames(5);
    EXPECT_FALSE(Bar().BottomRow(package.row)) << "nothing of it is offered";
    EXPECT_EQ(Ring::Get().Collect<ArchiveBase>().size(), objects);
    TakeErrors();
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PackageParts,
    testing::Values(
        PackageCase{"动作", "ch/ch_mannequin", {"已购", "可动人偶"}, "基础姿势", "pose_basic", 4, "动作包缺少目录："},
        PackageCase{"手势", "ch/ch_mannequin", {"已购", "单手"}, "基础手势", "hand_basic", 4, "手势包缺少目录："},
        PackageCase{"动画", "ch/ch_mannequin", {"已购"}, "基础动作", "anim_basic", 3, "动画包缺少目录或动画："},
        PackageCase{
            "动作", "ch/ch_mannequin", {"已购", "可动人偶"}, "基础姿势", "pose_basic", 4, "动作包缺少目录：", true},
        PackageCase{"动画", "ch/ch_mannequin", {"已购"}, "基础动作", "anim_basic", 3, "动画包缺少目录或动画：", true}),
    [](const auto& info) { return std::string(info.param.id) + (info.param.damaged ? "_damaged" : ""); });

}  // namespace
}  // namespace Kuvo3
