// The category row of each kind of selection and what a tap on each category opens: the content tabs, the object and
// tool rows, the camera and light lists, and the commands that the router sends itself.

#include <set>

#include <gmock/gmock.h>

#include "actor/editing/edit_mode_com.h"
#include "animation/appreciation/appreciation_mode_com.h"
#include "core/preferences/preference_setting_com.h"
#include "core/quality/quality_com.h"
#include "core/world/world.h"
#include "messages/Operation.pb.h"
#include "platform/device/device.h"
#include "scene/cameras/archive_camera.h"
#include "scene/lights/archive_light.h"
#include "scene/lights/light_com.h"
#include "scene/prefabs/archive_prefab.h"
#include "scene/prefabs/prefab_com.h"
#include "scene/quads/archive_quad.h"
#include "scene/scene_models/archive_scene.h"
#include "ui/coordinator/menu_pages.h"
#include "ui/editor_keys.h"
#include "ui/pages/bottom_menu/bottom_menu_test.h"
#include "ui/pages/camera_menu/camera_pages.h"
#include "ui/pages/light/light_pages.h"
#include "ui/pages/position/position_pages.h"
#include "ui/pages/relation/relation_pages.h"

namespace Kuvo3 {
namespace {

using testing::Each;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

constexpr ButtonState kOff = ButtonState::UnSelected, kGrey = ButtonState::Disable, kOn = ButtonState::Selected;

class CategoryRows : public BottomMenuTest {
protected:
    /// What a tap on a category of row 0 left in row 1.
    struct Opens {
        std::string category;
        std::vector<std::string> row1;
    };

    /// Taps each category on, reads row 1, and taps it off again, which must take row 1 away.
    void ExpectEachOpens(const std::vector<Opens>& table) {
        for (const Opens& entry : table) {
            SCOPED_TRACE(entry.category);
            TapCategory(entry.category);
            EXPECT_THAT(Labels(1), ElementsAreArray(entry.row1));
            EXPECT_EQ(LastRow(), 1);
            TapCategory(entry.category);
            EXPECT_EQ(LastRow(), 0);
        }
    }

    /// Listens to a page's key and keeps the labels that it hears switched on.
    std::vector<std::string>& Hear(std::string_view key) {
        std::vector<std::string>& heard = heard_[std::string(key)];
        EventManager::AddEventListener(EventKey<bool, std::any>{key}, [&heard](const bool& on, const std::any& label) {
            if (const auto* text = std::any_cast<std::string>(&label); text && on) heard.push_back(*text);
        });
        return heard;
    }

private:
    std::map<std::string, std::vector<std::string>> heard_;
};

TEST_F(CategoryRows, EveryCategoryOfTheEmptySelectionOpensItsRowAndClosesIt) {
    ExpectEachOpens({
        {"添加模板", {"搜索", "常用", "已购", "自制"}},
        {"添加角色", {"搜索", "常用", "已购", "自制", "测试人偶"}},
        {"添加道具", {"搜索", "常用", "已购", "自制", "测试道具", "锁定菜单"}},
        {"添加场景", {"搜索", "常用", "已购", "自制", "测试场景"}},
        {"添加面片", {"搜索", "常用", "已购", "自制"}},
        {"摄像机", {"视图功能", "右键", "新建", "摄像机1"}},
        {"灯光", {"灯光模板", "新建", "右键", "环境", "dir_1"}},
        {"全局着色", {"搜索", "常用", "已购", "自制", "测试场景"}},
        {"辅助工具",
         {"视图", "遮罩门", "背景", "3D注解", "辅助控制", "路径", "定位器", "风", "当前事件", "分镜", "锁定菜单"}},
        {"偏好设置", {"视图设置", "控制设置", "新建设置", "常规设置", "项目信息", "其它设置", "调试设置", "动画设置"}},
        {".",
         {"快速保存", "快速读取", "云存档", "测试框", "重置曲线", "临时存档", "只缩自身", "插画存档", "通道拽速",
          "保存限制", "SSAO", "2D合图", "纹理绘制", "AI模板", "保存场景", "阴影地板"}},
        {"额外功能", {"视图功能", "文件导入", "AR功能", "AI功能", "MMD"}},
    });
}

TEST_F(CategoryRows, OnlyTheLibraryTabsThatHaveContentCanBeTapped) {
    Tap("添加角色");
    EXPECT_THAT(States(1), ElementsAre(kGrey, kGrey, kOff, kOff, kOff));
    Tap("全局着色");
    EXPECT_THAT(States(1), ElementsAre(kGrey, kGrey, kOff, kGrey, kGrey));
}

// A tab of a page that is still to come reaches that page's key with its parameter.
TEST_F(CategoryRows, TabsReachThePagesThatAnswerThem) {
    const std::vector<std::string>& diy = Hear(BMDiyInfo::evtKey);
    const std::vector<std::string>& assist = Hear(BottomMenuAssistInfo::evtKey);
    const std::vector<std::string>& extra = Hear(BottomMenuExtraInfo::evtKey);
    const std::vector<std::string>& maker = Hear(BottomMenuSceneMakerInfo::evtKey);
    bool defaultViewBackground = false;
    EventManager::AddEventListener(
        EventKey<bool, std::any>{BMCamFunctionBgInfo::evtKey},
        [&](const bool&, const std::any& forDefault) { defaultViewBackground = std::any_cast<bool>(forDefault); });
    Tap("添加道具");
    Tap("自制");
    Tap("辅助工具");
    Tap("遮罩门");
    Tap("背景");
    Tap("额外功能");
    Tap("文件导入");
    TapCategory(".");
    Tap("快速保存");
    EXPECT_THAT(diy, ElementsAre("prop"));
    EXPECT_THAT(assist, ElementsAre("遮罩门"));
    EXPECT_TRUE(defaultViewBackground);
    EXPECT_THAT(extra, ElementsAre("文件导入"));
    EXPECT_THAT(maker, ElementsAre("快速保存"));
}

TEST_F(CategoryRows, TheSceneToolSwitchesShowTheSettingsAsTheyAre) {
    TapCategory(".");
    EXPECT_THAT((std::vector{StateOf(1, "只缩自身"), StateOf(1, "SSAO"), StateOf(1, "AI模板"), StateOf(1, "阴影地板")}),
                Each(kOff));
    TapCategory(".");
    PreferenceSettingCom::Values().isOnlyScaleSelf = true;
    PreferenceSettingCom::Values().noSaveRootLocalByPose = true;
    World::Com<QualityCom>()->SetSSAO(true);
    World::Com<LightCom>()->SetShadowFloor(true);
    TapCategory(".");
    EXPECT_THAT((std::vector{StateOf(1, "只缩自身"), StateOf(1, "SSAO"), StateOf(1, "AI模板"), StateOf(1, "阴影地板")}),
                Each(kOn));
}

TEST_F(CategoryRows, AFiguresCategoriesOpenItsPresetTabsAndItsObjectRows) {
    Select(AddFigure());
    EXPECT_THAT(Labels(0),
                ElementsAre("动作", "手势", "表情", "动画", "材质", "关系", "位置", ". ", ". ", "变形编辑", ".", "·"));
    EXPECT_THAT(States(0), ElementsAre(kOff, kOff, kOff, kOff, kOff, kOff, kOff, kGrey, kOff, kGrey, kGrey, kGrey));
    ExpectEachOpens({
        {"动作", {"随机", "自带", "已购", "自制", "锁定菜单"}},
        {"手势", {"随机", "自带", "已购", "自制"}},
        {"表情", {"随机", "自带", "已购", "自制"}},
        {"动画", {"随机", "自带", "已购", "自制"}},
        {"材质", {"随机", "自带", "已购", "自制"}},
        {"关系", {"层级", "子父", "约束", "路径", "目标", "接触", "跟随"}},
        {"位置", {"位置", "显示", "对齐", "轴心", "磁力", "限制", "角度限制"}},
    });
    // The enabled filler can be chosen, and opens nothing.
    Tap(". ", 2);
    EXPECT_EQ(LastRow(), 0);
}

// "随机" is greyed for poses and hands, a push button for expressions and a switch for animations and materials.
TEST_F(CategoryRows, TheRandomTabDiffersFromPresetRowToPresetRow) {
    Select(AddFigure());
    const std::pair<const char*, ButtonState> expected[] = {
        {"动作", kGrey}, {"手势", kGrey}, {"表情", ButtonState::Enable}, {"动画", kOff}, {"材质", kOff}};
    for (const auto& [category, random] : expected) {
        TapCategory(category);
        EXPECT_EQ(StateOf(1, "随机"), random) << category;
    }
}

TEST_F(CategoryRows, ARelationTabSendsItsParameterAndTheGreyedOnesSendNothing) {
    const std::vector<std::string>& relations = Hear(BottomMenuRelationInfo::evtKey);
    Select(AddFigure());
    Tap("关系");
    EXPECT_THAT(States(1), ElementsAre(kOff, kOff, kOff, kOff, kOff, kGrey, kGrey));
    EXPECT_EQ(BottomMenuRelationInfo::optIndex(), 1);
    Tap("子父");
    Tap("接触");
    EXPECT_THAT(relations, ElementsAre("父子"));
}

TEST_F(CategoryRows, APropOffersOnlyTheCategoriesThatSuitIt) {
    Select(AddBox());
    EXPECT_EQ(StateOf(0, "动作"), kGrey);
    Tap("关系");
    EXPECT_THAT(Labels(1), ElementsAre("层级", "子父", "约束", "路径", "目标", "吸附", "地形"));
    Tap("动画");
    EXPECT_THAT(Labels(1), ElementsAre("随机", "自带", "已购", "自制"));
    Tap("动画");
    // A click that the router refuses for the type, as another page may post it, opens nothing.
    for (const char* figureOnly : {"动作", "表情", "变形编辑"}) {
        EventManager::Post(UIEvent::MAIN_UI_ON_BOTTOM_BUTTON_CLICK, true, std::any(std::string(figureOnly)));
        EXPECT_EQ(LastRow(), 0) << figureOnly;
    }
    EXPECT_THAT(QueuedMethods(), testing::Not(testing::Contains("DiyActorOperation")));
}

TEST_F(CategoryRows, ASelectedCameraShowsTheListWithItselfChosenAndItsRelationsInRowThree) {
    Select(2);
    EXPECT_THAT(Labels(1), ElementsAre("视图功能", "右键", "新建", "摄像机1"));
    EXPECT_EQ(StateOf(1, "摄像机1"), kOn);
    ASSERT_TRUE(KuvoLab::BMCameraInfo::curCameraNode());
    EXPECT_EQ(KuvoLab::BMCameraInfo::curCameraNode()->index, 2);

    EventManager::Post(UIEvent::MAIN_UI_ON_BOTTOM_BUTTON_CLICK, true, std::any(std::string("关系")));
    EXPECT_EQ(LastMessage(), "点击底部菜单：关系");
    EXPECT_THAT(Labels(3), ElementsAre("约束", "路径", "目标", "吸附"));
    EXPECT_EQ(BottomMenuRelationInfo::optIndex(), 3);
    EXPECT_EQ(KuvoLab::BottomMenuInfo::curSelectObjType(), ObjType::Camera);
    EventManager::Post(UIEvent::MAIN_UI_ON_BOTTOM_BUTTON_CLICK, true, std::any(std::string("位置")));
    EXPECT_THAT(Labels(3), ElementsAre("位置", "显示", "对齐", "轴心", "磁力", "限制", "角度限制"));
    EXPECT_EQ(BottomMenuPositionInfo::optIndex(), 3);
    EventManager::Post(UIEvent::MAIN_UI_ON_BOTTOM_BUTTON_CLICK, false, std::any(std::string("位置")));
    EXPECT_EQ(LastRow(), 2);  // The camera's own category row stays.
}

// From nothing selected: the camera list, a camera chosen in it, and that camera's relations, all by taps.
TEST_F(CategoryRows, ACameraChosenFromTheListOpensItsRelations) {
    Tap("摄像机");
    EXPECT_THAT(Labels(1), ElementsAre("视图功能", "右键", "新建", "摄像机1"));
    Tap("摄像机1");
    RunFrames(2);
    ASSERT_TRUE(KuvoLab::BMCameraInfo::curCameraNode());
    EXPECT_EQ(KuvoLab::BMCameraInfo::curCameraNode()->index, 2);
    ASSERT_TRUE(Button(2, "关系"));
    Tap("关系", static_cast<int>(Matches("关系").size()));
    EXPECT_EQ(LastMessage(), "点击底部菜单：关系");
    EXPECT_THAT(Labels(3), ElementsAre("约束", "路径", "目标", "吸附"));
    EXPECT_EQ(BottomMenuRelationInfo::optIndex(), 3);
}

TEST_F(CategoryRows, TheCameraListOffersEveryCameraButTheFreeViewAndMarksOnlyTheSelectedOne) {
    Queue(pb::CreateCamera{});
    RunUntil([] { return Ring::Get().Collect<ArchiveCamera>().size() == 3; }, "the new camera");
    const int second = Ring::Get().Collect<ArchiveCamera>().back()->index;
    Select(second);
    EXPECT_THAT(Labels(1), ElementsAre("视图功能", "右键", "新建", "摄像机1", "摄像机2"));
    EXPECT_THAT(States(1), ElementsAre(kOff, kOff, kOff, kOff, kOn));
    ASSERT_TRUE(KuvoLab::BMCameraInfo::curCameraNode());
    EXPECT_EQ(KuvoLab::BMCameraInfo::curCameraNode()->index, second);
}

TEST_F(CategoryRows, TheLightListMarksTheSelectedLightAndMakesItTheLightPagesOwn) {
    Tap("灯光");
    EXPECT_THAT(States(1), ElementsAre(kGrey, kOff, kOff, kOff, kOff));
    EXPECT_FALSE(KuvoLab::BMLightInfo::lightNode());

    Select(3);
    EXPECT_EQ(StateOf(1, "dir_1"), kOn);
    ASSERT_TRUE(KuvoLab::BMLightInfo::lightNode());
    EXPECT_EQ(KuvoLab::BMLightInfo::lightNode()->index, 3);
}

// The modes of the editor change the row that the coordinator shows again.
TEST_F(CategoryRows, TheEditingModesChangeTheCategoryRow) {
    const auto showAgain = [this] {
        EventManager::Post(UIEvent::MAIN_UI_UPDATE_BOTTOM_SHOW);
        RunFrames(1);
    };
    World::Com<PrefabCom>()->isEditing = true;
    showAgain();
    const std::vector<ButtonState> states = States(0);
    for (size_t i = 0; i < states.size(); ++i) {
        const bool masked = std::ranges::find(Manager()->pages->bottomMenu.editMaskBtns, Labels(0)[i]) !=
                            Manager()->pages->bottomMenu.editMaskBtns.end();
        EXPECT_EQ(states[i] == kGrey, masked) << Labels(0)[i];
    }
    World::Com<PrefabCom>()->isEditing = false;

    World::Com<EditModeCom>()->isEditActor = true;
    showAgain();
    EXPECT_THAT(Labels(0), ElementsAre("身体", "脸部", "皮肤", "发型", "服装", "姿势"));
    World::Com<EditModeCom>()->isEditActor = false;

    World::Com<AppreciationModeCom>()->isAppreciationPreMode = true;
    EXPECT_THAT(Manager()->pages->bottomMenu.GetInfo(ObjType::None), IsEmpty());
    World::Com<AppreciationModeCom>()->isAppreciationPreMode = false;
    EXPECT_THAT(Manager()->pages->bottomMenu.GetInfo(ObjType::Constraint), IsEmpty());
}

TEST_F(CategoryRows, EditingASelfMadeItemGoesToTheSelectedObject) {
    const auto click = [](const char* label) {
        EventManager::Post(UIEvent::MAIN_UI_ON_BOTTOM_BUTTON_CLICK, true, std::any(std::string(label)));
    };
    click("自制编辑");
    EXPECT_THAT(QueuedMethods(), testing::Not(testing::Contains("PrefabOperation")));
    const int box = AddBox();
    Select(box);
    click("自制编辑");
    const auto request = LastQueued<pb::PrefabOperation>();
    EXPECT_EQ(request.opertype(), pb::PrefabOperation::BeginEdit);
    EXPECT_EQ(request.index(), box);

    // A figure that belongs to no self-made item has no body to edit again.
    Select(AddFigure());
    EXPECT_EQ(StateOf(0, "变形编辑"), kGrey);
    click("变形编辑");
    EXPECT_THAT(QueuedMethods(), testing::Not(testing::Contains("DiyActorOperation")));
}

// From each kind of selection, every category of its row is tapped where it shows: one that can be chosen opens a
// row beneath and closes it again, a greyed one opens nothing and sends nothing. The push buttons ("自制编辑",
// "变形编辑") and the enabled filler open no row by design, and are checked on their own.
TEST_F(CategoryRows, EveryCategoryOfEachSelectionOpensItsRowOrIsGreyed) {
    const auto tapEach = [this](const std::string& kind, const std::set<std::string>& others = {}) {
        SCOPED_TRACE(kind);
        const int row = LastRow();
        ASSERT_GE(row, 0);
        const std::vector<Ref<CommonButton>> categories = Buttons(row);
        ASSERT_FALSE(categories.empty());
        for (const Ref<CommonButton>& category : categories) {
            const std::string label = category->GetName();
            SCOPED_TRACE(label);
            const Vec2 centre = category->GetComponent<RectTransform>()->WorldRect().Center();
            const auto tap = [this, centre] {
                KuvoLab::UiProbe::FeedTap(centre);
                RunFrames(3);
            };
            if (category->CurrentState() == kGrey) {
                queued.clear();
                tap();
                EXPECT_EQ(LastRow(), row);
                EXPECT_THAT(QueuedMethods(), IsEmpty());
                continue;
            }
            if (label == "自制编辑" || label == "变形编辑" || label == ". " || others.contains(label)) continue;
            tap();
            EXPECT_GT(LastRow(), row) << "opens nothing";
            tap();
            EXPECT_EQ(LastRow(), row) << "does not close";
        }
    };
    tapEach("nothing");
    const int figure = AddFigure();
    const int box = AddBox();
    const int quad = AddFromLibrary<ArchiveQuad>("quad/base/quad_1_1");
    const int scene = Add<ArchiveScene, pb::AddScene>("bg/bg_room");
    for (const auto& [kind, index] : std::initializer_list<std::pair<const char*, int>>{
             {"figure", figure}, {"prop", box}, {"quad", quad}, {"scene", scene}, {"light", 3}}) {
        Select(index);
        tapEach(kind);
    }
    // A camera's own animation and filler tabs answer to the camera pages, and are checked with them.
    Select(2);
    tapEach("camera", {"动画", "."});
}

// A customisable body inside a self-made item can have its body edited again, from the file of its item.
TEST_F(CategoryRows, TheBodyOfACustomisableFigureInASelfMadeItemCanBeEditedAgain) {
    Select(Add<ArchiveActor, pb::AddActor>("ch/ch_vriod_001"));
    EXPECT_EQ(StateOf(0, "变形编辑"), kGrey) << "a body that belongs to no self-made item";
    const std::string file = (dataFolder / "body.bytes").string();
    Send<pb::SaveKuvoPose>(fmt::format(R"({{"operTarget": "Actor", "path": "{}"}})", file).c_str());
    ASSERT_EQ(Await<pb::SaveKuvoPoseDone>().errcode(), 0);

    Deselect();
    Send<pb::LoadKuvoPose>(fmt::format(R"({{"operTarget": "Actor", "path": "{}", "id": "mine"}})", file).c_str());
    Await<pb::LoadKuvoPose>();
    RunFrames(2);
    const Ref<ArchivePrefab> item = Ring::Get().Collect<ArchivePrefab>().back();
    const Ref<ArchiveActor> body = item->GetComponentInChildren<ArchiveActor>();
    ASSERT_TRUE(body);
    Select(body->index);
    ASSERT_EQ(StateOf(0, "变形编辑"), kOff);
    Tap("变形编辑");
    const auto request = LastQueued<pb::DiyActorOperation>();
    EXPECT_EQ(request.opertype(), pb::DiyActorOperation::ReEdit);
    EXPECT_EQ(request.operstr(), item->filePath);
}

}  // namespace
}  // namespace Kuvo3
