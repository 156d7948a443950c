// The authoring views driven as a content author drives them: opened from the save panel, filled in and tapped, and
// what they write loaded back through the engine's own commands. Every typed name is a plain name inside its folder.

#include <functional>
#include <map>

#include <gmock/gmock.h>

#include "actor/rig/morph/morph_component.h"
#include "animation/keys/anim_com.h"
#include "animation/staging/preposing_com.h"
#include "common/vocabulary/obj_type.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "core/world/ring.h"
#include "devtools/authoring/authoring_names.h"
#include "devtools/authoring/face_edit_view.h"
#include "devtools/authoring/preposign_edit_view.h"
#include "devtools/authoring/scene_edit_view.h"
#include "devtools/host/ui_probe.h"
#include "messages/Common.pb.h"
#include "messages/Operation.pb.h"
#include "messages/Resources.pb.h"
#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text_input.h"
#include "platform/device/folders.h"
#include "platform/io/files.h"
#include "scene/actors/archive_actor.h"
#include "scene/archive/archive_base.h"
#include "support/editor_test.h"
#include "ui/coordinator/kuvo_lab_manager.h"
#include "ui/editor_keys.h"
#include "ui/framework/game_control.h"
#include "ui/panels/start_screen/kuvo_lab_open_ui.h"
#include "ui/widgets/pickers/item_lists.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/selection/obj_select_com.h"

namespace Kuvo3 {
namespace {

namespace fs = std::filesystem;
using KuvoLab::FaceEditView;
using testing::Contains;
using testing::ElementsAre;

// Starts the whole editor and leaves it ready for tapping, with the start screen hidden. Tests
// find controls by the label or hint shown on the screen, so those strings must match the
// interface texts exactly. Commands are queued by a tap and carried out in later frames, while
// tips are gathered from the event bus as they are posted.
class Authoring : public EditorTest {
protected:
    explicit Authoring(const Device& device = {}) : EditorTest(device) {
        // The listener is in place before the waits, so tips posted during the start are kept as
        // well. Tests that compare the whole list clear it first.
        EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND,
                                       [this](const std::string& tip) { tips.push_back(tip); });
        // The control has to exist before it can be asked whether it is initialised, and the start
        // screen is awaited only after that.
        RunUntil([] { return KuvoLab::GameControl::GetInstance() && KuvoLab::BaseGameControl::isInit(); },
                 "the editor's start");
        RunUntil([] { return bool(KuvoLab::KuvoLabManager::openUI()); }, "the start screen");
        KuvoLab::KuvoLabManager::openUI()->Hide();
        RunFrames(3);
    }

    Ref<ArchiveActor> AddMannequin() { return AddFigure("ch_mannequin"); }

    /// Adds the figure and selects it.
    Ref<ArchiveActor> AddFigure(const std::string& id) {
        pb::AddActor figure;
        figure.set_id(id);
        // The file name follows from the id: "ch_mannequin" is loaded from
        // library/ch/ch_mannequin.kvb in the install folder.
        figure.set_path((Resources::InstallFolder() / "library/ch" / (id + ".kvb")).string());
        Queue(figure);
        // The command is carried out in a later frame, hence the wait. It ends as soon as the ring
        // holds any figure, so a second call in the same test would be satisfied by the first one.
        RunUntil([] { return bool(Ring::Get().GetGoEntityCom<ArchiveActor>()); }, "the figure");
        const Ref<ArchiveActor> actor = Ring::Get().GetGoEntityCom<ArchiveActor>();
        World::Com<ObjSelectCom>()->ClearAndAddSelectEntity(actor->GetTransform(), ObjType::Actor, true);
        RunFrames(3);
        return actor;
    }

    /// Opens the save panel, taps the tool's toggle in it and closes the panel, which would cover the tool. The panel's
    /// button shows only while nothing is selected.
    void OpenTool(std::string_view label) {
        // Since AddFigure leaves its figure selected, which hides the panel's button, tests open
        // the tool first and add the figure afterwards.
        Tap("保存读取");
        Tap(label);
        Tap("关闭");
        RunFrames(2);
    }

    /// Empties the input, whose hint then shows, and fills it by that hint.
    void Refill(const Ref<TextInput>& input, std::string_view hint, std::string_view text) {
        input->SetText("");
        RunFrames();
        Fill(hint, text);
    }

    /// Every file below the data folder's "assets".
    static std::set<fs::path> Assets() {
        std::set<fs::path> files;
        // The directory iterator throws on a folder that does not exist. A missing folder simply
        // means that nothing has been written yet.
        if (!fs::exists(DataFolder() / "assets")) return files;
        for (const auto& entry : fs::recursive_directory_iterator(DataFolder() / "assets"))
            if (entry.is_regular_file()) files.insert(entry.path());
        return files;
    }

    std::vector<std::string> tips;
};

TEST_F(Authoring, EachTemplateCarriesItsViewAndItsNamedControls) {
    // Each entry pairs a view's type name with the child paths its template must offer. A slash
    // steps down one level from the view's root, so renaming or moving a node in the template
    // breaks the match.
    const std::pair<const char*, std::vector<const char*>> contracts[] = {
        {"FaceEditView",
         {"preIdInput", "faceButtons/saveSceneBtn", "driveIdInput", "driveButtons/saveDriveBtn",
          "driveButtons/saveFingerBtn", "driveButtons/saveToeBtn"}},
        {"SceneEditView",
         {"preIdInput", "preNameInput", "buttons/saveSceneBtn", "buttons/saveSkBtn", "buttons/clearBtn"}},
        {"PreposignEditView",
         {"LeftPanel/NewPreTog",
          "LeftPanel/NewPre/content/preIdInput",
          "LeftPanel/NewPre/content/preNameInput",
          "LeftPanel/NewPre/content/preButtons/addPreBtn",
          "LeftPanel/NewPre/content/preButtons/changePreIDBtn",
          "LeftPanel/NewPre/content/preButtons/changePreNameBtn",
          "LeftPanel/Frame/content/frameNameInput",
          "LeftPanel/Frame/content/frameButtons/addFrameBtn",
          "LeftPanel/Frame/content/frameButtons/changeFrameNameBtn",
          "LeftPanel/Frame/content/frameTools/saveFrameBtn",
          "LeftPanel/Frame/content/frameTools/clearFrameBtn",
          "LeftPanel/Frame/content/frameTools/deleteBtn",
          "LeftPanel/Frame/content/fTypeDrop",
          "LeftPanel/frameListTog",
          "LeftPanel/viewLayout",
          "LeftPanel/indexTog",
          "LeftPanel/Index/indexInput",
          "LeftPanel/Index/changeIndexBtn",
          "LeftPanel/Ratio/infMask",
          "LeftPanel/RatioButtons/btnAuto",
          "LeftPanel/RatioButtons/btn169",
          "LeftPanel/RatioButtons/btn916",
          "LeftPanel/RatioButtons/btn43",
          "LeftPanel/RatioButtons/btn34",
          "LeftPanel/RatioButtons/btn11",
          "LeftPanel/Tools/saveCfBtn",
          "LeftPanel/Tools/loadCfBtn",
          "LeftPanel/Tools/clearLimitBtn",
          "LeftPanel/Tools/saveCstBtn"}},
    };
    for (const auto& [typeName, children] : contracts) {
        const Ref<KuvoLab::BaseView> made = KuvoLab::BaseView::CreateView(typeName, false, KuvoLab::KVUILayer::UI);
        // Stops here when the template brings no view, because the child lookups below need one.
        ASSERT_TRUE(made) << KuvoLab::BaseView::TemplatePath(typeName) << " carries no " << typeName;
        for (const char* child : children) {
            EXPECT_TRUE(made->FindChild(child)) << KuvoLab::BaseView::TemplatePath(typeName) << " lacks " << child;
        }
    }
    // This editor is the one made in the last pass of the loop.
    const auto& editor = *SceneObject::FindAll<KuvoLab::PreposignEditView>().front();
    EXPECT_THAT(editor.fTypeDrop->options, testing::SizeIs(4));
    EXPECT_FALSE(editor.clearLimitBtn->GetObject().IsActive()) << "hidden as the editor is made";
}

TEST_F(Authoring, AFaceAndAFingerDriveAreWrittenUnderTheFigureAndLoadBack) {
    OpenTool("表情工具");
    const Ref<ArchiveActor> actor = AddMannequin();

    Fill("表情名称", "smile_01");
    Tap("保存表情");
    // The folder is "face_" plus the figure's id, and the file is the typed name with ".bytes"
    // added.
    const fs::path faceFile = DataFolder() / "assets/face/face_ch_mannequin/smile_01.bytes";
    ASSERT_TRUE(ProtocalTools::ReadMsgFromFile<pb::FaceFrame>(faceFile));
    EXPECT_THAT(tips, Contains("保存成功 smile_01"));
    // A write that fails says so, and leaves the file that was there.
    FailNextWrite("smile_01");
    Tap("保存表情");
    EXPECT_EQ(tips.back(), "保存失败 smile_01");
    EXPECT_TRUE(ProtocalTools::ReadMsgFromFile<pb::FaceFrame>(faceFile));
    TakeErrors();

    // Key the whole figure with a bent finger, and keep only the fingers' rotations.
    const Ref<AnimCom> anim = AnimCom::CheckAnimation(actor->GetTransform());
    ASSERT_TRUE(anim);
    anim->FullKey(0);
    Fill("驱动名称", "grip");
    Tap("手指");
    const fs::path fingerFile = DataFolder() / "assets/drive/drive_ch_mannequin/finger/grip.bytes";
    const auto finger = ProtocalTools::ReadMsgFromFile<pb::KuvoAnim>(fingerFile);
    ASSERT_TRUE(finger);
    EXPECT_EQ(finger->animname(), "grip");
    // Without any node the loop below would pass without checking anything, and node_data(0) at
    // the end would be out of range.
    ASSERT_GT(finger->node_data_size(), 0);
    const FaceEditView& view = *SceneObject::FindAll<FaceEditView>().front();
    for (const pb::KuvoTransform& transform : finger->node_data()) {
        EXPECT_TRUE(view.fingerBones.contains(transform.humanpath())) << transform.humanpath();
        EXPECT_FALSE(transform.isik());
        for (const pb::KuvoCurve& curve : transform.curve())
            EXPECT_THAT(curve.keypath(), testing::StartsWith("localEulerAngles."));
    }
    EXPECT_THAT(tips, Contains("保存成功 grip"));

    // The drive loads back through the engine's commands.
    pb::AnimationOperation clear;
    clear.set_index(actor->index);
    clear.set_type(pb::AnimationOperation::Clear_);
    Send(clear);
    pb::AnimationOperation use;
    use.set_index(actor->index);
    use.set_type(pb::AnimationOperation::UseClip);
    use.set_clippath(fingerFile.string());
    Send(use);
    RunFrames(3);
    const auto reloaded = anim->SaveAnim();
    ASSERT_TRUE(reloaded);
    std::set<std::string> bones;
    for (const pb::KuvoTransform& transform : reloaded->node_data()) bones.insert(transform.humanpath());
    // One bone from the file is enough to show that the clip was applied, since the animation was
    // emptied before.
    EXPECT_THAT(bones, Contains(finger->node_data(0).humanpath()));
}

TEST_F(Authoring, AFaceIsWrittenWithItsWeightsAndLoadsBackOverAnother) {
    OpenTool("表情工具");
    const Ref<ArchiveActor> actor = AddFigure("ch_vriod_002");
    const Ref<KuvoLab::MorphComponent> morph =
        actor->GetComponentInChildren<KuvoLab::MorphComponent>(Inactive::Include);
    ASSERT_TRUE(morph);
    // The expression by its weights, shape by shape.
    const auto weights = [](const pb::FaceFrame& frame) {
        std::map<std::string, float> values;
        for (const pb::FaceNode& node : frame.faceframes()) values[node.skinname()] = node.shapevalue();
        return values;
    };
    const std::map<std::string, float> rest = weights(morph->SaveFace());
    // The second name is read through std::next, which would give the end of the map if there were
    // only one shape.
    ASSERT_GE(rest.size(), 2u) << "the figure has expression shapes";
    const std::string first = rest.begin()->first, second = std::next(rest.begin())->first;
    morph->SetShapeValue("", first, 60);
    morph->SetShapeValue("", second, 25);

    Fill("表情名称", "smile_01");
    Tap("保存表情");
    const auto face =
        ProtocalTools::ReadMsgFromFile<pb::FaceFrame>(DataFolder() / "assets/face/face_ch_vriod_002/smile_01.bytes");
    ASSERT_TRUE(face);
    // Whole numbers such as 60 and 25 are exact in a float, so plain equality is enough.
    EXPECT_EQ(weights(*face).at(first), 60);
    EXPECT_EQ(weights(*face).at(second), 25);

    // Another expression is on the face when the saved one is loaded.
    morph->SetShapeValue("", first, 0);
    morph->SetShapeValue("", second, 90);
    pb::LoadKuvoPose load;
    load.set_opertarget(pb::LoadKuvoPose::Face);
    load.set_path((DataFolder() / "assets/face/face_ch_vriod_002/smile_01.bytes").string());
    load.set_optindex(actor->index);
    Send(load);
    RunFrames(2);
    // Comparing the complete maps also covers the shapes this test never touched.
    EXPECT_EQ(weights(morph->SaveFace()), weights(*face));
}

// The blend-shape drive keeps the whole animation and the toe drive only the toes' rotations, each in its own folder;
// a figure without an animation gets neither, and the log says what was missing.
TEST_F(Authoring, TheBlendShapeAndToeDrivesLandInTheirOwnFoldersOnlyWithAnAnimation) {
    OpenTool("表情工具");
    const Ref<ArchiveActor> actor = AddFigure("ch_vriod_002");
    Fill("驱动名称", "wave");
    // A precondition of the first half: were an animation there from the start, the taps below
    // would write files instead of reporting errors. CheckAnimation supplies one further down.
    ASSERT_FALSE(actor->GetComponent<AnimCom>()) << "a figure is added without an animation";
    Tap("混合变形");
    Tap("脚趾");
    // The two tools word their errors differently: the first names blend shapes or animation data
    // as missing, the second animation data alone.
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("保存失败，未找到混合变形或者动画数据"),
                                          testing::HasSubstr("保存失败，未找到动画数据")));
    EXPECT_TRUE(Assets().empty());

    const Ref<AnimCom> anim = AnimCom::CheckAnimation(actor->GetTransform());
    ASSERT_TRUE(anim);
    anim->FullKey(0);
    // The full animation serves as the measure: the blend-shape drive must have as many nodes, the
    // toe drive fewer.
    const auto whole = anim->SaveAnim();
    ASSERT_TRUE(whole);
    Tap("混合变形");
    Tap("脚趾");
    const fs::path drives = DataFolder() / "assets/drive/drive_ch_vriod_002";
    const auto blend = ProtocalTools::ReadMsgFromFile<pb::KuvoAnim>(drives / "blendshap/wave.bytes");
    const auto toes = ProtocalTools::ReadMsgFromFile<pb::KuvoAnim>(drives / "toe/wave.bytes");
    ASSERT_TRUE(blend && toes);
    EXPECT_EQ(blend->animname(), "wave");
    EXPECT_EQ(blend->node_data_size(), whole->node_data_size());
    EXPECT_EQ(toes->animname(), "wave");
    EXPECT_LT(toes->node_data_size(), whole->node_data_size());
    const FaceEditView& view = *SceneObject::FindAll<FaceEditView>().front();
    for (const pb::KuvoTransform& transform : toes->node_data()) {
        EXPECT_TRUE(view.toeBone.contains(transform.humanpath())) << transform.humanpath();
    }
    // Both drives carry the same typed name and so give the same tip, which has to appear once for
    // each.
    EXPECT_EQ(std::ranges::count(tips, std::string("保存成功 wave")), 2);
    EXPECT_FALSE(fs::exists(DataFolder() / "assets/face")) << "a drive is no expression";
}

TEST_F(Authoring, ANameThatIsNoPlainFileNameIsRefusedWithATip) {
    OpenTool("表情工具");
    AnimCom::CheckAnimation(AddMannequin()->GetTransform())->FullKey(0);
    const FaceEditView& view = *SceneObject::FindAll<FaceEditView>().front();
    // The typed name is checked here without a prefix, so it takes one character more than the
    // limit to be refused.
    const std::string longName(KuvoLab::AuthoringNames::kLongestName + 1, 'x');
    for (const std::string& name : {std::string("../../escape"), std::string("a/b"), std::string(".."), longName}) {
        // Emptied on each pass, so that the list below holds exactly one tip from the face tool
        // and one from the drive tool.
        tips.clear();
        Refill(view.preIdInput, "表情名称", name);
        Tap("保存表情");
        Refill(view.driveIdInput, "驱动名称", name);
        Tap("手指");
        EXPECT_THAT(tips, ElementsAre("名称无效 " + name, "名称无效 " + name)) << name;
    }
    // This catches a file that landed anywhere below "assets"; the next check looks beside the
    // data folder.
    EXPECT_TRUE(Assets().empty());
    EXPECT_FALSE(fs::exists(DataFolder().parent_path() / "escape.bytes"));

    // An empty name is no request at all; a figure whose id would lead out is refused too.
    tips.clear();
    view.preIdInput->SetText("");
    Tap("保存表情");
    EXPECT_TRUE(tips.empty());
    // The id becomes part of the folder name, here "face_../x". The typed name is valid this time,
    // so the tip speaks of a failed save and not of an invalid name, and an error is logged too.
    Ring::Get().GetGoEntityCom<ArchiveActor>()->id = "../x";
    Refill(view.preIdInput, "表情名称", "ok");
    Tap("保存表情");
    EXPECT_THAT(tips, ElementsAre("保存失败 ok"));
    EXPECT_TRUE(Assets().empty());
    EXPECT_FALSE(TakeErrors().empty());
}

// Follows one template from its creation to its reload. Each tap is checked twice: at once for the
// command it queued, and after a few frames for what that command did to the file, the tips or the
// frame list.
TEST_F(Authoring, AStoryboardTemplateIsBuiltFrameByFrameAndLoadsBack) {
    using Operation = pb::PreposingOperation;
    OpenTool("保存模板");
    Tap("模板信息");
    Fill("模板ID", "12");
    Fill("模板名称", "测试");
    Tap("新建模板");
    auto sent = LastQueued<Operation>();
    EXPECT_EQ(sent.opertype(), Operation::Save);
    // The view puts "prepose_" before the typed "12". The full id then names both the folder and
    // the file.
    EXPECT_EQ(sent.pid(), "prepose_12");
    EXPECT_EQ(sent.optstr(), "测试");
    RunFrames(3);
    const fs::path file = DataFolder() / "kuvolab_file_cache/assets/preposing/pre/prepose_12/prepose_12.kvm";
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_THAT(tips, Contains("新建模板成功 prepose_12"));
    EXPECT_TRUE(Matches("模板ID").empty()) << "the section closes";

    Tap("分镜编辑");
    Fill("分镜名称", "1_2");
    Tap("添加分镜");
    sent = LastQueued<Operation>();
    EXPECT_EQ(sent.opertype(), Operation::AddPose);
    EXPECT_EQ(sent.fname(), "1_2");
    RunFrames(3);
    // Adding a frame closes this section, as saving a template closes its own, so it has to be
    // opened again.
    Tap("分镜编辑");
    Tap("动画分镜");
    Tap("覆盖分镜");
    sent = LastQueued<Operation>();
    EXPECT_EQ(sent.opertype(), Operation::SavePose);
    EXPECT_EQ(sent.fname(), "1_2");
    // The picked type travels as its position in the drop-down, and the same 2 is expected back
    // from the list once the frame is current.
    EXPECT_EQ(sent.frametype(), 2);
    RunFrames(3);

    // The frame list follows the template, with the current frame selected and its type picked.
    Tap("分镜列表");
    const auto& view = *SceneObject::FindAll<KuvoLab::PreposignEditView>().front();
    // A new template already has a frame of its own, "默认", so the added one is the second.
    EXPECT_THAT(view.framNames, ElementsAre("默认", "1_2"));
    ASSERT_TRUE(view.viewLayout->GetSelectItem());
    EXPECT_EQ(view.viewLayout->GetSelectItem()->des, "1_2");
    EXPECT_EQ(view.fTypeDrop->value, 2);

    Tap("16:9");
    sent = LastQueued<Operation>();
    EXPECT_EQ(sent.opertype(), Operation::ChangeMask);
    EXPECT_EQ(sent.maskwidth(), 16);
    EXPECT_EQ(sent.maskheight(), 9);
    const size_t before = queued.size();
    // One code has too many parts, one has a part that is no number and one lacks the second part.
    // Each must log an error and queue nothing, so the queue keeps its size.
    for (const char* code : {"1:2:3", "a:9", "16"}) {
        Refill(view.infMask, "比例 (如 16:9)", code);
        EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("比例格式错误")));
    }
    EXPECT_EQ(queued.size(), before);

    // A template id that is no plain name is refused before anything is sent.
    Tap("模板信息");
    EXPECT_EQ(view.preIdInput->GetText(), "12") << "filled from the current template";
    Refill(view.preIdInput, "模板ID", "../x");
    Tap("新建模板");
    // The malformed ratios added nothing either, so the size taken before them still serves.
    EXPECT_EQ(queued.size(), before);
    EXPECT_THAT(tips, Contains("名称无效 prepose_../x"));

    // What was written loads back as the current template.
    World::Com<PreposingCom>()->curPre = nullptr;
    Operation load;
    load.set_opertype(Operation::Load);
    load.set_pid("prepose_12");
    load.set_path(file.string());
    Send(load);
    RunFrames(3);
    ASSERT_TRUE(World::Com<PreposingCom>()->curPre);
    // The two frames are "默认" and "1_2".
    EXPECT_EQ(World::Com<PreposingCom>()->curPre->frames_size(), 2);
}

// Opening the template section shows the current template's id without its prefix, and its name; an id of another
// kind leaves the id field as it was.
TEST_F(Authoring, TheTemplateSectionShowsTheCurrentIdWithoutItsPrefix) {
    OpenTool("保存模板");
    const auto& view = *SceneObject::FindAll<KuvoLab::PreposignEditView>().front();
    // Both "prepose_" and "pre_" are cut off, giving "12" and "7". "scene_3" starts with neither,
    // so the field keeps what it held.
    const std::pair<const char*, const char*> cases[] = {{"prepose_12", "12"}, {"pre_7", "7"}, {"scene_3", "typed"}};
    for (const auto& [pId, shown] : cases) {
        SCOPED_TRACE(pId);
        auto preset = MakeShared<pb::DIYPreposing>();
        preset->set_pid(pId);
        preset->set_pname(fmt::format("name of {}", pId));
        World::Com<PreposingCom>()->curPre = preset;
        // A marker text tells a field that was left alone from one that was filled or emptied.
        view.preIdInput->SetText("typed");
        Tap("模板信息");
        EXPECT_EQ(view.preIdInput->GetText(), shown);
        EXPECT_EQ(view.preNameInput->GetText(), preset->pname());
        // Closes the section again: the fields are filled as it opens, so the next pass needs it
        // closed.
        Tap("模板信息");
    }
}

TEST_F(Authoring, TheOriginIndexFollowsEachSelectionAndIsChangedOnlyToOneNotInUse) {
    OpenTool("保存模板");
    const Ref<ArchiveActor> figure = AddMannequin();
    Ref<ArchiveBase> camera;
    // The camera "c_0" is part of the scene from the start and gives the test a second object with
    // an index.
    for (const Ref<ArchiveBase>& object : Ring::Get().Collect<ArchiveBase>())
        if (object->GetObject().name == "c_0") camera = object;
    ASSERT_TRUE(camera);
    // The indices are set on the objects directly, behind the view's back, so it can show them
    // only by reading them at the next selection.
    figure->tranInfo->set_originindex(4);
    camera->tranInfo->set_originindex(9);
    const auto& view = *SceneObject::FindAll<KuvoLab::PreposignEditView>().front();
    const auto select = [this](const Ref<ArchiveBase>& object, ObjType type) {
        World::Com<ObjSelectCom>()->ClearAndAddSelectEntity(object->GetTransform(), type, true);
        RunFrames(2);
    };

    // Each new selection shows its own index, whether or not the index row is open.
    ASSERT_FALSE(view.indexTog->IsOn());
    // The figure is still selected from AddMannequin, so the camera comes first and both
    // selections are real changes.
    select(camera, ObjType::Camera);
    EXPECT_EQ(view.indexInput->GetText(), "9");
    select(figure, ObjType::Actor);
    EXPECT_EQ(view.indexInput->GetText(), "4");

    // An index in use, the selected object's own included, is refused with the name of the object that holds it.
    Tap("原点序号");
    using Told = std::vector<std::string>;
    // "9" belongs to the camera and "4" to the figure itself, so each tip names a different
    // holder. "x" is no number and is dropped without a tip.
    const std::pair<std::string, Told> refusals[] = {
        {"9", {"错误，存在相同的Id: c_0"}}, {"4", {"错误，存在相同的Id: " + figure->GetObject().name}}, {"x", {}}};
    for (const auto& [typed, told] : refusals) {
        SCOPED_TRACE(typed);
        tips.clear();
        view.indexInput->SetText(typed);
        Tap("修改序号");
        EXPECT_EQ(tips, told);
        EXPECT_EQ(figure->tranInfo->originindex(), 4);
    }
    tips.clear();
    view.indexInput->SetText("12");
    Tap("修改序号");
    EXPECT_THAT(tips, ElementsAre("修改ID成功 12"));
    EXPECT_EQ(figure->tranInfo->originindex(), 12);
    EXPECT_EQ(camera->tranInfo->originindex(), 9);
}

// The three authoring views share one place at the left of the screen: each one opened puts away the one before it,
// and the save panel's toggles show which one is open, also once the panel has built its buttons again.
TEST_F(Authoring, TheAuthoringViewsTakeTurnsInTheirPlaceAndTheSavePanelShowsWhichIsOpen) {
    // A view that has not been made yet counts as not showing. Hidden views are searched for with
    // Inactive::Include, as an ordinary search could miss them.
    const auto showing = [](const auto& views) { return !views.empty() && views.front()->isShowing; };
    const auto shown = [&] {
        return std::vector<bool>{showing(SceneObject::FindAll<FaceEditView>(Inactive::Include)),
                                 showing(SceneObject::FindAll<KuvoLab::SceneEditView>(Inactive::Include)),
                                 showing(SceneObject::FindAll<KuvoLab::PreposignEditView>(Inactive::Include))};
    };
    // Walks the tree of visible elements and collects the state of those that carry an on/off
    // value, in the same order of views as above, so that both lists can be held against the same
    // expectation.
    const auto toggles = [this] {
        std::vector<bool> on;
        // A std::function, because the lambda has to call itself for the children.
        const std::function<void(const std::vector<KuvoLab::UiElement>&, std::string_view)> find =
            [&](const std::vector<KuvoLab::UiElement>& elements, std::string_view label) {
                for (const KuvoLab::UiElement& element : elements) {
                    if (element.label == label && element.on) on.push_back(*element.on);
                    find(element.children, label);
                }
            };
        for (const char* label : {"表情工具", "场景工具", "保存模板"}) find(Visible(), label);
        return on;
    };
    using V = std::vector<bool>;
    // The panel stays open throughout this test, unlike in OpenTool, because its toggles are read
    // between the taps.
    Tap("保存读取");
    Tap("表情工具");
    EXPECT_EQ(shown(), (V{true, false, false}));
    Tap("场景工具");
    EXPECT_EQ(shown(), (V{false, true, false}));
    EXPECT_EQ(toggles(), (V{false, true, false}));
    Tap("保存模板");
    EXPECT_EQ(shown(), (V{false, false, true}));
    EXPECT_EQ(toggles(), (V{false, false, true}));
    // Makes the panel build its buttons anew. The new toggles have to take their state from the
    // view that is open.
    EventManager::Post(UIEvent::SAVE_LOAD_VIEW_REFRESH);
    RunFrames(2);
    EXPECT_EQ(toggles(), (V{false, false, true})) << "built again";
    // A tap on the tool that is already open closes it and leaves the place empty.
    Tap("保存模板");
    EXPECT_EQ(shown(), (V{false, false, false}));
    EXPECT_EQ(toggles(), (V{false, false, false}));
}

class AuthoringOnALowScreen : public Authoring {
protected:
    // The device goes to the base constructor because the editor is started there and lays itself
    // out for that screen.
    AuthoringOnALowScreen() : Authoring(Device{.screen = {1600, 1000}, .dpi = 96}) {}
};

// With every section of the template editor open, the editor is higher than the screen: it ends above the bottom
// menu's row, which stays in reach, and its last rows are reached by scrolling it.
TEST_F(AuthoringOnALowScreen, TheTemplateEditorKeepsClearOfTheBottomMenuAndScrollsToItsLastRow) {
    OpenTool("保存模板");
    for (const char* section : {"模板信息", "分镜编辑", "分镜列表", "原点序号"}) Tap(section);
    RunFrames(2);
    const auto& editor = *SceneObject::FindAll<KuvoLab::PreposignEditView>().front();
    const Rect panel = editor.GetComponent<RectTransform>()->WorldRect();
    const auto rectOf = [](std::string_view label) {
        return KuvoLab::UiProbe::Find(label).at(0)->GetComponent<RectTransform>()->WorldRect();
    };
    // y grows upwards, so Min is the lower edge of the editor and Max the upper edge of the menu's
    // row.
    EXPECT_GE(panel.Min().y, rectOf("添加模板").Max().y) << "the bottom menu's row shows below the editor";

    // Four moves of 150 upwards, 600 in all, pull the content up until the last row appears.
    Drag("原点序号", {{0, 150}, {0, 150}, {0, 150}, {0, 150}});
    RunFrames(5);
    const Rect tools = rectOf("保存约束");
    EXPECT_GE(tools.Min().y, panel.Min().y) << "the last row shows whole";
    EXPECT_LE(tools.Max().y, panel.Max().y);
}

TEST_F(Authoring, ASceneAndItsColoursAreSavedAndTheSceneIsEmptiedAndLoadedAgain) {
    OpenTool("场景工具");
    AddMannequin();
    // With either field empty, neither save does anything.
    const auto& scenes = *SceneObject::FindAll<KuvoLab::SceneEditView>().front();
    const size_t before = queued.size();
    // One pass lacks the id and the other the name, so each field is shown to be required on its
    // own.
    for (const auto& [id, name] : {std::pair{"", "客厅"}, std::pair{"room", ""}}) {
        scenes.preIdInput->SetText(id);
        scenes.preNameInput->SetText(name);
        Tap("保存场景");
        Tap("保存着色");
        EXPECT_EQ(queued.size(), before) << id << name;
        EXPECT_FALSE(fs::exists(DataFolder() / "assets/globalcolor")) << id << name;
    }
    // Fill finds a field by its hint, which shows only while the field is empty, and a frame has
    // to run before it does.
    scenes.preIdInput->SetText("");
    scenes.preNameInput->SetText("");
    RunFrames();

    Fill("场景ID", "room");
    Fill("场景名称", "客厅");
    Tap("保存场景");
    const auto sent = LastQueued<pb::PreposingOperation>();
    EXPECT_EQ(sent.opertype(), pb::PreposingOperation::SaveScene);
    // The typed "room" gets the prefix "scene_" here and "globalcolor_" for the colours below, so
    // one id names two separate folders.
    EXPECT_EQ(sent.pid(), "scene_room");
    RunFrames(3);
    const fs::path scene = DataFolder() / "kuvolab_file_cache/assets/scene/pre/scene_room/scene_room.kvm";
    EXPECT_TRUE(fs::is_regular_file(scene));
    EXPECT_THAT(tips, Contains("新建场景成功 scene_room"));

    Tap("保存着色");
    // No frame runs between the tap and this check: the colours are written by the tap itself and
    // not through a queued command. They also land in "assets" directly and not in the file cache.
    EXPECT_TRUE(fs::is_regular_file(DataFolder() / "assets/globalcolor/pre/globalcolor_room/globalcolor_room.kvm"));
    EXPECT_THAT(tips, Contains("保存着色 globalcolor_room"));

    Tap("清空场景");
    std::vector<std::string> left;
    for (const Ref<ArchiveBase>& object : Ring::Get().Collect<ArchiveBase>()) left.push_back(object->GetObject().name);
    // Clearing takes the figure but leaves the camera, which stays the current one.
    EXPECT_THAT(left, ElementsAre("c_0"));
    EXPECT_EQ(World::Com<CameraCom>()->GetCurVCameraID(), "c_0");
    // The tip is compared as a whole, including the space at its end.
    EXPECT_THAT(tips, Contains("场景清除成功 "));

    pb::SceneOperation load;
    load.set_opertype(pb::SceneOperation::LoadScene);
    load.set_sid("scene_room");
    load.set_spath(scene.string());
    Send(load);
    // The clearing removed the only figure, so one that turns up now can only come from the file.
    RunUntil([] { return bool(Ring::Get().GetGoEntityCom<ArchiveActor>()); }, "the figure again");
}

// A typed scene id becomes part of two folder names: one that would leave its folder is refused with a tip before
// anything is sent or written, and one that only looks odd, "..", is written as a plain name inside the folder.
TEST_F(Authoring, ASceneIdThatIsNoPlainFileNameIsRefusedWithATip) {
    OpenTool("场景工具");
    AddMannequin();
    const auto& scenes = *SceneObject::FindAll<KuvoLab::SceneEditView>().front();
    Fill("场景名称", "客厅");
    const size_t before = queued.size();
    // Exactly the longest name allowed: with "scene_" or "globalcolor_" before it, it is over the
    // limit. A name without a prefix would still pass at this length.
    const std::string longName(KuvoLab::AuthoringNames::kLongestName, 'x');
    for (const std::string& id : {std::string("a/b"), std::string("../../escape"), std::string("a\\b"), longName}) {
        SCOPED_TRACE(id);
        tips.clear();
        Refill(scenes.preIdInput, "场景ID", id);
        Tap("保存场景");
        Tap("保存着色");
        // Each save checks the name with its own prefix, and the tip shows that full name.
        EXPECT_THAT(tips, ElementsAre("名称无效 scene_" + id, "名称无效 globalcolor_" + id));
        EXPECT_EQ(queued.size(), before);
    }
    EXPECT_TRUE(Assets().empty());
    EXPECT_FALSE(fs::exists(DataFolder() / "kuvolab_file_cache/assets/scene"));

    Refill(scenes.preIdInput, "场景ID", "..");
    Tap("保存场景");
    EXPECT_EQ(LastQueued<pb::PreposingOperation>().pid(), "scene_..");
    RunFrames(3);
    // The id "scene_.." is one plain name and no step upwards. With ".kvm" added the file name has
    // three dots in a row: "scene_...kvm".
    EXPECT_TRUE(fs::is_regular_file(DataFolder() / "kuvolab_file_cache/assets/scene/pre/scene_../scene_...kvm"));
    EXPECT_THAT(tips, Contains("新建场景成功 scene_.."));
    Tap("保存着色");
    EXPECT_TRUE(fs::is_regular_file(DataFolder() / "assets/globalcolor/pre/globalcolor_../globalcolor_...kvm"));
}

// Needs no running editor: the view is only made for its sets of bone names, and the filter works
// on an animation built by hand.
TEST(FingerDrives, KeepOnlyTheEulerCurvesOfFingerBonesThatAreNoIkHandles) {
    const FaceEditView view;
    pb::KuvoAnim anim;
    anim.set_animname("whole");
    const auto add = [&anim](const char* bone, bool isIk, std::initializer_list<const char*> paths) {
        pb::KuvoTransform& transform = *anim.add_node_data();
        transform.set_humanpath(bone);
        transform.set_isik(isIk);
        for (const char* path : paths) transform.add_curve()->set_keypath(path);
    };
    // Each bone tests one rule. Hips and the foot bone are no finger bones, RightHandPincky3 is
    // one but is an IK handle, and the remaining two keep their Euler curves while position and
    // scale are dropped.
    add("Hips", false, {"localEulerAngles.x"});
    add("LeftHandIndex1", false, {"localPosition.x", "localEulerAngles.x", "localEulerAngles.y", "localEulerAngles.z"});
    add("RightHandPincky3", true, {"localEulerAngles.x"});
    add("RightHandThumb4", false, {"localEulerAngles.z", "localScale.x"});
    add("LeftFootIndex1", false, {"localEulerAngles.x"});
    // The animation is changed in place and takes the drive's name, so a caller that still needs
    // the whole one has to pass a copy.
    FaceEditView::KeepBoneRotations(anim, view.fingerBones, "grip");

    EXPECT_EQ(anim.animname(), "grip");
    std::vector<std::string> kept;
    for (const pb::KuvoTransform& transform : anim.node_data()) {
        for (const pb::KuvoCurve& curve : transform.curve())
            kept.push_back(transform.humanpath() + " " + curve.keypath());
    }
    EXPECT_THAT(kept, ElementsAre("LeftHandIndex1 localEulerAngles.x", "LeftHandIndex1 localEulerAngles.y",
                                  "LeftHandIndex1 localEulerAngles.z", "RightHandThumb4 localEulerAngles.z"));
    EXPECT_EQ(view.fingerBones.size(), 40u);
    EXPECT_EQ(view.toeBone.size(), 40u);
    EXPECT_TRUE(view.toeBone.contains("RightFootExtraFinger4"));
}

}  // namespace
}  // namespace Kuvo3
