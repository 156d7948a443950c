// The library's folders row by row under the content tabs, and the items that a tap in them adds to the scene.

#include <gmock/gmock.h>

#include "actor/asset/package_config.h"
#include "actor/asset/package_records.h"
#include "core/preferences/preference_setting_com.h"
#include "core/world/world.h"
#include "messages/Operation.pb.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/device/device.h"
#include "scene/assets/assets_com.h"
#include "scene/library/lab_assets_tools.h"
#include "scene/quads/archive_quad.h"
#include "ui/editor_keys.h"
#include "ui/pages/bottom_menu/bottom_menu_test.h"
#include "ui/pages/page_rows.h"
#include "ui/widgets/list_rows/command_feed_back.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class LabAssetRow : public BottomMenuTest {
protected:
    /// Taps a folder or a tab and waits for the row below `row` to come.
    void Open(std::string_view label, int row, int nth = 0) {
        Tap(label, nth);
        RunUntil([row] { return bool(Bar().BottomRow(row + 1)); }, label);
        RunFrames(1);
    }
    /// Taps an item of a row and waits until the scene holds one more object of that kind.
    template <class Archive>
    void AddFrom(std::string_view label) {
        const size_t before = Ring::Get().Collect<Archive>().size();
        Tap(label);
        RunUntil([before] { return Ring::Get().Collect<Archive>().size() > before; }, label);
        RunFrames(2);
    }
    /// Asks for the icons of a folder's files as a row build does and waits for every answer: a build that asked
    /// before has had its own by then.
    void AwaitIconsOf(const std::string& folder) {
        auto answered = std::make_shared<int>(0);
        int asked = 0;
        for (const LabAssetsItem& item : LabAssetsTools::GetAssets(folder).value_or(std::vector<LabAssetsItem>())) {
            if (!item.isTail) continue;
            ++asked;
            LabAssetsTools::GetIcon("icon/" + item.fullPath + ".png",
                                    [answered](const std::string&, const Bytes&) { ++*answered; });
        }
        RunUntil([&] { return *answered == asked; }, "the icons of " + folder);
        RunFrames(3);
    }
    static size_t ObjectCount() { return Ring::Get().Collect<ArchiveBase>().size(); }
};

TEST_F(LabAssetRow, TheContentRowsAddAFigureAPropAQuadAndAScene) {
    Tap("添加角色");
    Open("已购", 1);
    EXPECT_THAT(Labels(2),
                ElementsAre("CC基准男性", "CC基准女性", "关节人偶", "Vriod基准男性", "基础素体", "Vriod基准女性2"));
    AddFrom<ArchiveActor>("关节人偶");

    TapCategory("添加道具");
    Open("已购", 1);
    const std::vector<std::string> props = Labels(2);
    ASSERT_EQ(props.size(), 13u);
    for (const Ref<CommonButton>& button : Buttons(2)) EXPECT_EQ(button->CurrentState(), ButtonState::Enable);
    AddFrom<ArchiveProp>(props.front());

    // A folder holding only folders shows at once, without icons to wait for.
    TapCategory("添加面片");
    Open("已购", 1);
    EXPECT_THAT(Labels(2), ElementsAre("基础"));
    Open("基础", 2);
    ASSERT_EQ(Labels(3).size(), 1u);
    AddFrom<ArchiveQuad>(Labels(3).front());

    TapCategory("添加场景");
    Open("已购", 1);
    ASSERT_EQ(Labels(2).size(), 1u);
    Open(Labels(2).front(), 2);
    ASSERT_EQ(Labels(3).size(), 1u);
    const size_t before = ObjectCount();
    Tap(Labels(3).front());
    RunUntil([before] { return ObjectCount() > before; }, "the scene's objects");
    const auto scene = LastQueued<pb::SceneOperation>();
    EXPECT_EQ(scene.opertype(), pb::SceneOperation::LoadScene);
}

// The library's large cells make a taller row, which stands clear of the tabs below it.
// A figure brings its clothes, face and drive presets with it, each downloaded on its own: the line says once that
// the download is done, for the few seconds of any message, and is empty again.
TEST_F(LabAssetRow, AFigureFromTheLibrarySaysItsDownloadIsDoneOnceAndTheLineClears) {
    std::vector<std::string> told;
    EventManager::AddEventListener(UIEvent::IMPORTEN_COMMAND,
                                   [&told](const std::string& text) { told.push_back(text); });
    Tap("添加角色");
    Open("已购", 1);
    AddFrom<ArchiveActor>("CC基准女性");
    ASSERT_GT(std::ranges::count(told, "下载资源完成"), 1) << "the figure comes in several packages";

    double shownFor = 0;
    for (int tenth = 0; tenth < 120; ++tenth) {
        RunFrames(1, 0.1);
        if (Manager()->feedback->commandField->GetText() == "下载资源完成") shownFor += 0.1;
    }
    EXPECT_NEAR(shownFor, 3, 0.25);
    EXPECT_EQ(Manager()->feedback->commandField->GetText(), "");
}

TEST_F(LabAssetRow, ALibraryRowStandsClearOfTheRowBelow) {
    Tap("添加道具");
    Open("已购", 1);
    for (const Ref<CommonButton>& item : Buttons(2)) {
        const Rect cell = item->GetComponent<RectTransform>()->WorldRect();
        for (const Ref<CommonButton>& tab : Buttons(1)) {
            const Rect below = tab->GetComponent<RectTransform>()->WorldRect();
            EXPECT_EQ(cell.Intersection(below).width * cell.Intersection(below).height, 0)
                << item->GetName() << " covers " << tab->GetName();
        }
    }
    EXPECT_NO_THROW(Tap("立方体"));
}

// A folder that takes longer to show, because it waits for its icons, does not replace one asked for after it.
TEST_F(LabAssetRow, OnlyTheNewestFolderRequestForARowShows) {
    Tap("添加道具");
    Tap("已购");
    ASSERT_FALSE(Bar().BottomRow(2)) << "the props' icons came at once";
    EventManager::Post(UIEvent::MAIN_UI_REFRESH_NEXT_ROW_BOTTOM, true, std::any(std::string("quad")));
    EXPECT_THAT(Labels(2), ElementsAre("基础"));
    AwaitIconsOf("pro");
    EXPECT_THAT(Labels(2), ElementsAre("基础"));

    // Closing counts as a request too: the props' row does not come back after it.
    EventManager::Post(UIEvent::MAIN_UI_REFRESH_NEXT_ROW_BOTTOM, true, std::any(std::string("pro")));
    EventManager::Post(UIEvent::MAIN_UI_REFRESH_NEXT_ROW_BOTTOM, false, std::any(std::string("pro")));
    AwaitIconsOf("pro");
    EXPECT_FALSE(Bar().BottomRow(2));
}

// A folder still waiting for its icons gives way to whatever the user opened meanwhile, above or in its row.
TEST_F(LabAssetRow, AFolderStillComingGivesWayToWhatTheUserMovedOnTo) {
    Tap("添加道具");
    Tap("已购");
    ASSERT_FALSE(Bar().BottomRow(2)) << "the props' icons came at once";
    TapCategory("添加角色");
    AwaitIconsOf("pro");
    EXPECT_THAT(Labels(1), ElementsAre("搜索", "常用", "已购", "自制", "测试人偶"));
    EXPECT_FALSE(Bar().BottomRow(2));

    // A camera chosen meanwhile keeps its own category row under its list.
    TapCategory("添加道具");
    Tap("已购");
    ASSERT_FALSE(Bar().BottomRow(2));
    Select(2);
    const std::vector<std::string> cameraRow = Labels(2);
    ASSERT_THAT(cameraRow, testing::Contains("关系"));
    AwaitIconsOf("pro");
    EXPECT_EQ(Labels(2), cameraRow);
}

// A folder of stored files whose icons never come: the row waits half a minute for them and then shows bare buttons,
// their long names cut to their last eight characters and the platforms that offer a file shown as a badge.
TEST_F(LabAssetRow, ARowWhoseIconsNeverComeShowsAfterHalfAMinuteWithShortLabelsAndBadges) {
    LabAssetsTools::Tables& tables = LabAssetsTools::GetTables();
    // The icon paths of this folder lead out of the icon cache, so the library never answers them.
    const std::string folder = "../../../lost";
    const std::string key = std::string(LabAssetsTools::kPlatformPrefix) + folder + "/";
    tables.assetsTree->insert_or_assign(
        key, std::vector<std::string>{"abcdefghijklmnopq.kvb", "一二三四五六七八九十甲乙丙.kvb",
                                      "十二个字的名字不会被截短.kvb"});
    tables.assetsTreeConut["abcdefghijklmnopq.kvb"] = 3;
    tables.assetsTreeConut["十二个字的名字不会被截短.kvb"] = 1;

    Tap("添加道具");
    EventManager::Post(UIEvent::CURRENT_SELETCED_ROW_BOTTOM, true, std::any(1));
    EventManager::Post(UIEvent::MAIN_UI_REFRESH_NEXT_ROW_BOTTOM, true, std::any(folder));
    RunSeconds(29);
    EXPECT_FALSE(Bar().BottomRow(2)) << "the row came before its icons' time was up";
    RunSeconds(2);
    EXPECT_THAT(Labels(2), ElementsAre("...jklmnopq", "...六七八九十甲乙丙", "十二个字的名字不会被截短"));

    const auto badges = [](const Ref<CommonButton>& button) {
        std::vector<std::string> names;
        for (const Ref<Transform>& child : button->GetTransform().Children()) {
            if (child->GetObject().name.starts_with("ResState")) names.push_back(child->GetObject().name);
        }
        return names;
    };
    const std::vector<Ref<CommonButton>> buttons = Buttons(2);
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_THAT(badges(buttons[0]), ElementsAre("ResStateBoth(Clone)"));
    EXPECT_THAT(badges(buttons[1]), IsEmpty());
    EXPECT_THAT(badges(buttons[2]), ElementsAre("ResStateiOS(Clone)"));
    TakeErrors();

    tables.assetsTree->erase(key);
    tables.assetsTreeConut.erase("abcdefghijklmnopq.kvb");
    tables.assetsTreeConut.erase("十二个字的名字不会被截短.kvb");
}

// A face package that is loaded already is named by the group of its first expression; the others by their names.
TEST_F(LabAssetRow, ALoadedFaceIsNamedByItsGroup) {
    Bar().SetListAllPackages(true);
    Tap("添加角色");
    EventManager::Post(UIEvent::CURRENT_SELETCED_ROW_BOTTOM, true, std::any(1));
    EventManager::Post(UIEvent::MAIN_UI_REFRESH_NEXT_ROW_BOTTOM, true, std::any(std::string("face")));
    RunUntil([] { return bool(Bar().BottomRow(2)); }, "the face folder");
    EXPECT_THAT(Labels(2), ElementsAre("face_basic", "...h_cc_001", "...h_cc_002", "...riod_001", "...riod_002",
                                       "...riod_003", "face_iclone", "face_vriod"));

    const std::string path = (Resources::InstallFolder() / "library/face/face_basic.kvb").string();
    const Shared<KuvoAsset> face = World::Com<AssetsCom>()->GetFaceAssetCheckLoad("face_basic", path);
    ASSERT_TRUE(face);
    const std::optional<std::vector<FaceConfigInfo>> expressions = face->GetConfig<FaceConfigInfo>("config");
    ASSERT_TRUE(expressions && !expressions->empty());
    ASSERT_FALSE(expressions->front().faceType.empty());
    EventManager::Post(UIEvent::MAIN_UI_REFRESH_NEXT_ROW_BOTTOM, true, std::any(std::string("face")));
    RunFrames(2);
    EXPECT_THAT(Labels(2), ElementsAre(expressions->front().faceType, "...h_cc_001", "...h_cc_002", "...riod_001",
                                       "...riod_002", "...riod_003", "face_iclone", "face_vriod"));
}

TEST_F(LabAssetRow, APoseFolderOffersNoPosesWithoutAFigureAndSaysItsShelfIsEmpty) {
    Tap("添加角色");
    EventManager::Post(UIEvent::CURRENT_SELETCED_ROW_BOTTOM, true, std::any(1));
    EventManager::Post(UIEvent::MAIN_UI_REFRESH_NEXT_ROW_BOTTOM, true, std::any(std::string("pose/ch")));
    RunUntil([] { return bool(Bar().BottomRow(2)); }, "the pose folder");
    EXPECT_THAT(Labels(2), ElementsAre("可动人偶"));
    Open("可动人偶", 2);
    EXPECT_THAT(Labels(3), ElementsAre(std::string(PageRows::kEmptyShelf)));
    EXPECT_EQ(StateOf(3, std::string(PageRows::kEmptyShelf)), ButtonState::Disable);
}

TEST_F(LabAssetRow, WithClickToCreateTheLastTappedItemGoesWhereTheSceneIsTouched) {
    PreferenceSettingCom::Values().isClickToCreate = true;
    Tap("添加角色");
    Open("已购", 1);
    Tap("关节人偶");
    RunFrames(2);
    EXPECT_EQ(LastMessage(), "请选择要生成的位置");

    // The tap on the next item is no placement: it replaces the figure, which is never added.
    TapCategory("添加道具");
    Open("已购", 1);
    Tap(Labels(2).front());
    RunFrames(2);
    EXPECT_THAT(QueuedMethods(), testing::Not(testing::Contains("AddActor")));

    KuvoLab::UiProbe::FeedTap({700, 1500});
    RunUntil([] { return !Ring::Get().Collect<ArchiveProp>().empty(); }, "the prop");
    const auto prop = LastQueued<pb::AddProp>();
    EXPECT_EQ(prop.screenmessage().screenpositionx(), 700);
    EXPECT_EQ(prop.screenmessage().screenpositiony(), 1500);
    EXPECT_TRUE(Ring::Get().Collect<ArchiveActor>().empty());
}

// A quad that came from the content rows takes its texture actions from the texture row.
TEST_F(LabAssetRow, TheTextureRowActsOnTheQuadSelectedWhenTapped) {
    struct PickedGallery : platform::Gallery {
        platform::Permission Save(std::string_view, std::string_view, ByteView) override {
            return platform::Permission::Denied;
        }
        void PickImage(platform::PickCallback picked) override { pending = std::move(picked); }
        platform::PickCallback pending;
    };
    const auto gallery = std::make_shared<PickedGallery>();
    platform::Device::Get().gallery = gallery;

    Tap("添加面片");
    Open("已购", 1);
    Open("基础", 2);
    AddFrom<ArchiveQuad>(Labels(3).front());
    const int quad = Ring::Get().Collect<ArchiveQuad>().back()->index;
    Select(quad);

    Tap("贴图");
    EXPECT_THAT(Labels(1), ElementsAre("加载", "水平翻转", "垂直翻转", "删除贴图", "重置"));
    Tap("删除贴图");
    auto request = LastQueued<pb::QuadOperation>();
    EXPECT_EQ(request.opertype(), pb::QuadOperation::Delete);
    EXPECT_EQ(request.index(), quad);
    RunFrames(2);
    EXPECT_EQ(Ring::Get().Collect<ArchiveQuad>().size(), 1u);

    // The picture is chosen after the selection has gone; it still goes to the quad of the tap.
    Tap("加载");
    ASSERT_TRUE(gallery->pending);
    Deselect();
    gallery->pending("");
    EXPECT_NE(LastQueued<pb::QuadOperation>().opertype(), pb::QuadOperation::Edit);
    gallery->pending("/pictures/cat.png");
    request = LastQueued<pb::QuadOperation>();
    EXPECT_EQ(request.opertype(), pb::QuadOperation::Edit);
    EXPECT_EQ(request.index(), quad);
    EXPECT_EQ(request.texpath(), "/pictures/cat.png");
}

}  // namespace
}  // namespace Kuvo3
