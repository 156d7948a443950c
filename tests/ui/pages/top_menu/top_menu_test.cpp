// The top menu on a phone: row 0 of each kind of selection, and the deeper rows that its buttons open, driven by taps.

#include <gmock/gmock.h>

#include "actor/editing/edit_mode_com.h"
#include "animation/appreciation/appreciation_mode_com.h"
#include "animation/keys/anim_com.h"
#include "common/tools/platform_tools.h"
#include "common/vocabulary/enum_names.h"
#include "core/events/event_manager.h"
#include "core/events/main_event.h"
#include "core/events/model_event.h"
#include "core/world/ring.h"
#include "messages/Operation.pb.h"
#include "messages/Resources.pb.h"
#include "platform/assets/resources.h"
#include "platform/io/files.h"
#include "render/painting/painting_com.h"
#include "scene/actors/archive_actor.h"
#include "scene/archive/archive_com.h"
#include "scene/cameras/archive_camera.h"
#include "scene/library/lab_assets_tools.h"
#include "scene/lights/archive_light.h"
#include "scene/prefabs/prefab_com.h"
#include "scene/props/archive_prop.h"
#include "ui/coordinator/coordinator_test.h"
#include "ui/coordinator/menu_pages.h"
#include "ui/editor_keys.h"
#include "ui/panels/artwork/kuvo_lab_archive_com.h"
#include "ui/views/menu_bar/new_kuvo_lab_view.h"
#include "ui/widgets/buttons/base_button_combine.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/rows/button_group.h"
#include "viewport/input/input_com.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/selected_target.h"
#include "viewport/shortcuts/editor_panels.h"

namespace Kuvo3 {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;
using testing::Not;

class TopMenu : public CoordinatorTest {
protected:
    static KuvoLab::MenuPages& Pages() { return *Manager()->pages; }
    static Ref<ButtonGroup> Row(bool top, int row) {
        return top ? Manager()->_labView->TopRow(row) : Manager()->_labView->BottomRow(row);
    }
    /// The whole labels of a row, left to right; empty for a row that is not there.
    static std::vector<std::string> Labels(int row, bool top = true) {
        std::vector<std::string> labels;
        const Ref<ButtonGroup> group = Row(top, row);
        if (!group || !group->buttonList) return labels;
        for (const Ref<CommonButton>& button : *group->buttonList) labels.push_back(button->GetName());
        return labels;
    }
    static ButtonState StateOf(int row, std::string_view label, bool top = true) {
        for (const Ref<CommonButton>& button : *Row(top, row)->buttonList) {
            if (button->GetName() == label) return button->CurrentState();
        }
        throw std::runtime_error(fmt::format("no button {} in row {}", label, row));
    }

    /// Adds the library item of that kind and id, and waits for its entity.
    template <class Archive, class Request>
    Ref<Archive> Add(const std::string& kind, const std::string& id) {
        Request request;
        request.set_id(id);
        request.set_path((Resources::InstallFolder() / "library" / kind / (id + ".kvb")).string());
        const size_t before = SceneObject::FindAll<Archive>().size();
        Queue(request);
        RunUntil([before] { return SceneObject::FindAll<Archive>().size() > before; }, id);
        RunFrames(2);
        return SceneObject::FindAll<Archive>().back();
    }
    Ref<ArchiveProp> AddProp(const std::string& id = "pro_box") { return Add<ArchiveProp, pb::AddProp>("pro", id); }

    /// Selects the object as the host's outliner does, and waits for its rows.
    void Select(const ArchiveBase& object) {
        pb::SelectObject select;
        select.set_object(object.index);
        Queue(select);
        RunUntil(
            [&object] {
                const Ref<GoEntity> selected = Ring::Get().GetGoEntity<SelectedTarget>();
                return selected && selected->id == object.index;
            },
            "the selection");
        RunFrames(2);
    }

    /// The events of those keys posted since `posted` was last cleared, in order.
    std::vector<std::string> PostedOf(const std::vector<std::string_view>& keys) const {
        std::vector<std::string> found;
        for (const std::string& event : posted) {
            if (std::ranges::find(keys, event) != keys.end()) found.push_back(event);
        }
        return found;
    }

    void Undo() {
        Queue(Msg<pb::OperHistory>(R"({"operType": "Last"})"));
        RunFrames(2);
    }
};

TEST_F(TopMenu, RowZeroFollowsTheTableOfEachKind) {
    KuvoLab::TopMenuInfo& menu = Pages().topMenu;
    EXPECT_THAT(menu.GetInfo(ObjType::Constraint), IsEmpty());
    EXPECT_THAT(menu.GetInfo(ObjType::Point3D), IsEmpty());

    const std::vector<ButtonParams> wind = menu.GetInfo(ObjType::Wind);
    ASSERT_EQ(wind.size(), 10u);
    for (const ButtonParams& spacer : wind) {
        EXPECT_EQ(spacer.name, ".");
        EXPECT_EQ(spacer.beginState, ButtonState::Disable);
    }

    std::vector<ButtonParams> scene = menu.GetInfo(ObjType::Scene);
    EXPECT_EQ(std::ranges::count(scene, std::string("保存自制"), &ButtonParams::name), 2);
    for (const ButtonParams& button : scene) {
        EXPECT_EQ(button.newEvent, UIEvent::MAIN_UI_ON_TOP_BUTTON_CLICK.text);
        EXPECT_EQ(std::any_cast<std::string>(button.eventParms), button.name);
    }
    // What a caller does to its copy stays in its copy.
    scene[0].name = "changed";
    EXPECT_EQ(menu.GetInfo(ObjType::Scene)[0].name, "替换场景");
}

// Editing a figure, editing a template and previewing an appreciation take row 0 over, in that order of precedence.
TEST_F(TopMenu, RowZeroGivesWayToTheEditingModes) {
    KuvoLab::TopMenuInfo& menu = Pages().topMenu;
    EditModeCom& editMode = *World::Com<EditModeCom>();
    PrefabCom& prefabs = *World::Com<PrefabCom>();
    AppreciationModeCom& appreciation = *World::Com<AppreciationModeCom>();

    editMode.isEditActor = true;
    prefabs.isEditing = true;
    for (const ObjType type : {ObjType::None, ObjType::Actor, ObjType::Light, ObjType::Wind}) {
        const std::vector<ButtonParams> row = menu.GetInfo(type);
        ASSERT_EQ(row.size(), 1u) << EnumName(type);
        EXPECT_EQ(row[0].name, "退出编辑");
        EXPECT_EQ(row[0].type, ButtonType::ExtendToggle);
        EXPECT_EQ(row[0].beginState, ButtonState::UnSelected);
        EXPECT_EQ(row[0].newEvent, "MAIN_UI_BOTTOM_EVENT_EditModeInfo_topKey");
        EXPECT_EQ(std::any_cast<std::string>(row[0].eventParms), "退出编辑");
    }
    EXPECT_THAT(menu.GetInfo(ObjType::Constraint), IsEmpty());
    editMode.isEditActor = false;

    // A template is edited: with nothing selected only its exit, which leaves the tool, can be used.
    for (const ButtonParams& button : menu.GetInfo(ObjType::None)) {
        if (button.name == "退出编辑") {
            EXPECT_EQ(button.beginState, ButtonState::Enable);
            EXPECT_EQ(std::any_cast<std::string>(button.eventParms), "退出工具");
        } else {
            EXPECT_EQ(button.beginState, ButtonState::Disable) << button.name;
        }
    }
    EXPECT_TRUE(menu.IsEditingMode);
    // The edited template, selected, is saved and not deleted; any other object the other way round.
    const Ref<ArchiveProp> prop = AddProp();
    Select(*prop);
    const auto stateOf = [&](std::string_view label) {
        const std::vector<ButtonParams> row = menu.GetInfo(ObjType::Prop);
        const auto found = std::ranges::find(row, std::string(label), &ButtonParams::name);
        return found == row.end() ? ButtonState::None : found->beginState;
    };
    prefabs.SetEditingIndex(prop->index);
    EXPECT_EQ(stateOf("保存道具"), ButtonState::Enable);
    EXPECT_EQ(stateOf("删除"), ButtonState::Disable);
    prefabs.SetEditingIndex(prop->index + 100);
    EXPECT_EQ(stateOf("保存道具"), ButtonState::Disable);
    EXPECT_EQ(stateOf("删除"), ButtonState::Enable);
    const std::vector<ButtonParams> row = menu.GetInfo(ObjType::Prop);
    EXPECT_EQ(
        std::any_cast<std::string>(std::ranges::find(row, std::string("保存道具"), &ButtonParams::name)->eventParms),
        "保存");
    prefabs.isEditing = false;
    EXPECT_EQ(stateOf("保存道具"), ButtonState::None);

    appreciation.isAppreciationPreMode = true;
    EXPECT_THAT(menu.GetInfo(ObjType::None), IsEmpty());
    appreciation.isAppreciationPreMode = false;
    EXPECT_FALSE(menu.GetInfo(ObjType::None).empty());
}

// A figure's lock is one command, and the panels read it back once it has run, never in the frame of the tap.
TEST_F(TopMenu, LockingAFigureRefreshesTheRowsAfterTheCommandHasRun) {
    const Ref<ArchiveActor> figure = Add<ArchiveActor, pb::AddActor>("ch", "ch_mannequin");
    Select(*figure);
    EXPECT_EQ(Labels(0).front(), "替换角色");

    const std::vector<std::string_view> refreshes{UIEvent::OVER_VIEW_UPDATE_SELECT.text,
                                                  UIEvent::MAIN_UI_ON_UPDATE_BOTTOM_LOCK_STATE.text};
    posted.clear();
    KuvoLab::UiProbe::FeedTap(KuvoLab::UiProbe::Locate("解锁/锁定"));
    RunFrames(1);
    EXPECT_THAT(PostedOf(refreshes), IsEmpty());
    RunSeconds(0.1);
    EXPECT_THAT(PostedOf(refreshes), ElementsAreArray(refreshes));

    const auto lock = LastQueued<pb::EditCurSelectNodes>();
    EXPECT_EQ(lock.opertype(), pb::EditCurSelectNodes::SetLock);
    EXPECT_TRUE(lock.optbool());
    EXPECT_TRUE(figure->tranInfo->islock());
    EXPECT_THAT(Matches("锁定"), ElementsAre("解锁/锁定"));
    EXPECT_EQ(StateOf(0, "解锁/锁定"), ButtonState::Selected);
}

// The template buttons that name an object act on the first one selected, and do nothing without a selection; those
// of the template being edited name none.
TEST_F(TopMenu, TheTemplateButtonsActOnTheFirstSelectedObject) {
    using Operation = pb::PrefabOperation;
    const struct {
        const char* label;
        std::vector<Operation::OperType> sent;
        bool ofSelection;
    } rows[] = {{"保存", {Operation::Save}, true},
                {"拆解引用", {Operation::Unpack}, true},
                {"编辑引用", {Operation::BeginEdit}, true},
                {"保存编辑", {Operation::Save, Operation::EndEdit}, false},
                {"取消编辑", {Operation::EndEdit}, false}};
    // What the button queued, as operation and index.
    const auto press = [this](const char* label) {
        queued.clear();
        EventManager::Post(UIEvent::MAIN_UI_ON_TOP_BUTTON_CLICK, true, std::any(std::string(label)));
        std::vector<std::pair<Operation::OperType, int>> sent;
        for (const pb::Command& command : queued) {
            if (command.main() != pb::Command::PrefabOperation) continue;
            const auto operation = Unpack<Operation>(command.details());
            sent.emplace_back(operation.opertype(), operation.index());
        }
        return sent;
    };
    for (const auto& row : rows) {
        std::vector<std::pair<Operation::OperType, int>> expected;
        if (!row.ofSelection) {
            for (const Operation::OperType type : row.sent) expected.emplace_back(type, 0);
        }
        EXPECT_EQ(press(row.label), expected) << row.label << " with nothing selected";
    }
    const Ref<ArchiveProp> prop = AddProp();
    Select(*prop);
    for (const auto& row : rows) {
        std::vector<std::pair<Operation::OperType, int>> expected;
        for (const Operation::OperType type : row.sent) expected.emplace_back(type, row.ofSelection ? prop->index : 0);
        EXPECT_EQ(press(row.label), expected) << row.label;
    }
}

TEST_F(TopMenu, ALightsSwitchShowsWhetherItShinesAndTurnsItOff) {
    Queue(Msg<pb::CreateLight>(R"({"lType": "Point"})"));
    RunUntil([] { return !SceneObject::FindAll<ArchiveLight>().empty(); }, "the light");
    const Ref<ArchiveLight> light = SceneObject::FindAll<ArchiveLight>().back();
    Select(*light);
    ASSERT_EQ(StateOf(0, "激活开关"), ButtonState::Selected);

    std::vector<ButtonState> bottomSwitch;
    EventManager::AddEventListener(UIEvent::MAIN_UI_REFRESH_BUTTON_BOTTOM,
                                   [&](const int& row, const std::string& label, const ButtonParams& params) {
                                       if (row == 3 && label == "开关") bottomSwitch.push_back(params.beginState);
                                   });
    Tap("激活开关");
    EXPECT_FALSE(LastQueued<pb::EditLightNode>().node().active());
    EXPECT_THAT(bottomSwitch, ElementsAre(ButtonState::UnSelected));
    RunFrames(2);
    EXPECT_FALSE(light->curNode().active());
}

TEST_F(TopMenu, ALightIsReplacedByTheKindChosen) {
    Queue(Msg<pb::CreateLight>(R"({"lType": "Point"})"));
    RunUntil([] { return !SceneObject::FindAll<ArchiveLight>().empty(); }, "the light");
    Select(*SceneObject::FindAll<ArchiveLight>().back());

    Tap("替换灯光");
    EXPECT_THAT(Labels(1, false), ElementsAre("平行光", "聚光", "点光"));
    received.clear();
    Tap("聚光");
    const auto replace = LastQueued<pb::ReplaceObject>();
    EXPECT_EQ(replace.opertype(), pb::ReplaceObject::ReplaceLight);
    EXPECT_EQ(replace.id(), "Spot");
    EXPECT_EQ(replace.path(), "");
    const auto reply = Unpack<pb::ReplaceObject>(Await(pb::Command::ReplaceObject).details());
    EXPECT_EQ(reply.opertype(), pb::ReplaceObject::ReplaceFinish);
    EXPECT_EQ(reply.id(), "Spot");
}

TEST_F(TopMenu, AFiguresPoseIsCopiedByPartAndPasted) {
    Select(*Add<ArchiveActor, pb::AddActor>("ch", "ch_mannequin"));
    Tap("复制");
    EXPECT_THAT(Labels(2), ElementsAre("复制自己", "角色动画", "躯干动画", "手势动画", "表情动画", "复制动作",
                                       "复制表情", "复制属性"));
    Tap("复制动作");
    EXPECT_THAT(Labels(3), ElementsAre("全身", "双手", "左手", "左手掌", "右手", "右手掌"));
    Tap("左手掌");
    EXPECT_EQ(LastQueued<pb::CopyObject>().opertype(), pb::CopyObject::CopyPoseInLeftPalm);
    EXPECT_FALSE(LastQueued<pb::CopyObject>().assetmark().empty());
    Tap("粘贴");
    EXPECT_EQ(LastQueued<pb::CopyObject>().opertype(), pb::CopyObject::Paste);

    // The pose toggle closes its own row only; the face toggle copies whichever way it switches.
    Tap("复制动作");
    EXPECT_THAT(Labels(3), IsEmpty());
    EXPECT_EQ(Labels(2).size(), 8u);
    queued.clear();
    Tap("复制表情");
    Tap("复制表情");
    EXPECT_THAT(QueuedMethods(), ElementsAre("CopyObject", "CopyObject"));
    EXPECT_EQ(LastQueued<pb::CopyObject>().opertype(), pb::CopyObject::CopyPoseInFace);
}

TEST_F(TopMenu, OtherKindsCopyThemselvesTheirAnimationOrTheirPlace) {
    Select(*AddProp());
    Tap("复制");
    EXPECT_THAT(Labels(2), ElementsAre("复制自己", "复制动画", "复制属性"));
    Tap("删除");
    EXPECT_THAT(Labels(2), ElementsAre("删除自己", "删除动画"));
}

// A copy takes the selection over, and the top row shows it as it is: the visibility button lit for the visible copy,
// and the copy toggle off again, so that each further copy opens the copy row with one tap.
TEST_F(TopMenu, EachCopyTakesTheSelectionWithARowThatShowsIt) {
    Select(*AddProp("pro_chair"));
    ASSERT_EQ(StateOf(0, "隐藏/显示"), ButtonState::Selected);
    for (int copy = 1; copy <= 3; ++copy) {
        SCOPED_TRACE(copy);
        const size_t before = SceneObject::FindAll<ArchiveProp>().size();
        Tap("复制");
        ASSERT_THAT(Labels(2), ElementsAre("复制自己", "复制动画", "复制属性"));
        Tap("复制自己");
        RunUntil([before] { return SceneObject::FindAll<ArchiveProp>().size() > before; }, "the copy");
        RunFrames(3);
        const Ref<GoEntity> selected = Ring::Get().GetGoEntity<SelectedTarget>();
        ASSERT_TRUE(selected);
        EXPECT_EQ(selected->id, SceneObject::FindAll<ArchiveProp>().back()->index);
        EXPECT_EQ(StateOf(0, "隐藏/显示"), ButtonState::Selected);
        EXPECT_NE(StateOf(0, "复制"), ButtonState::Selected);
        EXPECT_THAT(Labels(2), IsEmpty());
        // Nor does the bottom row offer a template's editing to the copy, which is none.
        EXPECT_THAT(Labels(0, false), Not(Contains("自制编辑")));
    }
    // The first tap on the lit button hides the copy.
    queued.clear();
    Tap("隐藏/显示");
    const auto hide = LastQueued<pb::EditCurSelectNodes>();
    EXPECT_EQ(hide.opertype(), pb::EditCurSelectNodes::SetActive);
    EXPECT_FALSE(hide.optbool());
    RunFrames(2);
    EXPECT_FALSE(SceneObject::FindAll<ArchiveProp>(Inactive::Include).back()->tranInfo->active());
}

// Deleting animation takes the keys of the selected props only, and one undo gives them all back.
TEST_F(TopMenu, DeletingAnimationClearsOnlyTheSelectionAndIsUndoneInOneStep) {
    const Ref<ArchiveProp> kept = AddProp("pro_box");
    const Ref<ArchiveProp> first = AddProp("pro_chair");
    const Ref<ArchiveProp> second = AddProp("pro_box");
    const auto keyAll = [this](const ArchiveBase& prop) {
        pb::AnimationKeyOperation key;
        key.set_index(prop.index);
        key.set_type(pb::AnimationKeyOperation::Add);
        Queue(key);
        RunFrames(2);
    };
    const auto keys = [](const ArchiveBase& prop) {
        const Ref<AnimCom> animation = prop.GetObject().GetComponent<AnimCom>();
        return animation ? animation->animationLayers.at(0).node_dict.size() : 0u;
    };
    for (const Ref<ArchiveProp>& prop : {kept, first, second}) keyAll(*prop);
    const size_t keptBefore = keys(*kept), firstBefore = keys(*first), secondBefore = keys(*second);
    ASSERT_GT(keptBefore, 0u);
    ASSERT_GT(firstBefore, 0u);
    ASSERT_GT(secondBefore, 0u);

    // The chair and the second box are selected together.
    Select(*first);
    Queue(Msg<pb::SetSelectionMode>(R"({"mode": "Multi"})"));
    RunFrames(2);
    World::Com<InputCom>()->SelectTargetObject(second->GetComponent<GoEntity>(), true, true, true);
    RunFrames(3);
    ASSERT_EQ(World::Com<ObjSelectCom>()->selectTranList.size(), 2u);
    Tap("删除");
    Tap("删除动画");
    RunFrames(2);
    EXPECT_EQ(keys(*first), 0u);
    EXPECT_EQ(keys(*second), 0u);
    EXPECT_EQ(keys(*kept), keptBefore);

    Undo();
    EXPECT_EQ(keys(*first), firstBefore);
    EXPECT_EQ(keys(*second), secondBefore);
    EXPECT_EQ(keys(*kept), keptBefore);
}

// A prop whose keys were all deleted has nothing to lose: deleting its animation leaves the next undo to what was done
// before.
TEST_F(TopMenu, DeletingTheAnimationOfAPropWithoutKeysTakesNoUndoStep) {
    const Ref<ArchiveProp> prop = AddProp("pro_box");
    Queue(Msg<pb::AnimationKeyOperation>(fmt::format(R"({{"index": {}, "type": "Add"}})", prop->index)));
    Queue(Msg<pb::AnimationKeyOperation>(
        fmt::format(R"({{"index": {}, "type": "Delete", "beginFrame": 0, "endFrame": 0}})", prop->index)));
    RunFrames(2);
    ASSERT_TRUE(prop->GetObject().GetComponent<AnimCom>());
    Select(*prop);
    Queue(Msg<pb::EditChannelBoxNode>(
        fmt::format(R"({{"operType": "SetCurValue", "optIndex": {}, "cAxis": "MoveX", "optValue": 2}})", prop->index)));
    RunFrames(2);
    ASSERT_FLOAT_EQ(prop->GetTransform().Position().x, 2);
    Tap("删除");
    Tap("删除动画");
    RunFrames(2);
    Undo();
    EXPECT_FLOAT_EQ(prop->GetTransform().Position().x, 0);
}

// The door has two clips of its own; its row works on it from the moment it shows.
TEST_F(TopMenu, APropsOwnAnimationIsPlayedScrubbedAndSwitched) {
    AddProp("pro_box");
    const Ref<ArchiveProp> door = AddProp("pro_door");
    Select(*door);
    Tap("道具动画");
    const Ref<ButtonGroup> row = Row(true, 1);
    ASSERT_TRUE(row && row->combinesList);
    EXPECT_EQ(row->combinesList->size(), 2u);
    // The clip and the progress under their title, then the three buttons: two widgets of the same width.
    for (const Ref<BaseButtonCombine>& combine : *row->combinesList) EXPECT_NEAR(combine->GetWidth(), 266.418f, 0.01f);
    EXPECT_NEAR(row->content->SizeDelta().x, 565.443f, 0.01f);
    EXPECT_NEAR(row->content->SizeDelta().y, 81.56f, 0.01f);

    // Scrubbing before any other button of the row has been tapped.
    Pages().topMenuPropAnimationInfo.index = 0;
    EventManager::Post(EventKey<int, std::any>{KuvoLab::TopMenuPropAnimationInfo::valueKey}, 37,
                       std::any(std::string("播放进度")));
    auto scrub = LastQueued<pb::PropAnimationOperation>();
    EXPECT_EQ(scrub.opertpye(), pb::PropAnimationOperation::SetProgress);
    EXPECT_EQ(scrub.index(), door->index);
    EXPECT_FLOAT_EQ(scrub.progress(), 0.37f);

    Tap("暂停/播放");
    auto play = LastQueued<pb::PropAnimationOperation>();
    EXPECT_EQ(play.opertpye(), pb::PropAnimationOperation::SetPlaying);
    EXPECT_EQ(play.index(), door->index);
    EXPECT_TRUE(play.isplaying());

    // The clip button shows the current clip and opens the list of all of them.
    Tap("Open");
    EXPECT_THAT(Labels(2), ElementsAre("Open", "Close"));
    EXPECT_EQ(StateOf(2, "Open"), ButtonState::Selected);
    Tap("Close");
    auto clip = LastQueued<pb::PropAnimationOperation>();
    EXPECT_EQ(clip.opertpye(), pb::PropAnimationOperation::SetClip);
    EXPECT_EQ(clip.index(), door->index);
    EXPECT_EQ(clip.curclip(), "Close");
}

TEST_F(TopMenu, ClipAndAssetNamesAreShortenedByCharacters) {
    EXPECT_EQ(KuvoLab::LastCharacters("门打开的动画片段一二三四五六七八", 8), "一二三四五六七八");
    EXPECT_EQ(KuvoLab::LastCharacters("Open", 8), "Open");
    EXPECT_EQ(KuvoLab::TopReplaceInfo::ShortAssetName("一二三四五六七八九十一二"), "一二三四五六七八九十一二");
    EXPECT_EQ(KuvoLab::TopReplaceInfo::ShortAssetName("一二三四五六七八九十一二三"), "...六七八九十一二三");
}

}  // namespace
}  // namespace Kuvo3

namespace Kuvo3 {
namespace {

/// Stands in for the test harness, and remembers the page size that the next painting is to open with.
class PageHarness final : public TestHarness {
public:
    std::vector<std::pair<int, int>> pages;
    void SetOpenPaintingMsgByRestart(int width, int height) override { pages.emplace_back(width, height); }
    void SaveKuvoScene() override {}
    void LoadKuvoScene() override {}
    void LoadNewScene() override {}
    void ResetHairBone() override {}
    void ResetPlayTime() override {}
    void AfterWaitForOrientation() override {}
    void SetShowDebugPannel(bool) override {}
    bool ShowDebugPannel() const override { return false; }
    std::vector<std::string> Get2DTestFileList(pb::OpenPainting::PaintingType) override { return {}; }
    void Set2DTestFile(pb::OpenPainting::PaintingType, const std::string&) override {}
};

class NewWorkMenu : public TopMenu {
protected:
    NewWorkMenu() {
        // A new work loads a new scene; the stand-in outlasts it, as the real harness does.
        const Ref<SceneObject> holder = SceneObject::Create("harness");
        holder->KeepAcrossSceneLoads();
        harness = holder->AddComponent<PageHarness>();
    }
    Ref<PageHarness> harness;
};

TEST_F(NewWorkMenu, APagePresetStartsAnIllustrationInEitherOrientation) {
    ASSERT_EQ(FindEditorPanel<TestHarness>(), Ref<TestHarness>(harness));
    Tap("新建重启");
    Tap("3D插画");
    EXPECT_THAT(Labels(2), ElementsAre("横屏", "设备尺寸", "正方形", "1080p", "4K", "A4", "B4", "明信片", "海报"));
    EXPECT_EQ(Labels(3).front(), "竖屏");
    EXPECT_EQ(StateOf(1, "3D漫画"), ButtonState::Disable);

    posted.clear();
    Tap("4K", 1);
    EXPECT_THAT(harness->pages, ElementsAre(std::pair{4090, 2160}));
    EXPECT_TRUE(Heard(MainEvent::SCENE_RESET.text));
    EXPECT_THAT(Labels(1), IsEmpty());
    EXPECT_THAT(Labels(1, false), IsEmpty());
    EXPECT_EQ(StateOf(0, "新建重启"), ButtonState::UnSelected);

    Tap("新建重启");
    Tap("3D插画");
    Tap("4K", 2);
    Tap("新建重启");
    Tap("3D插画");
    Tap("正方形", 1);
    EXPECT_THAT(harness->pages, ElementsAre(std::pair{4090, 2160}, std::pair{2160, 4090}, std::pair{2048, 2048}));
}

TEST_F(NewWorkMenu, ANewWorkClearsTheSelectionAndAHeaderStartsNothing) {
    Select(*AddProp());
    KuvoLab::TopMenuRestartInfo& page = Pages().topMenuRestartInfo;
    EXPECT_EQ(page.portraitSizeDic.at("设备尺寸"), std::pair(1080, 2340));
    posted.clear();
    page.OnRestart("3D插画", "竖屏", "0");
    EXPECT_FALSE(Heard(MainEvent::SCENE_RESET.text));
    EXPECT_TRUE(Ring::Get().GetGoEntity<SelectedTarget>());
    page.OnRestart("3D插画", "横屏", "设备尺寸");
    // The prop is unsaved: the work, and its selection, stay until the question is answered.
    EXPECT_TRUE(Ring::Get().GetGoEntity<SelectedTarget>());
    Tap("不保存");
    EXPECT_FALSE(Ring::Get().GetGoEntity<SelectedTarget>());
    EXPECT_THAT(harness->pages, ElementsAre(std::pair{2340, 1080}));
}

TEST_F(NewWorkMenu, NewWorksOpenInTheViewModeThatIsChosen) {
    World::Com<PaintingCom>()->defaultViewMode = pb::SetViewMode::Camera;
    Tap("新建重启");
    EXPECT_EQ(StateOf(1, "新建默认"), ButtonState::UnSelected);
    Tap("新建默认");
    EXPECT_EQ(World::Com<PaintingCom>()->defaultViewMode, pb::SetViewMode::Default);
    Tap("新建默认");
    EXPECT_EQ(World::Com<PaintingCom>()->defaultViewMode, pb::SetViewMode::Camera);
}

// A listing's entry is confirmed by name, and overwrites a local artwork whose name it contains.
TEST_F(NewWorkMenu, ADownloadedArtworkIsWrittenUnderItsWholeName) {
    KuvoLab::TopMenuRestartInfo& page = Pages().topMenuRestartInfo;
    std::filesystem::create_directories(page.savePath);
    WriteFile(page.savePath + "1.artwork", std::string_view("local"));
    page.downLoadDatas = {{"kuvo", "12", "twelve"},
                          {"kuvo", "a_b", "with a line"},
                          {"kuvo", "../up", "out"},
                          {"kuvo", "3.artwork", "three"}};
    std::vector<std::string> tips;
    EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND, [&](const std::string& tip) { tips.push_back(tip); });

    page.OnSubBtnClick(true, std::any(std::string("下载_12")));
    RunFrames(1);
    EXPECT_THAT(Labels(5), ElementsAre("覆盖", "取消"));
    page.OnSubBtnClick(true, std::any(std::string("下载_a_b")));
    RunFrames(1);
    EXPECT_THAT(Labels(5), ElementsAre("下载", "取消"));
    page.OnSubBtnClick(true, std::any(std::string("确定下载")));
    EXPECT_EQ(ReadTextFile(page.savePath + "a_b.artwork"), "with a line");
    EXPECT_THAT(tips, ElementsAre("下载成功:a_b"));

    page.OnSubBtnClick(true, std::any(std::string("下载_../up")));
    page.OnSubBtnClick(true, std::any(std::string("确定下载")));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(page.savePath) / "../up.artwork"));
    EXPECT_THAT(tips, ElementsAre("下载成功:a_b"));

    // An entry kept with its extension is found by the name chosen without it; a write that fails says so.
    page.OnSubBtnClick(true, std::any(std::string("下载_3.artwork")));
    page.OnSubBtnClick(true, std::any(std::string("确定下载")));
    EXPECT_EQ(ReadTextFile(page.savePath + "3.artwork"), "three");
    FailNextWrite("12.artwork");
    page.OnSubBtnClick(true, std::any(std::string("下载_12")));
    page.OnSubBtnClick(true, std::any(std::string("确定下载")));
    EXPECT_FALSE(std::filesystem::exists(page.savePath + "12.artwork"));
    EXPECT_THAT(tips, ElementsAre("下载成功:a_b", "下载成功:3", "下载失败:12"));
    TakeErrors();
}

}  // namespace
}  // namespace Kuvo3

namespace Kuvo3 {
namespace {

struct KindCase {
    const char* name;
    const char* folder;
    const char* id;
    ObjType type;
};

class TopRowOfAKind : public TopMenu, public testing::WithParamInterface<KindCase> {
protected:
    /// The objects of the scene of the case's kind, by their archives.
    static std::vector<Ref<ArchiveBase>> OfKind() {
        std::vector<Ref<ArchiveBase>> found;
        for (const Ref<ArchiveBase>& archive : SceneObject::FindAll<ArchiveBase>(Inactive::Include)) {
            if (archive->nodeType == ToNodeType(GetParam().type)) found.push_back(archive);
        }
        return found;
    }
    static pb::NodeType ToNodeType(ObjType type) {
        pb::NodeType node = pb::None;
        pb::NodeType_Parse(EnumName(type), &node);
        return node;
    }
    Ref<ArchiveBase> AddOne() {
        const KindCase& kind = GetParam();
        const std::string path =
            (Resources::InstallFolder() / "library" / kind.folder / (std::string(kind.id) + ".kvb")).string();
        const size_t before = OfKind().size();
        if (kind.type == ObjType::Actor) {
            Queue(Msg<pb::AddActor>(fmt::format(R"({{"id": "{}", "path": "{}"}})", kind.id, path).c_str()));
        } else if (kind.type == ObjType::Prop) {
            Queue(Msg<pb::AddProp>(fmt::format(R"({{"id": "{}", "path": "{}"}})", kind.id, path).c_str()));
        } else {
            Queue(Msg<pb::AddScene>(fmt::format(R"({{"id": "{}", "path": "{}"}})", kind.id, path).c_str()));
        }
        RunUntil([before] { return OfKind().size() > before; }, kind.id);
        RunFrames(2);
        return OfKind().back();
    }
    void Tapped(std::string_view label) {
        Tap(label);
        RunFrames(3);
    }
};

static size_t Groups() {
    return std::ranges::count(SceneObject::FindAll<ArchiveBase>(), pb::Group, &ArchiveBase::nodeType);
}

// Each button of the row does what its label says to the selected object, and the steps that the scene's history
// keeps are undone in turn. Copies and deletions are the host's to take back: the history has no step for them.
TEST_P(TopRowOfAKind, ItsButtonsActOnTheSelectionAndAreUndoneStepByStep) {
    const Ref<ArchiveBase> object = AddOne();
    Select(*object);
    ASSERT_EQ(Manager()->oldSelect, GetParam().type);

    Tapped("解锁/锁定");
    EXPECT_TRUE(object->tranInfo->islock());
    Tapped("隐藏/显示");
    const auto hide = LastQueued<pb::EditCurSelectNodes>();
    EXPECT_EQ(hide.opertype(), pb::EditCurSelectNodes::SetActive);
    // A scene model shows the state of the part that was picked in it, and hides that part.
    const bool wholeObject = GetParam().type != ObjType::Scene;
    if (wholeObject) {
        EXPECT_FALSE(hide.optbool());
        EXPECT_FALSE(object->tranInfo->active());
    }

    Tapped("复制");
    Tapped("复制自己");
    RunUntil([] { return OfKind().size() == 2; }, "the copy");
    const Ref<ArchiveBase> copy = OfKind().front() == object ? OfKind().back() : OfKind().front();
    Tapped("粘贴");
    EXPECT_EQ(LastQueued<pb::CopyObject>().opertype(), pb::CopyObject::Paste);
    Tapped("打组");
    EXPECT_EQ(Groups(), 1u);

    Undo();  // the group
    EXPECT_EQ(Groups(), 0u);
    EXPECT_TRUE(copy);
    Undo();  // the selection that the copy made
    EXPECT_FALSE(object->tranInfo->active() && wholeObject);
    Undo();  // the hiding
    EXPECT_EQ(object->tranInfo->active(), true);
    EXPECT_TRUE(object->tranInfo->islock());
    Undo();  // the lock
    EXPECT_FALSE(object->tranInfo->islock());

    Select(*copy);
    Tapped("删除");
    Tapped("删除自己");
    EXPECT_FALSE(copy);
    EXPECT_TRUE(object);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TopRowOfAKind,
                         testing::Values(KindCase{"figure", "ch", "ch_mannequin", ObjType::Actor},
                                         KindCase{"prop", "pro", "pro_box", ObjType::Prop},
                                         KindCase{"scene", "bg", "bg_room", ObjType::Scene}),
                         [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Kuvo3

namespace Kuvo3 {
namespace {

using ReplaceMenu = TopMenu;

// A folder's row waits for the icons of its assets, and names each asset by its catalogue name.
TEST_F(ReplaceMenu, ACatalogueFolderListsItsAssetsOnceTheirIconsHaveCome) {
    RunUntil([] { return LabAssetsTools::GetAssets("pro").has_value(); }, "the catalogue");
    TakeErrors();
    const std::vector<LabAssetsItem> entries = *LabAssetsTools::GetAssets("pro");
    KuvoLab::TopReplaceInfo& page = Pages().topReplaceInfo;
    page.curActorUIRow = 1;
    page.AddNextRowBottom(true, std::any(std::string("pro")));
    RunUntil([] { return !Labels(2, false).empty(); }, "the folder's row");
    EXPECT_EQ(Labels(2, false).size(), entries.size());
    // In the catalogue's order, whichever icon came first.
    std::vector<std::string> names;
    for (const LabAssetsItem& entry : entries) {
        const std::string name = LabAssetsTools::GetNameById(entry.id);
        names.push_back(KuvoLab::TopReplaceInfo::ShortAssetName(name.empty() ? entry.displayName : name));
    }
    EXPECT_THAT(Labels(2, false), ElementsAreArray(names));
    const Ref<ButtonGroup> row = Row(false, 2);
    for (const Ref<CommonButton>& button : *row->buttonList) EXPECT_LE(KuvoLab::CharacterCount(button->GetName()), 12u);

    queued.clear();
    page.AddNextRowBottom(false, std::any(std::string("pro")));
    EXPECT_THAT(Labels(2, false), IsEmpty());
}

TEST_F(ReplaceMenu, ImportsAndCamerasAreReplacedByTheirKinds) {
    KuvoLab::TopReplaceInfo& page = Pages().topReplaceInfo;
    struct Case {
        std::any choice;
        bool imported;
        pb::ReplaceObject::OperType operType;
        const char* id;
        const char* path;
    };
    const Case cases[] = {
        {std::pair<std::string, pb::ImportAssetType>{"girl", pb::MMD_Actor}, true,
         pb::ReplaceObject::ReplaceImportedActor, "MmdActor", "girl"},
        {std::pair<std::string, pb::ImportAssetType>{"vase", pb::GLB_Prop}, true,
         pb::ReplaceObject::ReplaceImportedProp, "GlbProp", "vase"},
        {std::string("标准摄像机"), false, pb::ReplaceObject::ReplaceNormalCamera, "", ""},
        {std::string("目标摄像机"), false, pb::ReplaceObject::ReplaceTargetCamera, "", ""},
        {std::string("平行光"), false, pb::ReplaceObject::ReplaceLight, "Directional", ""},
    };
    for (const Case& replace : cases) {
        queued.clear();
        if (replace.imported) {
            page.DiyImportLoad(true, replace.choice);
        } else {
            page.OnReplaceLightOrCameraClick(false, replace.choice);
        }
        const auto sent = LastQueued<pb::ReplaceObject>();
        EXPECT_EQ(sent.opertype(), replace.operType) << replace.id;
        EXPECT_EQ(sent.id(), replace.id);
        EXPECT_EQ(sent.path(), replace.path);
    }
    // An import of another kind, or a choice that is no text, replaces nothing.
    queued.clear();
    page.DiyImportLoad(true, std::any(std::pair<std::string, pb::ImportAssetType>{"walk", pb::MMD_Anim}));
    page.OnReplaceLightOrCameraClick(true, std::any(3));
    EXPECT_THAT(QueuedMethods(), IsEmpty());
}

TEST_F(ReplaceMenu, KindsWithoutChoicesOnlyCloseTheRowBelow) {
    Select(*AddProp());
    Tap("替换道具");
    posted.clear();
    KuvoLab::TopReplaceInfo& page = Pages().topReplaceInfo;
    page.OnBtnClick(true, std::any(std::string("替换场景")));
    page.OnBtnClick(true, std::any(std::string("替换面片")));
    EXPECT_THAT(posted, testing::Each(std::string(UIEvent::MAIN_UI_REMOVE_ROW_BOTTOM.text)));
    EXPECT_THAT(Labels(1, false), IsEmpty());
}

}  // namespace
}  // namespace Kuvo3

namespace Kuvo3 {
namespace {

using FigureMenu = TopMenu;

TEST_F(FigureMenu, SavingAsOnesOwnOffersEachPartOfTheFigureToTheSaveDialog) {
    Select(*Add<ArchiveActor, pb::AddActor>("ch", "ch_mannequin"));
    std::vector<std::string> asked;
    EventManager::AddEventListener(
        EventKey<bool, std::any>{"MAIN_UI_BOTTOM_EVENT_BMActorActionInfo_SaveSelfDIYBtnClick"},
        [&](const bool&, const std::any& label) { asked.push_back(std::any_cast<std::string>(label)); });
    Tap("保存自制");
    EXPECT_THAT(Labels(1),
                ElementsAre("保存动作", "保存左手", "保存右手", "保存表情", "保存动画", "保存角色", "保存场景"));
    Tap("保存角色");
    EXPECT_THAT(asked, ElementsAre("保存角色"));
    // The naming dialog locks the menu until it is answered.
    Tap("取消");
    RunSeconds(0.6);
    Tap("保存自制");
    EXPECT_THAT(Labels(1), IsEmpty());
}

TEST_F(FigureMenu, ReplacingAFigureOffersTheCatalogueAndTheSelfMadeFigures) {
    Select(*Add<ArchiveActor, pb::AddActor>("ch", "ch_mannequin"));
    ASSERT_EQ(Row(false, 0)->GetCurSeletedButtonIndex(), -1) << "no category of the bottom row is open";
    // The choices show whether or not a category below is open.
    Tap("替换角色");
    EXPECT_THAT(Labels(1, false), ElementsAre("搜索", "常用", "已购", "自制"));
    EXPECT_EQ(StateOf(1, "搜索", false), ButtonState::Disable);
    EXPECT_EQ(StateOf(1, "常用", false), ButtonState::Disable);
    Pages().topReplaceInfo.operTarget = pb::SaveKuvoPose::Prop;
    Tap("自制");
    EXPECT_EQ(Pages().topReplaceInfo.operTarget, pb::SaveKuvoPose::Actor) << "the self-made figures are listed";
}

}  // namespace
}  // namespace Kuvo3

namespace Kuvo3 {
namespace {

// A self-made figure is listed by its name and replaces the selected one from its own file.
TEST_F(FigureMenu, ASelfMadeFigureIsListedAndReplacesFromItsFile) {
    pb::DIYNode item;
    item.mutable_node()->set_id("ch_mannequin");
    item.set_thumbnail("png");
    World::Com<ArchiveCom>()->WritePose2Local(pb::SaveKuvoPose::Actor, item.SerializeAsString(), "我的人偶");
    KuvoLab::TopReplaceInfo& page = Pages().topReplaceInfo;

    std::vector<ButtonParams> row;
    EventManager::AddEventListener(UIEvent::MAIN_UI_REFRESH_ROW_BOTTOM, [&](const int& index, const std::any& buttons) {
        if (index == 2) row = std::any_cast<std::vector<ButtonParams>>(buttons);
    });
    page.AddDiyRowBottom(true, std::any(pb::SaveKuvoPose::Actor));
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0].name, "我的人偶");
    EXPECT_EQ(row[0].imageBytes, "png");
    EXPECT_EQ(row[0].type, ButtonType::ExtendToggle);

    page.DiyLoad(true, row[0].eventParms);
    RunUntil([this] { return std::ranges::count(QueuedMethods(), "ReplaceObject") > 0; }, "the replacement");
    const auto replace = LastQueued<pb::ReplaceObject>();
    EXPECT_EQ(replace.opertype(), pb::ReplaceObject::ReplaceDiyActor);
    EXPECT_EQ(replace.id(), "ch_mannequin");
    EXPECT_EQ(replace.path(), ArchiveCom::ItemFile(pb::SaveKuvoPose::Actor, "我的人偶").string());

    // Switching to another item turns the first off, which replaces nothing: one replacement, by the second.
    World::Com<ArchiveCom>()->WritePose2Local(pb::SaveKuvoPose::Actor, item.SerializeAsString(), "另一个");
    queued.clear();
    page.DiyLoad(false, row[0].eventParms);
    page.DiyLoad(true, std::any(std::string("另一个")));
    RunUntil([this] { return std::ranges::count(QueuedMethods(), "ReplaceObject") > 0; }, "the second replacement");
    RunFrames(5);
    EXPECT_EQ(std::ranges::count(QueuedMethods(), "ReplaceObject"), 1);
    EXPECT_EQ(LastQueued<pb::ReplaceObject>().path(), ArchiveCom::ItemFile(pb::SaveKuvoPose::Actor, "另一个").string());

    // A name that would leave the store, or a missing file, replaces nothing.
    queued.clear();
    page.DiyLoad(true, std::any(std::string("../我的人偶")));
    page.DiyLoad(true, std::any(std::string("没有")));
    RunFrames(3);
    EXPECT_EQ(std::ranges::count(QueuedMethods(), "ReplaceObject"), 0);
    TakeErrors();
}

}  // namespace
}  // namespace Kuvo3

namespace Kuvo3 {
namespace {

// While the view follows the light the rows are locked to the one button that ends it; ending gives the row back.
TEST_F(TopMenu, TheViewFollowsTheSelectionWithTheRowsLockedUntilTheSameButtonEndsIt) {
    Queue(Msg<pb::CreateLight>(R"({"lType": "Point"})"));
    RunUntil([] { return !SceneObject::FindAll<ArchiveLight>().empty(); }, "the light");
    const Ref<ArchiveLight> light = SceneObject::FindAll<ArchiveLight>().back();
    Select(*light);
    const std::vector<std::string> row = Labels(0);

    std::vector<bool> locks;
    EventManager::AddEventListener(UIEvent::MAIN_UI_LOCK_MENU, [&](const bool& locked) { locks.push_back(locked); });
    Tap("沿用观看");
    const auto begin = LastQueued<pb::AlignViewToSelected>();
    EXPECT_TRUE(begin.isbegin());
    EXPECT_EQ(begin.index(), light->index);
    EXPECT_THAT(Labels(0), ElementsAre("沿用观看"));
    EXPECT_THAT(locks, ElementsAre(true));

    Tap("沿用观看");
    EXPECT_FALSE(LastQueued<pb::AlignViewToSelected>().isbegin());
    EXPECT_THAT(locks, ElementsAre(true, false));
    EXPECT_THAT(Labels(0), ElementsAreArray(row));
}

TEST_F(TopMenu, ACameraIsLookedThroughUnlessTheViewAlreadyIs) {
    Send<pb::CreateCamera>("{}");
    RunFrames(2);
    const Ref<ArchiveCamera> camera = SceneObject::FindAll<ArchiveCamera>().back();
    Select(*camera);
    ASSERT_NE(StateOf(0, "沿用观看"), ButtonState::Disable);
    std::vector<pb::SetViewMode::ViewMode> modes;
    EventManager::AddEventListener(MODEL_EVENT::UPDATE_VIEWMODE,
                                   [&](const pb::SetViewMode::ViewMode& mode) { modes.push_back(mode); });
    Tap("沿用观看");
    EXPECT_EQ(LastQueued<pb::SetCamera>().id(), fmt::format("c_{}", camera->cameraIndex));
    EXPECT_THAT(modes, ElementsAre(pb::SetViewMode::Camera));
    RunFrames(3);
    // Once the view looks through it, the camera's row offers it no more.
    const std::vector<ButtonParams> rowNow = Pages().topMenu.GetInfo(ObjType::Camera);
    const auto look = std::ranges::find(rowNow, std::string("沿用观看"), &ButtonParams::name);
    ASSERT_NE(look, rowNow.end());
    EXPECT_EQ(look->beginState, ButtonState::Disable);
}

}  // namespace
}  // namespace Kuvo3

namespace Kuvo3 {
namespace {

// A listing that cannot come says so, where an account with nothing saved shows an empty row.
TEST_F(TopMenu, ACloudListingThatFailsSaysSo) {
    std::vector<std::string> tips;
    EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND, [&](const std::string& tip) { tips.push_back(tip); });
    Tap("新建重启");
    Tap("作品");
    Tap("云存档");
    Tap("下载");
    RunSeconds(1);
    EXPECT_THAT(tips, testing::Not(testing::Contains("云存档列表下载失败")));
    Tap("下载");

    // Nothing listens on the first port.
    PlatformTools::SetKuvoTestServerAddr("http://127.0.0.1:1");
    Tap("下载");
    RunUntil([&] { return std::ranges::count(tips, "云存档列表下载失败") > 0; }, "the failed listing");
    EXPECT_THAT(TakeErrors(), testing::Contains(testing::HasSubstr("downloadAllSD")));
}

// With works 1, 2 and 7 kept, a new one is number 8, opens, and shows chosen in the list.
TEST_F(TopMenu, ANewLocalWorkTakesTheNextNumberAndBecomesCurrent) {
    KuvoLabArchiveCom& store = *World::Com<KuvoLabArchiveCom>();
    // The editor opened work 1 when it started.
    ASSERT_THAT(store.GetLocalArtWorkName(), ElementsAre("1"));
    for (const char* name : {"2", "7"}) ASSERT_TRUE(store.AddArtWork(name));
    RunFrames(3);
    Tap("新建重启");
    Tap("作品");
    EXPECT_THAT(Labels(2), ElementsAre("新建", "激活", "复制", "删除", "云存档"));
    EXPECT_EQ(StateOf(2, "激活"), ButtonState::Disable);
    EXPECT_EQ(StateOf(3, "7"), ButtonState::Selected);

    Tap("新建");
    RunFrames(3);
    const std::string& folder = Pages().topMenuRestartInfo.savePath;
    EXPECT_TRUE(std::filesystem::exists(folder + "8.artwork"));
    EXPECT_EQ(store.GetCurrentArtWorkName(), "8");
    EXPECT_EQ(Labels(3).back(), "8");
    EXPECT_EQ(StateOf(3, "8"), ButtonState::Selected);

    // Choosing the open work leaves nothing to open; another one can be.
    Tap("2");
    EXPECT_EQ(Pages().topMenuRestartInfo.selectedName, "2");
    EXPECT_EQ(StateOf(2, "激活"), ButtonState::Enable);
    Tap("8");
    EXPECT_EQ(StateOf(2, "激活"), ButtonState::Disable);

    // The chosen work is copied under the next number, and deleted; the open one stays open.
    Tap("2");
    Tap("复制");
    EXPECT_THAT(store.GetLocalArtWorkName(), testing::Contains("9"));
    Tap("删除");
    EXPECT_THAT(store.GetLocalArtWorkName(), testing::Not(testing::Contains("2")));
    EXPECT_EQ(store.GetCurrentArtWorkName(), "8");
}

// The list's group keeps one tile on, so the open work's tile cannot be tapped to choose it: what shows chosen is what
// 复制 and 删除 act on, even when it is the only work kept.
TEST_F(TopMenu, TheWorkShownChosenIsTheOneCopiedAndDeleted) {
    KuvoLabArchiveCom& store = *World::Com<KuvoLabArchiveCom>();
    ASSERT_THAT(store.GetLocalArtWorkName(), ElementsAre("1"));
    Tap("新建重启");
    Tap("作品");
    ASSERT_EQ(StateOf(3, "1"), ButtonState::Selected);
    Tap("复制");
    EXPECT_THAT(store.GetLocalArtWorkName(), ElementsAre("1", "2"));

    // A choice outlives closing the list, and shows when it opens again.
    Tap("2");
    Tap("作品");
    Tap("作品");
    EXPECT_EQ(StateOf(3, "2"), ButtonState::Selected);
    EXPECT_EQ(StateOf(3, "1"), ButtonState::UnSelected);
    EXPECT_EQ(StateOf(2, "激活"), ButtonState::Enable);

    // Once the chosen work is gone the open one shows chosen again, and is the next to go.
    Tap("删除");
    EXPECT_THAT(store.GetLocalArtWorkName(), ElementsAre("1"));
    EXPECT_EQ(StateOf(3, "1"), ButtonState::Selected);
    EXPECT_EQ(StateOf(2, "激活"), ButtonState::Disable);
    Tap("删除");
    EXPECT_THAT(store.GetLocalArtWorkName(), testing::IsEmpty());
    EXPECT_EQ(store.GetCurrentArtWorkName(), "");
    EXPECT_THAT(Labels(3), testing::IsEmpty());
}

}  // namespace
}  // namespace Kuvo3
