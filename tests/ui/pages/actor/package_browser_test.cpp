// The package -> group -> item rows that the figure pages share, on a page of the starter library's poses: a tapped
// package shows its groups below it, a tapped group its items with their icons on each road, an item tap reaches the
// page with its item, and a package without its catalogue is named on the feedback line.

#include "ui/pages/actor/package_browser.h"

#include "actor/asset/package_records.h"
#include "core/world/world.h"
#include "platform/canvas/picture.h"
#include "scene/assets/assets_com.h"
#include "ui/pages/bottom_menu/bottom_menu_test.h"
#include "ui/pages/page_rows.h"
#include "ui/widgets/style/button_defines.h"

namespace Kuvo3 {
namespace {

namespace Rows = KuvoLab::PageRows;
using KuvoLab::IconRoad;
using KuvoLab::ItemButton;
using testing::ElementsAre;

constexpr std::string_view kPackageKey = "TEST_PACKAGE_BROWSER_package";
constexpr std::string_view kGroupKey = "TEST_PACKAGE_BROWSER_group";
constexpr std::string_view kItemKey = "TEST_PACKAGE_BROWSER_item";
constexpr std::string_view kIcons = "icon/pose/ch/movable/pose_basic/";

/// A page that browses pose packages as the figure pages do, and plays the pose of a tapped item.
class PosePackages {
public:
    PosePackages(IconRoad road, bool readsCatalogue)
        : library{baseRow, kGroupKey, KuvoLab::GroupLabel, "缺少目录：", road},
          road_(road),
          readsCatalogue_(readsCatalogue) {
        EventManager::AddEventListener(Rows::Clicks(kPackageKey), this, &PosePackages::OnPackage);
        EventManager::AddEventListener(Rows::Clicks(kGroupKey), this, &PosePackages::OnGroup);
        EventManager::AddEventListener(Rows::Clicks(kItemKey), this, &PosePackages::OnItem);
    }
    ~PosePackages() {
        EventManager::RemoveEventListener(Rows::Clicks(kPackageKey), this, &PosePackages::OnPackage);
        EventManager::RemoveEventListener(Rows::Clicks(kGroupKey), this, &PosePackages::OnGroup);
        EventManager::RemoveEventListener(Rows::Clicks(kItemKey), this, &PosePackages::OnItem);
    }

    int baseRow = 0;
    KuvoLab::PackageBrowser<std::string> library;

private:
    void OnPackage(bool on, const std::any& id) {
        if (!library.OpenPackage(on)) return;
        package_ = Rows::Text(id);
        library.Fetch("pose/ch/movable/" + package_, [this](const std::string& file, const std::string& got) {
            World::Com<AssetsCom>()->AddPose(got, file);
            const Shared<PoseInfos> poses = World::Com<AssetsCom>()->GetPoseInfoByID(got);
            if (!poses || !readsCatalogue_) return false;
            for (const ClipInfo& clip : poses->poses) library.groups.Add(clip.type, clip.icon);
            return true;
        });
    }
    void OnGroup(bool on, const std::any& group) {
        if (!library.OpenGroup(on)) return;
        library.ShowGroup(Rows::Text(group), [this](const std::string& pose, int number) -> std::optional<ItemButton> {
            ItemButton item{Rows::Button("动作\n" + std::to_string(number), KuvoLab::ButtonType::GroupToggle,
                                         KuvoLab::ButtonState::UnSelected, kItemKey, pose,
                                         &KuvoLab::ButtonDefines::mainUIHugeButton),
                            std::string(kIcons) + pose + ".png"};
            if (road_ == IconRoad::Cached) item.button.refreshID = std::string(kIcons) + pose;
            return item;
        });
    }
    void OnItem(bool on, const std::any& pose) {
        if (!on) return;
        pb::PlayPose request;
        request.set_id(package_);
        request.set_pose(Rows::Text(pose));
        Rows::Queue(pb::Command::PlayPose, request);
    }

    IconRoad road_;
    bool readsCatalogue_;
    std::string package_;
};

struct BrowseCase {
    const char* name;
    IconRoad road;
    int packageRow;  ///< The groups come in the row below it, the items in the row below that.
    bool pictures;   ///< Whether the item buttons show their icons.
};

class PackageBrowsing : public BottomMenuTest, public testing::WithParamInterface<BrowseCase> {
protected:
    /// Opens the figure's pose category, so that the bottom rows are up, and puts the package's button in `row`.
    void ShowPackage(int row) {
        Select(AddFigure());
        TapCategory("动作");
        for (int above = 2; above < row; ++above) {
            Rows::Refresh(above,
                          {Rows::Button("上一层", KuvoLab::ButtonType::SingleButton, KuvoLab::ButtonState::Enable)});
        }
        Rows::Refresh(row, {Rows::Button("基础姿势", KuvoLab::ButtonType::ExtendToggle,
                                         KuvoLab::ButtonState::UnSelected, kPackageKey, std::string("pose_basic"))});
        RunFrames(2);
    }
    /// Taps and waits for that row to fill.
    void Open(std::string_view label, int row) {
        Tap(label);
        RunUntil([row] { return !Buttons(row).empty(); }, label);
        RunFrames(1);
    }
    static std::vector<bool> Pictures(int row) {
        std::vector<bool> shown;
        for (const Ref<CommonButton>& button : Buttons(row)) {
            const auto view = button->GetComponent<KuvoLab::BaseButtonView>();
            shown.push_back(view->image && view->image->texture);
        }
        return shown;
    }
};

TEST_P(PackageBrowsing, GroupsAndItemsFollowThePackagesRow) {
    const BrowseCase& browse = GetParam();
    PosePackages page(browse.road, /*readsCatalogue=*/true);
    ShowPackage(browse.packageRow);
    const int groups = browse.packageRow + 1, items = browse.packageRow + 2;

    Open("基础姿势", groups);
    EXPECT_EQ(page.baseRow, browse.packageRow);
    EXPECT_THAT(Labels(groups), ElementsAre("站姿", "动作", "低姿", "坐姿"));
    Open("站姿", items);
    RunUntil([&] { return std::ranges::count(Pictures(items), browse.pictures) == 4; }, "the icons");
    EXPECT_THAT(Labels(items), ElementsAre("动作\n1", "动作\n2", "动作\n3", "动作\n4"));
    EXPECT_FALSE(Bar().BottomRow(items + 1));

    queued.clear();
    Tap("动作\n3");
    const auto play = LastQueued<pb::PlayPose>();
    EXPECT_EQ(play.id(), "pose_basic");
    EXPECT_EQ(play.pose(), "wave");

    // Another group takes the items' row; a group tapped off takes it away, and the package tapped off its groups.
    Open("坐姿", items);
    EXPECT_THAT(Labels(items), ElementsAre("动作\n1", "动作\n2"));
    Tap("坐姿");
    EXPECT_FALSE(Bar().BottomRow(items));
    EXPECT_THAT(Labels(groups), ElementsAre("站姿", "动作", "低姿", "坐姿"));
    Tap("基础姿势");
    EXPECT_FALSE(Bar().BottomRow(groups));

    // Opened again, the package shows the same groups once each, and a group its icons again.
    Open("基础姿势", groups);
    EXPECT_THAT(Labels(groups), ElementsAre("站姿", "动作", "低姿", "坐姿"));
    Open("站姿", items);
    EXPECT_THAT(Labels(items), ElementsAre("动作\n1", "动作\n2", "动作\n3", "动作\n4"));
    RunUntil([&] { return std::ranges::count(Pictures(items), browse.pictures) == 4; }, "the icons again");
}

INSTANTIATE_TEST_SUITE_P(Roads, PackageBrowsing,
                         testing::Values(BrowseCase{"Together", IconRoad::Together, 2, true},
                                         BrowseCase{"Cached", IconRoad::Cached, 3, true},
                                         BrowseCase{"Previews", IconRoad::Previews, 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PackageBrowsing, APackageWithoutItsCatalogueIsNamedAndShowsNoGroups) {
    PosePackages page(IconRoad::Together, /*readsCatalogue=*/false);
    ShowPackage(2);
    Tap("基础姿势");
    RunUntil([this] { return LastMessage().starts_with("缺少目录："); }, "the tip");
    EXPECT_EQ(LastMessage(), "缺少目录：pose_basic");
    RunFrames(5);
    EXPECT_FALSE(Bar().BottomRow(3));
}

}  // namespace
}  // namespace Kuvo3
