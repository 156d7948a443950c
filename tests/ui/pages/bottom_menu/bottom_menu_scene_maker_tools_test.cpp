// The scene maker's cloud saves against the engine's own server, downloads that the server names badly, the drag
// speeds, the channel-limit files and the tool switches.

#include <filesystem>

#include "actor/rig/fk/fk_bone.h"
#include "common/vocabulary/enum_names.h"
#include "core/bus/protocal_tools.h"
#include "core/preferences/preference_setting_com.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "platform/assets/resources.h"
#include "platform/device/folders.h"
#include "platform/io/files.h"
#include "platform/io/preferences.h"
#include "scene/actors/archive_actor.h"
#include "ui/coordinator/menu_pages.h"
#include "ui/pages/bottom_menu/bottom_menu_info.h"
#include "ui/pages/bottom_menu/bottom_page_test.h"

namespace Kuvo3 {
namespace {

namespace fs = std::filesystem;
using KuvoLab::BottomMenuInfo;
using KuvoLab::BottomMenuSceneMakerInfo;
using testing::ElementsAre;
using testing::IsEmpty;

class SceneTools : public BottomPageTest {
protected:
    SceneTools() { OpenSceneTools(); }

    static BottomMenuSceneMakerInfo& Page() { return Manager()->pages->bottomMenuSceneMakerInfo; }
    static fs::path Archive(const std::string& name) {
        return DataFolder() / "self" / "KuvoScene" / (name + ".kuvo3D");
    }
    static std::string SceneBytes(int nodes) {
        pb::KuvoScene scene;
        for (int i = 0; i < nodes; ++i) scene.add_nodes()->set_name(fmt::format("node{}", i));
        return scene.SerializeAsString();
    }
    static std::string Read(const fs::path& file) {
        const Bytes bytes = platform::ReadFile(file);
        return {bytes.begin(), bytes.end()};
    }
    static LabServerTools::SaveData Record(std::string name, const std::string& data) {
        return {"alice", std::move(name), Bytes(data.begin(), data.end())};
    }
    /// Asks the server for the user's records until it holds `count` of them. An upload or a delete travels on a
    /// request of its own, which the server may answer after a list asked for at once.
    void RunUntilTheServerHolds(size_t count, const char* what) {
        std::optional<size_t> held;
        bool asking = false;
        RunUntil(
            [&] {
                if (held == count) return true;
                if (!asking) {
                    asking = true;
                    LabServerTools::DownloadAllSD("alice", "", [&](std::vector<LabServerTools::SaveData> records) {
                        held = records.size();
                        asking = false;
                    });
                }
                return false;
            },
            what);
    }
    /// Chooses a record of the last list, as its entry does, and confirms its download.
    void Download(const std::string& name) {
        EventManager::Post(KuvoLab::PageRows::Clicks(BottomMenuSceneMakerInfo::subEventKey), true,
                           std::any("下载$$" + name));
        RunFrames(2);
        EventManager::Post(KuvoLab::PageRows::Clicks(BottomMenuSceneMakerInfo::subEventKey), true,
                           std::any(std::string("确定下载")));
        RunFrames(2);
    }
};

TEST_F(SceneTools, EachInstallHasItsOwnCloudIdWhichTheUserMayRename) {
    Tap("云存档");
    const std::string id = platform::Preferences::GetString(BottomMenuSceneMakerInfo::kCloudIdPreference);
    EXPECT_THAT(id, testing::StartsWith("user_")) << "made and stored at the first opening";
    EXPECT_THAT(Labels(2), ElementsAre("档案名称", "<" + id + ">", "上传", "下载"));

    FillInput(2, "alice");
    EXPECT_EQ(platform::Preferences::GetString(BottomMenuSceneMakerInfo::kCloudIdPreference), "alice");
    Tap("云存档");
    Tap("云存档");
    EXPECT_THAT(Labels(2), ElementsAre("档案名称", "<alice>", "上传", "下载"));
}

TEST_F(SceneTools, AnArchiveGoesUpAndComesBackUnderTheUsersId) {
    platform::WriteFile(platform::WithFolderCreated(Archive("mine")), SceneBytes(2));
    Tap("云存档");
    FillInput(2, "alice");
    Tap("上传");
    EXPECT_THAT(Labels(3), ElementsAre("mine"));
    Tap("mine");
    EXPECT_THAT(Labels(4), ElementsAre("上传", "取消"));
    Tap("上传", 1);  // The confirm's: row 4 lies above the cloud row.
    RunUntilTheServerHolds(1, "the record on the server");

    Tap("下载");
    RunUntil([&] { return !Page().downLoadDatas.empty(); }, "the server's list");
    RunFrames(2);
    EXPECT_THAT(Labels(3), ElementsAre("mine"));
    ASSERT_EQ(Page().downLoadDatas.size(), 1u);
    EXPECT_EQ(Page().downLoadDatas[0].uid, "alice");
    Tap("mine");
    EXPECT_THAT(Labels(4), ElementsAre("覆盖", "取消", "删除")) << "a local archive has that name";

    fs::remove(Archive("mine"));
    Tap("覆盖");
    EXPECT_EQ(LastFeedback(), "下载成功:mine");
    EXPECT_EQ(Read(Archive("mine")), SceneBytes(2));

    Tap("删除");
    EXPECT_THAT(Labels(3), IsEmpty());
    RunUntilTheServerHolds(0, "the record gone from the server's list");
}

// The server says what a record is called and what it holds: neither may reach past the archive folder, nor
// replace an archive with anything but a scene.
TEST_F(SceneTools, ADownloadWritesOnlyAWholeSceneUnderAPlainNameAndSaysWhenItDidNot) {
    const std::string local = SceneBytes(1);
    platform::WriteFile(platform::WithFolderCreated(Archive("kept")), local);
    const std::vector<LabServerTools::SaveData> list = {Record("../escape", SceneBytes(1)),
                                                        Record("named.kuvo3D", SceneBytes(3))};
    Page().downLoadDatas = list;

    Download("../escape");
    EXPECT_EQ(LastFeedback(), "下载失败:../escape");
    EXPECT_FALSE(fs::exists(DataFolder() / "self" / "escape.kuvo3D"));

    // Bytes that are no scene, no bytes at all, and a scene without a single object.
    for (const std::string& data : {std::string("no scene at all"), std::string(), SceneBytes(0)}) {
        Page().downLoadDatas = {Record("kept", data)};
        Download("kept");
        EXPECT_EQ(LastFeedback(), "下载失败:kept") << data.size() << " bytes";
        EXPECT_EQ(Read(Archive("kept")), local) << data.size() << " bytes";
    }
    Page().downLoadDatas = list;

    Download("missing");
    EXPECT_EQ(LastFeedback(), "下载失败:missing");
    EXPECT_FALSE(fs::exists(Archive("missing")));

    Download("named.kuvo3D");
    EXPECT_EQ(LastFeedback(), "下载成功:named");
    EXPECT_EQ(Read(Archive("named")), SceneBytes(3));
    TakeErrors();
}

TEST_F(SceneTools, TheDragSpeedsAreShownAndEnteredInHundredths) {
    BottomMenuInfo::channelMoveSpeed() = 0.005f;
    BottomMenuInfo::channelRotateSpeed() = 0.2f;
    BottomMenuInfo::channelOtherSpeed() = 0.05f;
    Tap("通道拽速");
    EXPECT_THAT(Labels(2), ElementsAre("0.5/0.01/100", "20/0.01/100", "5/0.01/100"));
    EventManager::Post(KuvoLab::PageRows::Texts(BottomMenuSceneMakerInfo::valueKey), std::string("50"),
                       std::any(std::string("通道盒旋转速度")));
    EXPECT_FLOAT_EQ(BottomMenuInfo::channelRotateSpeed(), 0.5f);
    for (const char* text : {"fast", "nan", "inf", "-1e40"}) {
        EventManager::Post(KuvoLab::PageRows::Texts(BottomMenuSceneMakerInfo::valueKey), std::string(text),
                           std::any(std::string("通道盒移动速度")));
        EXPECT_FLOAT_EQ(BottomMenuInfo::channelMoveSpeed(), 0.005f) << text;
        EXPECT_THAT(TakeErrors(), ElementsAre(testing::StartsWith("输入格式错误:"))) << text;
    }
    Tap("通道拽速");
    EXPECT_THAT(Labels(2), IsEmpty());
    BottomMenuInfo::channelRotateSpeed() = 0.2f;
}

TEST_F(SceneTools, LimitsAreWrittenForLibraryFiguresAndSkippedWithATipForOthers) {
    pb::AddActor figure;
    figure.set_id("ch_mannequin");
    figure.set_path((Resources::InstallFolder() / "library/ch/ch_mannequin.kvb").string());
    Queue(figure);
    RunUntil([] { return bool(Ring::Get().GetGoEntityCom<ArchiveActor>()); }, "the figure");
    RunFrames(3);
    const Ref<ArchiveActor> actor = Ring::Get().GetGoEntityCom<ArchiveActor>();
    const pb::TranInfo before = *actor->tranInfo;

    Tap("保存限制");
    const fs::path file = DataFolder() / "assets" / "ch" / "ch_mannequin" / "ActorLimit.bytes";
    const auto written = ProtocalTools::ReadMsgFromFile<pb::ArchiveNode>(file);
    ASSERT_TRUE(written) << file;
    EXPECT_EQ(written->id(), "ch_mannequin");
    EXPECT_EQ(actor->tranInfo->SerializeAsString(), before.SerializeAsString()) << "the figure's records as they were";
    // A record of an FK bone is written under the bone's own path name; any other keeps its transform path.
    ASSERT_EQ(written->traninfo().childs_size(), before.childs_size());
    int bones = 0;
    for (int i = 0; i < before.childs_size(); ++i) {
        const std::string& path = before.childs(i).pathname();
        const Ref<Transform> found = actor->GetTransform().Find(path);
        const Ref<FKBone> bone = found ? found->GetComponent<FKBone>() : nullptr;
        const std::string expected = bone ? std::string(EnumName(bone->bonePath)) : path;
        EXPECT_EQ(written->traninfo().childs(i).pathname(), expected) << path;
        bones += bone ? 1 : 0;
    }
    EXPECT_GT(bones, 0) << "the figure's records name FK bones";

    // A figure from outside the library has no library folder.
    actor->id = "imported_figure";
    Tap("保存限制");
    Tap("保存限制");
    EXPECT_THAT(LastFeedback(), testing::StartsWith("不在资源库中，未保存限制:"));
    EXPECT_FALSE(fs::exists(DataFolder() / "assets" / "ActorLimit.bytes"));
    TakeErrors();  // The library's own note that it lacks the id.
}

TEST_F(SceneTools, TheSwitchesSendTheirSettingAndScalingOnlyItselfChangesOneBitOfTheCreationSettings) {
    Tap("SSAO");
    const auto ssao = LastQueued<pb::OptSSAO>();
    EXPECT_EQ(ssao.opertype(), pb::OptSSAO::Set);
    EXPECT_TRUE(ssao.ison());

    Tap("只缩自身");
    const int bits = PreferenceSettingCom::NewSetType();
    EXPECT_EQ(LastQueued<pb::EditCreateSettings>().optvalue(), bits | 0x20000);
    RunFrames(2);
    Tap("只缩自身");
    EXPECT_EQ(LastQueued<pb::EditCreateSettings>().optvalue(), PreferenceSettingCom::NewSetType() & ~0x20000);

    // The texture painting demo has nothing to open: its tap says so and fails nowhere.
    EventManager::Post(KuvoLab::PageRows::Clicks(BottomMenuSceneMakerInfo::evtKey), true,
                       std::any(std::string("纹理绘制")));
    RunFrames(2);
    EXPECT_EQ(LastFeedback(), "纹理绘制暂不可用");
    EXPECT_THAT(TakeErrors(), IsEmpty());
}

}  // namespace
}  // namespace Kuvo3
