#include "import/mmd/manager/mmd_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../../motion/motion_files.h"
#include "../model/pmd_writer.h"
#include "../model/pmx_writer.h"
#include "actor/rig/fk/fk_bone.h"
#include "actor/rig/ik/ik_component.h"
#include "animation/commands/kuvo_play_utils.h"
#include "animation/keys/anim_com.h"
#include "animation/timeline/time_line_com.h"
#include "animation/timeline/time_line_track_node.h"
#include "common/models/anim_model.h"
#include "common/utils/hierarchy.h"
#include "core/boot/boot.h"
#include "core/events/editor_events.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "core/scenes/scene_com.h"
#include "core/world/go_entity.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "import/mmd/manager/mmd_cache_model.h"
#include "import/mmd/manager/toon_character_controller.h"
#include "import/motion/mmd_vmd_camera_load.h"
#include "import/motion/tolvane_player.h"
#include "import/vmd/vmd_reader.h"
#include "messages/Operation.pb.h"
#include "messages/Resources.pb.h"
#include "platform/base/scoped.h"
#include "platform/base/text.h"
#include "platform/cloth/bone_cloth.h"
#include "platform/device/folders.h"
#include "platform/humanoid/animator.h"
#include "platform/ik/biped_ik.h"
#include "platform/ik/full_body_ik.h"
#include "platform/io/files.h"
#include "platform/io/zip.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/renderer.h"
#include "render/layers/layer_com.h"
#include "scene/actors/archive_actor.h"
#include "scene/archive/archive_base.h"
#include "support/engine_test.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Preset = MMDManager::ToonSurfaceTypePreset;
namespace fs = std::filesystem;

TEST(ToonSurfaceTypes, FollowTheShaderNameAndQueue) {
    struct Case {
        std::string_view shader;
        int queue;
        Preset preset;
    };
    constexpr Case kCases[] = {
        {"VRM/UnlitTexture", 2000, Preset::Opaque},
        {"VRM/UnlitTexture", 3000, Preset::TransparentQueueTransparent_ZWrite},
        {"VRM/UnlitTransparentZWrite", 3000, Preset::Transparent},
        {"VRM/UnlitTransparentZWrite", 2000, Preset::Transparent_ZWrite},
        {"Toon/Outline", 2000, Preset::Opaque_Outline},
        {"Toon/CutoutOutline", 3000, Preset::CutoutTransparentQueueTransparent_ZWrite_Outline},
        {"Toon/Cutout", 3000, Preset::CutoutOpaque},
        {"Toon/OverlayCutout", 2500, Preset::CutoutTransparentQueueTransparent_ZWrite},
        {"Toon/transparent", 2000, Preset::Opaque},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(MMDManager::ChooseSurfaceType(c.shader, c.queue), c.preset) << c.shader << " " << c.queue;
    }
}

TEST(ToonMaterialClasses, GoByKeywordsInTheName) {
    struct Case {
        std::string_view name;
        bool face, skin, eye;
    };
    constexpr Case kCases[] = {
        {"Face_skin", true, true, false}, {"mouth.hada", false, true, false}, {"brown_eye", false, false, true},
        {"body", false, true, false},     {"eye_white", true, false, true},   {"SurfaceEye", false, true, true},
        {"coat", false, false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MMDManager::IsFaceMaterial(c.name), c.face);
        EXPECT_EQ(MMDManager::IsSkinMaterial(c.name), c.skin);
        EXPECT_EQ(MMDManager::IsEyeMaterial(c.name), c.eye);
    }
}

class MMDToonSetup : public EngineTest {
protected:
    static Shared<Material> Unlit(std::string name, std::string_view shader = "VRM/UnlitTexture") {
        const auto material = MakeShared<Material>(shader);
        material->name = std::move(name);
        return material;
    }
};

TEST_F(MMDToonSetup, SwitchesEveryMaterialButTheBoneHandles) {
    const Ref<SceneObject> character = SceneObject::Create("character");
    const auto texture = MakeShared<Texture2D>(Image(2, 2, {10, 20, 30, 255}));
    const Shared<Material> face = Unlit("Face_skin", "VRM/UnlitTransparentZWrite");
    face->SetTexture("_MainTex", texture);
    face->SetColor("_Color", {0.5f, 0.25f, 1, 1});
    const Shared<Material> shared = Unlit("body");
    const Ref<MeshRenderer> body =
        SceneObject::Create("body", &character->GetTransform())->AddComponent<MeshRenderer>();
    body->materials = {face, shared, nullptr};
    const Ref<MeshRenderer> other =
        SceneObject::Create("hair", &character->GetTransform())->AddComponent<MeshRenderer>();
    other->materials = {shared};
    const Ref<SceneObject> handle = SceneObject::Create("handle", &character->GetTransform());
    handle->AddComponent<FKBone>();
    const Shared<Material> handleLook = Unlit("eye handle");
    handle->AddComponent<MeshRenderer>()->materials = {handleLook};

    const Ref<ToonCharacterController> toon = character->AddComponent<ToonCharacterController>();
    MMDManager::AutoSetupCharacterGameObject(toon.Get());

    EXPECT_EQ(face->GetShader()->name, "Kuvo/Toon");
    EXPECT_EQ(face->GetTexture("_BaseMap"), texture);
    EXPECT_THAT(face->GetColor("_BaseColor").RGBA(), IsNear(Vec4{0.5f, 0.25f, 1, 1})) << "the colour is kept";
    EXPECT_FLOAT_EQ(face->GetFloat("_SurfaceTypePreset"), static_cast<float>(Preset::Transparent))
        << "a see-through shader in queue 3000";
    EXPECT_FLOAT_EQ(face->GetFloat("_IsFace"), 1);
    EXPECT_TRUE(face->HasKeyword("_ISFACE"));
    EXPECT_FLOAT_EQ(face->GetFloat("_IsSkin"), 1);

    // A material of two renderers is set up twice, and the second time finds it on the toon shader already.
    EXPECT_EQ(shared->GetShader()->name, "Kuvo/Toon");
    EXPECT_FLOAT_EQ(shared->GetFloat("_SurfaceTypePreset"), static_cast<float>(Preset::Opaque));
    EXPECT_FLOAT_EQ(shared->GetFloat("_IsFace"), 0);

    EXPECT_EQ(handleLook->GetShader()->name, "VRM/UnlitTexture");
    EXPECT_EQ(toon->pendingRefreshCount, 2);
    RunFrames(3);
    EXPECT_EQ(toon->pendingRefreshCount, 0);

    MMDManager::AutoSetupCharacterGameObject(nullptr);
}

TEST_F(MMDToonSetup, TheRimLightSwitchWinsOverTheMaterials) {
    const Ref<SceneObject> character = SceneObject::Create("character");
    const Ref<MeshRenderer> renderer = character->AddComponent<MeshRenderer>();
    renderer->materials = {Unlit("coat")};
    const Ref<ToonCharacterController> toon = character->AddComponent<ToonCharacterController>();
    MMDManager::AutoSetupCharacterGameObject(toon.Get());
    toon->enableRimLight = false;
    RunFrames(2);
    EXPECT_FLOAT_EQ(renderer->overrides.GetFloat("_PerMaterialEnableDepthTextureRimLightAndShadow"), 0);
    toon->enableRimLight = true;
    toon->pendingRefreshCount = 1;
    RunFrames(2);
    EXPECT_FALSE(renderer->overrides.Find("_PerMaterialEnableDepthTextureRimLightAndShadow"));
    EXPECT_FLOAT_EQ(renderer->materials[0]->GetFloat("_PerMaterialEnableDepthTextureRimLightAndShadow"), 1);
}

/// The MMD menu's imports into the device cache, with picked files from a folder of the test's own.
class MMDCache : public EngineTest {
protected:
    MMDCache() {
        fs::create_directories(picked);
        // On the editor's client object, which outlasts scene loads.
        const Ref<SceneObject> client = SceneObject::Create("client");
        client->KeepAcrossSceneLoads();
        manager = client->AddComponent<MMDManager>();
        manager->BindEvent();
        EventManager::AddEventListener(MMDEvent::REFRESH_MMD_VIEW, this, [this] { ++refreshes; });
    }
    ~MMDCache() override {
        EventManager::RemoveEventListener(MMDEvent::REFRESH_MMD_VIEW, this, [this] { ++refreshes; });
    }

    fs::path Zip(const std::string& name, const std::vector<std::string>& entries, std::string_view content = "model") {
        ZipWriter writer;
        for (const std::string& entry : entries) writer.AddFile(entry, content);
        writer.Save(picked / name);
        return picked / name;
    }

    fs::path File(const std::string& name) {
        WriteFile(picked / name, AsBytes("data"));
        return picked / name;
    }

    static std::vector<std::string> Names(const std::vector<MMDNode>& nodes) {
        std::vector<std::string> names;
        for (const MMDNode& node : nodes) names.push_back(node.modelName);
        return names;
    }

    KuvoLab::MMDModel& cache = KuvoLab::MMDModel::Instance();
    fs::path picked = dataFolder.Path() / "picked";
    Ref<MMDManager> manager;
    int refreshes = 0;
};

TEST_F(MMDCache, UnpacksModelsIntoFoldersNamedAfterTheirModel) {
    EXPECT_THAT(cache.GetModelList(), IsEmpty());
    manager->ImportModelFile(Zip("a.zip", {"a/a.pmx", "a/tex.png"}));
    manager->ImportModelFile(Zip("pack.zip", {"x.pmx", "../evil.pmx"}));
    EXPECT_EQ(refreshes, 2);
    const std::vector<MMDNode> models = cache.GetModelList();
    ASSERT_EQ(models.size(), 2u);
    const auto a = std::ranges::find(models, std::string("a"), &MMDNode::modelName);
    ASSERT_NE(a, models.end());
    EXPECT_EQ(fs::path(a->modelPath), KuvoLab::MMDModel::MMD_PATH() / "a/a/a.pmx");
    EXPECT_EQ(fs::path(*a->modelDir), KuvoLab::MMDModel::MMD_PATH() / "a");
    EXPECT_TRUE(fs::exists(KuvoLab::MMDModel::MMD_PATH() / "x/x.pmx")) << "named after its model";
    EXPECT_FALSE(fs::exists(KuvoLab::MMDModel::MMD_PATH() / "evil.pmx"));
    EXPECT_FALSE(fs::exists(KuvoLab::MMDModel::MMD_PATH().parent_path().parent_path() / "evil.pmx"));

    manager->DeletePMD(*a);
    EXPECT_FALSE(fs::exists(KuvoLab::MMDModel::MMD_PATH() / "a"));
    EXPECT_THAT(Names(cache.GetModelList()), ElementsAre("x"));
    manager->DeletePMD({"root", "", DataFolder().string()});
    EXPECT_TRUE(fs::exists(KuvoLab::MMDModel::MMD_PATH() / "x")) << "only a model folder is ever removed";
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("no model of the cache")));
}

TEST_F(MMDCache, TheTwinsThatAMacPacksBesideAModelAreNoModels) {
    // Named apart from its model, the archive's folder takes the model's name; "__MACOSX" sorts before it.
    manager->ImportModelFile(Zip("Pack.zip", {"__MACOSX/girl/._girl.pmx", "girl/._girl.pmx", "girl/girl.pmx"}));
    const std::vector<MMDNode> models = cache.GetModelList();
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(models[0].modelName, "girl");
    EXPECT_EQ(fs::path(models[0].modelPath), KuvoLab::MMDModel::MMD_PATH() / "girl/girl/girl.pmx");
}

TEST_F(MMDCache, AModelFileNamedLikeOneInTheListKeepsTheArchivesName) {
    manager->ImportModelFile(Zip("first.zip", {"girl.pmx"}));
    // Another figure whose model file has the same name.
    manager->ImportModelFile(Zip("second.zip", {"girl.pmx", "second.png"}, "another model"));
    EXPECT_EQ(refreshes, 2);
    EXPECT_TRUE(fs::exists(KuvoLab::MMDModel::MMD_PATH() / "girl/girl.pmx"));
    EXPECT_TRUE(fs::exists(KuvoLab::MMDModel::MMD_PATH() / "second/second.png"));
    std::vector<std::string> folders;
    for (const MMDNode& node : cache.GetModelList()) folders.push_back(fs::path(*node.modelDir).filename().string());
    EXPECT_THAT(folders, testing::UnorderedElementsAre("girl", "second"));

    // The same archive again is one that the list holds, whichever name its folder took.
    for (const auto& [archive, content] : {std::pair{"second.zip", "another model"}, std::pair{"first.zip", "model"}}) {
        SCOPED_TRACE(archive);
        manager->ImportModelFile(Zip(archive, {"girl.pmx"}, content));
        EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("in the list already")));
        EXPECT_EQ(refreshes, 2);
    }
    EXPECT_FALSE(fs::exists(KuvoLab::MMDModel::MMD_PATH() / "first")) << "no second copy of the figure";
    EXPECT_THAT(cache.GetModelList(), testing::SizeIs(2));
}

TEST_F(MMDCache, AnArchiveEndingInCapitalsIsUnpackedAsAnyOther) {
    manager->ImportModelFile(Zip("Girl.ZIP", {"Girl.pmx"}));
    EXPECT_EQ(refreshes, 1);
    EXPECT_THAT(Names(cache.GetModelList()), ElementsAre("Girl"));
    EXPECT_TRUE(fs::exists(KuvoLab::MMDModel::MMD_PATH() / "Girl/Girl.pmx"));
}

/// A data folder where a run that ended while it copied a loose model left that model's folder half-built, beside a
/// whole one, before the engine starts on it.
struct LeftByAnEndedRun {
    LeftByAnEndedRun() {
        for (const char* file : {"mmd/mmdCache/.importing-girl/girl.pmx", "mmd/mmdCache/boy/boy.pmx"}) {
            WriteFile(WithFolderCreated(data.Path() / file), AsBytes("model"));
        }
    }
    TemporaryFolder data;
};

class MMDCacheAfterAnEndedRun : public LeftByAnEndedRun, public EngineTest {
protected:
    MMDCacheAfterAnEndedRun() : EngineTest(Start{.dataFolder = data.Path()}) {}
};

TEST_F(MMDCacheAfterAnEndedRun, AModelFolderLeftHalfBuiltIsSweptAtStartAndOneBeingBuiltIsNeverListed) {
    const fs::path cache = KuvoLab::MMDModel::MMD_PATH();
    EXPECT_FALSE(fs::exists(cache / ".importing-girl"));
    EXPECT_TRUE(fs::exists(cache / "boy" / "boy.pmx"));
    WriteFile(WithFolderCreated(cache / ".importing-cat" / "cat.pmx"), AsBytes("model"));
    const std::vector<MMDNode> listed = KuvoLab::MMDModel::Instance().GetModelList();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].modelName, "boy");
}

TEST_F(MMDCache, RefusesArchivesThatNameNoFolderOfTheirOwn) {
    for (const char* name : {"..zip", "...zip"}) {
        SCOPED_TRACE(name);
        manager->ImportModelFile(Zip(name, {"x.pmx"}));
        EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("names no folder")));
    }
    manager->ImportModelFile(File("model.pmx"));
    manager->ImportModelFile(File("broken.zip"));
    // Each says why, and neither is kept.
    const std::vector<std::string> errors = TakeErrors();
    EXPECT_THAT(errors, testing::Contains(testing::HasSubstr("model.pmx could not be imported: ")));
    EXPECT_THAT(errors, testing::Contains(testing::HasSubstr("broken.zip could not be unpacked: ")));
    EXPECT_EQ(refreshes, 0);
    EXPECT_THAT(cache.GetModelList(), IsEmpty());
    EXPECT_FALSE(fs::exists(KuvoLab::MMDModel::MMD_PATH().parent_path() / "x.pmx"));
}

// The log keeps the reader's and the cache's own texts; the person reads why in the page's words, with the file's name.
TEST_F(MMDCache, ARefusedModelIsSaidOnScreenInWordsWithItsFilesName) {
    manager->ImportModelFile(Zip("a.zip", {"a/a.pmx"}));
    std::vector<std::string> tips;
    EventManager::AddEventListener(UIEvent::SHOW_TIPS, [&](const std::string& text) { tips.push_back(text); });
    const struct {
        fs::path picked;
        const char* said;
    } kRefused[] = {
        {File("notes.txt"), "“notes.txt”不是MMD模型，没有导入：请选择.pmx、.pmd或.zip文件"},
        {Zip("..zip", {"x.pmx"}), "“..zip”的名字不能用作文件夹名，没有导入：请给文件换个名字后重试"},
        {File("broken.zip"), "“broken.zip”无法读取：压缩包无法解开。请确认压缩包完整后重试"},
        {Zip("notes.zip", {"notes.txt"}), "“notes.zip”里没有PMX或PMD模型，没有导入：请把模型和它的图片一起压缩后重试"},
        {Zip("a.zip", {"a/a.pmx"}), "“a”已在列表中，没有再次导入"},
        {File("model.pmx"), "“model.pmx”没有导入：文件已损坏，或者不是这里能读取的格式。请用制作它的软件重新导出"},
    };
    for (const auto& [picked, said] : kRefused) {
        SCOPED_TRACE(picked.filename().string());
        tips.clear();
        manager->ImportModelFile(picked);
        EXPECT_THAT(tips, ElementsAre(testing::StartsWith(said)));
        EXPECT_THAT(TakeErrors(), testing::Not(IsEmpty()));
    }
    EXPECT_EQ(refreshes, 1);
}

TEST_F(MMDCache, SaysItUnpacksOnceTheArchiveIsUnpacked) {
    manager->ImportModelFile(Zip("pack.zip", {"x.pmx", "../evil.pmx"}));
    const std::vector<std::string> lines = log.TakeLines();
    const auto lineOf = [&](auto matches) { return std::ranges::find_if(lines, matches) - lines.begin(); };
    const auto unpacked = lineOf([](const std::string& line) { return Contains(line, "evil"); });
    const auto said = lineOf([](const std::string& line) { return line.starts_with("正在解压"); });
    ASSERT_LT(said, std::ssize(lines));
    EXPECT_LT(unpacked, said) << "the entry left out while unpacking";
}

TEST_F(MMDCache, DeletesRemoveOnlyFilesOfTheirOwnCache) {
    using Delete = void (MMDManager::*)(const MMDNode&);
    const struct {
        Delete remove;
        fs::path cache;
    } kKinds[] = {
        {&MMDManager::DeleteVMD, KuvoLab::MMDModel::VMD_PATH()},
        {&MMDManager::DeleteCamVMD, KuvoLab::MMDModel::CAM_VMD_PATH()},
        {&MMDManager::DeleteMMDVoice, KuvoLab::MMDModel::MMD_VOICE_PATH()},
    };
    const fs::path outside = File("keep.vmd");
    const fs::path aboveTheCaches = WithFolderCreated(KuvoLab::MMDModel::VMD_PATH() / ".." / "keep.vmd");
    const fs::path ofTheModels = WithFolderCreated(KuvoLab::MMDModel::MMD_PATH() / "keep.vmd");
    WriteFile(aboveTheCaches, AsBytes("data"));
    WriteFile(ofTheModels, AsBytes("data"));
    for (const auto& kind : kKinds) {
        SCOPED_TRACE(kind.cache.string());
        fs::create_directories(kind.cache);
        for (const fs::path& elsewhere : {outside, kind.cache / ".." / "keep.vmd", ofTheModels}) {
            (manager.Get()->*kind.remove)({"keep.vmd", elsewhere.string(), std::nullopt});
            EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("of the cache"))) << elsewhere;
            EXPECT_TRUE(fs::exists(elsewhere)) << elsewhere;
        }
        EXPECT_EQ(refreshes, 0);

        const fs::path inside = kind.cache / "gone.vmd";
        WriteFile(inside, AsBytes("data"));
        (manager.Get()->*kind.remove)({"gone.vmd", inside.string(), std::nullopt});
        EXPECT_FALSE(fs::exists(inside));
        EXPECT_EQ(refreshes, 1);
        refreshes = 0;
    }
}

TEST_F(MMDCache, CopiesMotionsAndSoundsOnceAndListsThemInAnyCase) {
    manager->ImportFlatFile(File("dance.VMD"), KuvoLab::MMDModel::VMD_PATH(), true);
    manager->ImportFlatFile(File("song.MP3"), KuvoLab::MMDModel::MMD_VOICE_PATH(), false);
    // What the motion lists could never show is not copied, and the screen says why.
    manager->ImportFlatFile(File("notes.txt"), KuvoLab::MMDModel::VMD_PATH(), true);
    manager->ImportFlatFile(File("dance.zip"), KuvoLab::MMDModel::CAM_VMD_PATH(), true);
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("“notes.txt”不是VMD动作文件"),
                                          testing::HasSubstr("“dance.zip”不是VMD动作文件")));
    EXPECT_FALSE(fs::exists(KuvoLab::MMDModel::VMD_PATH() / "notes.txt"));
    EXPECT_FALSE(fs::exists(KuvoLab::MMDModel::CAM_VMD_PATH() / "dance.zip"));
    EXPECT_EQ(refreshes, 2);
    const std::vector<MMDNode> motions = cache.GetVMDList();
    EXPECT_THAT(Names(motions), ElementsAre("dance.VMD"));
    EXPECT_FALSE(motions[0].modelDir);
    EXPECT_THAT(Names(cache.GetMMDVoiceList()), ElementsAre("song.MP3"));
    EXPECT_THAT(cache.GetCamVMDList(), IsEmpty());

    WriteFile(picked / "dance.VMD", AsBytes("newer"));
    manager->ImportFlatFile(picked / "dance.VMD", KuvoLab::MMDModel::VMD_PATH(), true);
    EXPECT_THAT(TakeErrors(), testing::SizeIs(1));
    EXPECT_EQ(ReadTextFile(KuvoLab::MMDModel::VMD_PATH() / "dance.VMD"), "data") << "kept";

    EventManager::Post(MMDEvent::DELETE_VMD, motions[0]);
    EXPECT_THAT(cache.GetVMDList(), IsEmpty());
    EXPECT_EQ(refreshes, 3);
}

// A copy that breaks off, as on a full disk, must leave no cut file in the list: it could neither be played nor, being
// "in the list already", imported again.
TEST_F(MMDCache, AMotionOrSoundWhoseCopyFailsLeavesNothingInTheListAndCanBeImportedAgain) {
    std::vector<std::string> tips;
    EventManager::AddEventListener(UIEvent::SHOW_TIPS, [&](const std::string& text) { tips.push_back(text); });
    for (const fs::path& folder : {KuvoLab::MMDModel::VMD_PATH(), KuvoLab::MMDModel::MMD_VOICE_PATH()}) {
        SCOPED_TRACE(folder.string());
        tips.clear();
        refreshes = 0;
        const fs::path file = File(folder == KuvoLab::MMDModel::VMD_PATH() ? "dance.vmd" : "song.wav");
        FailNextWrite(file.filename().string());
        manager->ImportFlatFile(file, folder, true);
        EXPECT_THAT(TakeErrors(), testing::SizeIs(1));
        ASSERT_THAT(tips, testing::SizeIs(1));
        EXPECT_EQ(tips[0],
                  "“" + file.filename().string() + "”没有导入：设备存储写不进去，可能空间不足。请腾出空间后重试");
        EXPECT_EQ(refreshes, 0);
        EXPECT_THAT(folder == KuvoLab::MMDModel::VMD_PATH() ? cache.GetVMDList() : cache.GetMMDVoiceList(), IsEmpty());
        EXPECT_THAT(ListFolder(folder), IsEmpty()) << "nothing half-written stays";

        manager->ImportFlatFile(file, folder, true);
        EXPECT_THAT(TakeErrors(), IsEmpty());
        EXPECT_EQ(refreshes, 1);
        EXPECT_EQ(ReadTextFile(folder / file.filename()), "data");
    }
}

/// Cached models, motions and sounds loaded into the default scene through the menu's events.
class MMDLoads : public MMDCache {
protected:
    MMDLoads() {
        World::Com<SceneCom>()->LoadSceneSync(std::string(kDefaultScene));
        RunUntil([] { return !World::Com<SceneCom>()->IsLoading(); });
    }

    /// Writes a file into the cache folder and names it as the menu's list does.
    static MMDNode Cached(const fs::path& folder, const std::string& name, const Bytes& content) {
        fs::create_directories(folder);
        WriteFile(folder / name, content);
        return {name, (folder / name).string(), std::nullopt};
    }

    /// Loads the generated figure as the menu does, and waits until it stands in the scene.
    Ref<SceneObject> LoadFigure(const test::PmxModel& model = test::HumanoidPmx()) {
        const MMDNode figure = Cached(picked, "figure.pmx", test::WritePmx(model));
        const size_t before = SceneObject::FindAll<MMDComponent>().size();
        EventManager::Post(MMDEvent::LOAD_PMD, figure);
        RunUntil([&] { return SceneObject::FindAll<MMDComponent>().size() == before + 1; }, "the figure");
        return SceneObject::FindAll<MMDComponent>().back()->GetObject();
    }

    MMDNode Motion() {
        return Cached(KuvoLab::MMDModel::VMD_PATH(), "lift.vmd",
                      test::WriteMotion({.bones = {{"左腕", 0, {}, {}}, {"左腕", 30, {}, Quat::Euler(0, 0, 40)}}}));
    }
    MMDNode CameraMotion() {
        return Cached(KuvoLab::MMDModel::CAM_VMD_PATH(), "dolly.vmd",
                      test::WriteMotion({.cameras = {{.frame = 0, .position = {0, 10, 0}, .fieldOfView = 35},
                                                     {.frame = 10, .position = {125, 10, 0}, .fieldOfView = 60}}}));
    }

    /// A second of silence in the sound list, as a WAV file.
    MMDNode Song() {
        std::string wav = "RIFF";
        const auto word = [&wav](uint32_t value, int size) {
            for (int i = 0; i < size; ++i) wav += static_cast<char>((value >> (8 * i)) & 0xff);
        };
        word(36 + 16000, 4);
        wav += "WAVEfmt ";
        word(16, 4), word(1, 2), word(1, 2), word(8000, 4), word(16000, 4), word(2, 2), word(16, 2);
        wav += "data";
        word(16000, 4);
        wav += std::string(16000, '\0');
        return Cached(KuvoLab::MMDModel::MMD_VOICE_PATH(), "song.wav", Bytes(wav.begin(), wav.end()));
    }
    /// Runs frames until the sound track holds a clip.
    void AwaitSoundClip() {
        const TimeLineCom& timeline = *World::Com<TimeLineCom>();
        RunUntil(
            [&] {
                return timeline.GetTrack(-1, pb::SoundTrack) &&
                       timeline.GetTrack(-1, pb::SoundTrack)->GetData().clips_size() == 1;
            },
            "the sound on its track");
    }

    /// Runs frames until every figure holds the motion.
    void AwaitMotion(const std::vector<Ref<SceneObject>>& figures) {
        RunUntil(
            [&] {
                return std::ranges::all_of(figures, [](const Ref<SceneObject>& figure) {
                    const Ref<TolvanePlayer> player = figure->GetComponent<TolvanePlayer>();
                    return player && player->GetVMDReader();
                });
            },
            "the motion on every figure");
    }

    Transform& View() { return World::Com<LayerCom>()->cameraMain()->GetTransform(); }

    /// Saves the scene, empties it and opens the saved one again, until its figure stands in it.
    void SaveEmptyAndReopen() {
        const fs::path path = dataFolder.Path() / "saved.kuvo3d";
        pb::SaveKuvoScene save;
        save.set_path(path.string());
        Queue(pb::Command::SaveKuvoScene, save);
        RunFrames(3);
        ASSERT_TRUE(fs::exists(path));
        Queue(pb::Command::LoadKuvoScene, pb::LoadKuvoScene());
        RunFrames(3);
        ASSERT_TRUE(SceneObject::FindAll<MMDComponent>().empty());
        pb::LoadKuvoScene load;
        load.set_path(path.string());
        Queue(pb::Command::LoadKuvoScene, load);
        RunUntil([] { return !SceneObject::FindAll<MMDComponent>().empty(); }, "the figure of the saved scene");
    }
};

TEST_F(MMDLoads, AMotionGoesOntoEveryFigureStoppedAndTurnedToFaceTheViewer) {
    const std::vector<Ref<SceneObject>> figures = {LoadFigure(), LoadFigure()};
    figures[1]->GetTransform().SetLocalRotation(Quat::Euler(0, 120, 0));
    EventManager::Post(MMDEvent::LOAD_VMD, Motion());
    AwaitMotion(figures);
    AnimCom::Seek(0);
    RunFrames(2);
    for (const Ref<SceneObject>& figure : figures) {
        const Ref<TolvanePlayer> player = figure->GetComponent<TolvanePlayer>();
        EXPECT_FALSE(player->IsPlaying());
        EXPECT_FALSE(player->IsLoop) << "the timeline goes round, and takes the dance along";
        EXPECT_EQ(player->GetVMDReader()->FrameCount, 30);
        // The hips face square to the line from the right thigh to the left one, and that is towards the view.
        const Ref<Animator> animator = figure->GetComponentInChildren<Animator>(Inactive::Include);
        const Vec3 right = animator->GetBone(HumanBone::RightUpperLeg)->Position() -
                           animator->GetBone(HumanBone::LeftUpperLeg)->Position();
        const Vec3 towardsView = View().Position() - animator->GetBone(HumanBone::Hips)->Position();
        EXPECT_GT(Dot(Normalize(Cross(right, kUp)), Normalize(Vec3{towardsView.x, 0, towardsView.z})), 0.8f);
        EXPECT_EQ(figure->GetTransform().Parent()->Rotation(), Quat{});
        const Ref<IKComponent> ik = figure->GetComponentInChildren<IKComponent>(Inactive::Include);
        ASSERT_TRUE(ik);
        EXPECT_FALSE(ik->fik && ik->fik->IsEnabled());
        EXPECT_FALSE(ik->ik && ik->ik->IsEnabled());
    }
    // The dance plays at the rate it was made at.
    EXPECT_EQ(TolvanePlayer::FPS(), 30);
}

// Turned past a quarter turn to face another figure, she keeps facing her when a dance is put on her, and dances
// the way she faces.
TEST_F(MMDLoads, AMotionPlaysTheWayAFigureTurnedBeforeItFaces) {
    const Ref<SceneObject> figure = LoadFigure();
    const int index = figure->GetComponentInParent<ArchiveBase>(Inactive::Include)->index;
    Send(Msg<pb::EditChannelBoxNode>(
        fmt::format(R"({{"operType": "SetCurValue", "optIndex": {}, "cAxis": "RotateY", "optValue": 120}})", index)
            .c_str()));
    EventManager::Post(MMDEvent::LOAD_VMD, Motion());
    AwaitMotion({figure});
    AnimCom::Seek(0);
    RunFrames(2);
    const Ref<Animator> animator = figure->GetComponentInChildren<Animator>(Inactive::Include);
    const Vec3 right = animator->GetBone(HumanBone::RightUpperLeg)->Position() -
                       animator->GetBone(HumanBone::LeftUpperLeg)->Position();
    EXPECT_GT(Dot(Normalize(Cross(right, kUp)), Quat::Euler(0, 120, 0) * kForward), 0.95f);
    EXPECT_NEAR(figure->GetTransform().Parent()->EulerAngles().y, 120, 1e-3f);
}

TEST_F(MMDLoads, AMotionCutShortGoesOntoEveryFigureAsFarAsItWasReadAndIsToldOfOnce) {
    const std::vector<Ref<SceneObject>> figures = {LoadFigure(), LoadFigure()};
    std::vector<std::string> tips;
    EventManager::AddEventListener(UIEvent::SHOW_TIPS, [&](const std::string& text) { tips.push_back(text); });
    Bytes cut = test::WriteMotion(
        {.bones = {{"左腕", 0, {}, {}}, {"左腕", 30, {}, Quat::Euler(0, 0, 40)}, {"右腕", 60, {}, {}}}});
    cut.resize(50 + 4 + 2 * 111 + 10);  // Inside the third bone key.
    received.clear();
    EventManager::Post(MMDEvent::LOAD_VMD, Cached(KuvoLab::MMDModel::VMD_PATH(), "cut.vmd", cut));
    AwaitMotion(figures);
    for (const Ref<SceneObject>& figure : figures) {
        EXPECT_EQ(figure->GetComponent<TolvanePlayer>()->GetVMDReader()->FrameCount, 30) << "the keys before the cut";
    }
    EXPECT_EQ(std::ranges::count(ReceivedMethods(), std::string("CatchedError")), 1);
    EXPECT_EQ(Await<pb::CatchedError>().errcode(), 4);
    EXPECT_THAT(tips, testing::ElementsAre(testing::HasSubstr("骨骼关键帧只读到2/3个")));
}

TEST_F(MMDLoads, TheTimelineShowsADanceAndItsCameraAtTheirOwnTimes) {
    const Ref<SceneObject> figure = LoadFigure();
    // Made at 30 frames a second: the arm rises by 40 degrees in the first second and holds there.
    EventManager::Post(MMDEvent::LOAD_VMD,
                       Cached(KuvoLab::MMDModel::VMD_PATH(), "rise.vmd",
                              test::WriteMotion({.bones = {{"左腕", 0, {}, {}},
                                                           {"左腕", 30, {}, Quat::Euler(0, 0, 40)},
                                                           {"左腕", 60, {}, Quat::Euler(0, 0, 40)}}})));
    AwaitMotion({figure});
    // The camera cuts 125 units sideways at its frame 10, a third of a second in.
    EventManager::Post(MMDEvent::LOAD_CAM_VMD,
                       Cached(KuvoLab::MMDModel::CAM_VMD_PATH(), "cut.vmd",
                              test::WriteMotion({.cameras = {{.frame = 0, .position = {0, 10, 0}},
                                                             {.frame = 9, .position = {0, 10, 0}},
                                                             {.frame = 10, .position = {125, 10, 0}}}})));
    const Ref<SceneObject> centre = SceneObject::Find("cut.vmd_MMD_CAM");
    ASSERT_TRUE(centre);
    const Ref<Animator> animator = figure->GetComponentInChildren<Animator>(Inactive::Include);
    const Ref<TolvanePlayer> player = figure->GetComponent<TolvanePlayer>();
    const auto armAt = [&](float frame) {
        AnimCom::Seek(frame);
        RunFrames(1);
        return animator->GetBone(HumanBone::LeftUpperArm)->Rotation();
    };

    const Quat atRest = armAt(0);
    // The timeline counts 24 frames a second, so its frame 12 is half a second in and its frame 24 one second.
    EXPECT_NEAR(Angle(atRest, armAt(12)), 20, 0.5f);
    EXPECT_EQ(player->FrameNumber(), 15);
    EXPECT_NEAR(Angle(atRest, armAt(24)), 40, 0.5f);
    EXPECT_EQ(player->FrameNumber(), 30);

    armAt(7);
    const float beforeCut = centre->GetTransform().Position().x;
    armAt(8);
    EXPECT_NEAR(std::abs(centre->GetTransform().Position().x - beforeCut), 125 / 12.5f, 1e-3f);

    // One second of playing from the start ends where dragging to one second shows.
    armAt(0);
    const Ref<AnimCom> animation = figure->GetComponent<AnimCom>();
    animation->PlayListen(true);
    RunFrames(60);
    animation->PlayListen(false);
    EXPECT_NEAR(player->FrameNumber(), 30, 1);
    EXPECT_NEAR(Angle(atRest, animator->GetBone(HumanBone::LeftUpperArm)->Rotation()), 40, 1.5f);
}

TEST_F(MMDLoads, ADanceThatEndsPastTheTimelineStretchesItAndThePlayRange) {
    KuvoLab::AnimModel& model = KuvoLab::AnimModel::Instance();
    model.animEndFrame = 200;
    model.animStopFrame = 50;
    const Ref<SceneObject> figure = LoadFigure();
    const auto danceOf = [&](const char* name, int lastFrame) {
        EventManager::Post(MMDEvent::LOAD_VMD,
                           Cached(KuvoLab::MMDModel::VMD_PATH(), name,
                                  test::WriteMotion({.bones = {{"左腕", 0, {}, {}}, {"左腕", lastFrame, {}, {}}}})));
        RunUntil([&] { return figure->GetComponent<TolvanePlayer>()->MotionFile().filename() == name; }, name);
        return std::pair{model.animEndFrame, model.animStopFrame};
    };
    // Ten seconds at the motion's 30 frames a second are 240 of the timeline's 24.
    EXPECT_EQ(danceOf("long.vmd", 300), std::pair(240, 240));
    EXPECT_EQ(danceOf("short.vmd", 90), std::pair(240, 240)) << "a shorter one leaves them";

    // A camera motion that runs on after the dance stretches them to its last key, where the view then shows it.
    EventManager::Post(
        MMDEvent::LOAD_CAM_VMD,
        Cached(KuvoLab::MMDModel::CAM_VMD_PATH(), "long.vmd",
               test::WriteMotion({.cameras = {{.frame = 0, .fieldOfView = 30}, {.frame = 450, .fieldOfView = 60}}})));
    EXPECT_EQ(std::pair(model.animEndFrame, model.animStopFrame), std::pair(360, 360));
    AnimCom::Seek(360);
    RunFrames(2);
    EXPECT_NEAR(World::Com<LayerCom>()->cameraMain()->fieldOfView, 60, 1e-3);
}

// A motion that the figure could not dance is refused and said on screen, and the figure keeps the dance it had: a
// camera motion moves no bone, and a key far past any dance (a damaged or forged file) would stretch the timeline to
// that frame, which the editor draws a tick for.
TEST_F(MMDLoads, AMotionThatNoFigureCanDanceIsRefusedAndTheFigureKeepsItsDance) {
    KuvoLab::AnimModel& model = KuvoLab::AnimModel::Instance();
    const Ref<SceneObject> figure = LoadFigure();
    EventManager::Post(MMDEvent::LOAD_VMD, Motion());
    AwaitMotion({figure});
    const Ref<TolvanePlayer> player = figure->GetComponent<TolvanePlayer>();
    const std::pair range{model.animEndFrame, model.animStopFrame};
    std::vector<std::string> tips;
    EventManager::AddEventListener(UIEvent::SHOW_TIPS, [&](const std::string& text) { tips.push_back(text); });

    const auto armTo = [](int lastFrame) {
        return test::WriteMotion({.bones = {{"左腕", 0, {}, {}}, {"左腕", lastFrame, {}, {}}}});
    };
    const struct {
        const char* name;
        Bytes motion;
        const char* said;
    } kRefused[] = {
        {"camera.vmd", test::WriteMotion({.cameras = {{.frame = 0}, {.frame = 10}}}), "没有角色骨骼或表情的关键帧"},
        {"far54001.vmd", armTo(54001), "最后一个关键帧在第54001帧，动画最多54000帧"},
        {"far2147483647.vmd", armTo(2147483647), "最后一个关键帧在第2147483647帧"},
    };
    for (const auto& [name, motion, said] : kRefused) {
        SCOPED_TRACE(name);
        tips.clear();
        EventManager::Post(MMDEvent::LOAD_VMD, Cached(KuvoLab::MMDModel::VMD_PATH(), name, motion));
        RunUntil([&] { return !tips.empty(); }, "the refusal");
        EXPECT_THAT(tips, ElementsAre(testing::AllOf(testing::HasSubstr(name), testing::HasSubstr(said))));
        EXPECT_EQ(player->MotionFile().filename(), "lift.vmd");
        EXPECT_EQ(player->GetVMDReader()->FrameCount, 30);
        EXPECT_EQ(std::pair(model.animEndFrame, model.animStopFrame), range);
        EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr(name)));
    }
    // A dance of exactly half an hour is still taken; on a timeline of 60 frames a second it would end past the last
    // frame that the timeline reaches, which it then covers.
    const ScopedValue fast(AnimCom::frameRate(), 60);
    EventManager::Post(MMDEvent::LOAD_VMD, Cached(KuvoLab::MMDModel::VMD_PATH(), "whole.vmd", armTo(54000)));
    RunUntil([&] { return player->MotionFile().filename() == "whole.vmd"; }, "the longest dance");
    EXPECT_EQ(player->GetVMDReader()->FrameCount, 54000);
    EXPECT_EQ(std::pair(model.animEndFrame, model.animStopFrame),
              std::pair(KuvoLab::AnimModel::kLastFrame, KuvoLab::AnimModel::kLastFrame));
}

// A figure without a dance, turned and posed by its IK, stands as it stood when a motion is refused or cannot be read.
TEST_F(MMDLoads, AMotionRefusedOrUnreadableLeavesAFigureWithoutADanceAsItStood) {
    const Ref<SceneObject> figure = LoadFigure();
    Transform& stand = *figure->GetTransform().Parent();
    stand.SetRotation(Quat::Euler(0, 120, 0));
    figure->GetTransform().SetLocalRotation(Quat::Euler(0, 15, 0));
    const Ref<IKComponent> ik = figure->GetComponentInChildren<IKComponent>(Inactive::Include);
    ASSERT_TRUE(ik && ik->fik && ik->ik);
    const bool fullBodyOn = ik->fik->IsEnabled(), bipedOn = ik->ik->IsEnabled();
    ASSERT_TRUE(fullBodyOn || bipedOn) << "the figure is posed by its IK";
    RunFrames(2);
    const Ref<Animator> animator = figure->GetComponentInChildren<Animator>(Inactive::Include);
    Transform& arm = *animator->GetBone(HumanBone::LeftUpperArm);
    const Quat armBefore = arm.Rotation();
    std::vector<std::string> tips;
    EventManager::AddEventListener(UIEvent::SHOW_TIPS, [&](const std::string& text) { tips.push_back(text); });

    const std::pair<const char*, Bytes> kFiles[] = {
        {"camera.vmd", test::WriteMotion({.cameras = {{.frame = 0}, {.frame = 10}}})},
        {"notes.vmd", Bytes{'n', 'o', ' ', 'm', 'o', 't', 'i', 'o', 'n'}},
    };
    for (const auto& [name, content] : kFiles) {
        SCOPED_TRACE(name);
        tips.clear();
        EventManager::Post(MMDEvent::LOAD_VMD, Cached(KuvoLab::MMDModel::VMD_PATH(), name, content));
        RunUntil([&] { return !tips.empty(); }, "the refusal");
        RunFrames(2);
        EXPECT_THAT(stand.Rotation(), IsNear(Quat::Euler(0, 120, 0)));
        EXPECT_THAT(figure->GetTransform().LocalRotation(), IsNear(Quat::Euler(0, 15, 0)));
        EXPECT_EQ(ik->fik->IsEnabled(), fullBodyOn);
        EXPECT_EQ(ik->ik->IsEnabled(), bipedOn);
        EXPECT_THAT(arm.Rotation(), IsNear(armBefore));
        EXPECT_THAT(TakeErrors(), testing::Not(IsEmpty()));
    }
}

TEST_F(MMDLoads, AModelOrMotionOfTheListThatCannotBeReadIsSaidOnScreenWithItsName) {
    std::vector<std::string> tips;
    EventManager::AddEventListener(UIEvent::SHOW_TIPS, [&](const std::string& text) { tips.push_back(text); });
    const MMDNode broken = Cached(KuvoLab::MMDModel::MMD_PATH() / "broken", "broken.pmx", Bytes{0x6e, 0x6f});
    EventManager::Post(MMDEvent::LOAD_PMD, MMDNode{"broken", broken.modelPath, broken.modelPath});
    RunUntil([&] { return !tips.empty(); }, "the refusal");
    EXPECT_THAT(tips,
                ElementsAre("“broken”无法添加到场景：文件已损坏，或者不是这里能读取的格式。请用制作它的软件重新导出"));
    EXPECT_THAT(SceneObject::FindAll<MMDComponent>(Inactive::Include), IsEmpty());

    LoadFigure();
    tips.clear();
    // A file that went from the folder after the list was shown.
    const MMDNode gone = Cached(KuvoLab::MMDModel::VMD_PATH(), "gone.vmd", Bytes{0x6e, 0x6f});
    fs::remove(gone.modelPath);
    EventManager::Post(MMDEvent::LOAD_VMD, gone);
    RunUntil([&] { return !tips.empty(); }, "the refusal");
    EXPECT_THAT(tips, ElementsAre("“gone.vmd”无法作为动画读取：文件已经不在了，请重新导入它"));
    EXPECT_THAT(TakeErrors(), testing::Not(IsEmpty()));
}

TEST_F(MMDLoads, SeekingTheTimelineShowsTheMotionAtThatFrame) {
    const Ref<SceneObject> figure = LoadFigure();
    EventManager::Post(MMDEvent::LOAD_VMD, Motion());
    AwaitMotion({figure});
    const Ref<AnimCom> animation = figure->GetComponent<AnimCom>();
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->mmd_vmd, figure->GetComponent<TolvanePlayer>());

    const auto leftArm = [&] {
        const Ref<Animator> animator = figure->GetComponentInChildren<Animator>(Inactive::Include);
        return animator->GetBone(HumanBone::LeftUpperArm)->Rotation();
    };
    AnimCom::Seek(0);
    RunFrames(1);
    const Quat atRest = leftArm();
    AnimCom::Seek(30);
    RunFrames(1);
    EXPECT_GT(Angle(atRest, leftArm()), 30);
    AnimCom::Seek(0);
    RunFrames(1);
    EXPECT_LT(Angle(atRest, leftArm()), 0.5f);
}

// The motion counts 30 frames a second and the timeline 24, so most timeline frames fall between two motion frames.
// Each shows its own moment, as playing passes it, so that a film taken frame by frame moves evenly; the camera
// motion's clock stays on the whole frame.
TEST_F(MMDLoads, EveryTimelineFrameShowsTheDanceAtItsOwnMoment) {
    const Ref<SceneObject> figure = LoadFigure();
    // The arm rises a degree a motion frame.
    EventManager::Post(
        MMDEvent::LOAD_VMD,
        Cached(KuvoLab::MMDModel::VMD_PATH(), "rise.vmd",
               test::WriteMotion({.bones = {{"左腕", 0, {}, {}}, {"左腕", 30, {}, Quat::Euler(0, 0, 30)}}})));
    AwaitMotion({figure});
    const Ref<Animator> animator = figure->GetComponentInChildren<Animator>(Inactive::Include);
    const Ref<TolvanePlayer> player = figure->GetComponent<TolvanePlayer>();
    const auto armAt = [&](float frame) {
        AnimCom::Seek(frame);
        RunFrames(1);
        return animator->GetBone(HumanBone::LeftUpperArm)->Rotation();
    };
    const Quat rest = armAt(0);
    for (const int f : {1, 2, 3, 4, 7, 23, 24, 30}) {
        EXPECT_NEAR(Angle(rest, armAt(static_cast<float>(f))), std::min(1.25f * f, 30.0f), 0.02f) << "frame " << f;
        EXPECT_EQ(player->FrameNumber(), f * 5 / 4) << "frame " << f;
    }

    // Played on from a moment between two motion frames, the arm goes on rising from where it stands.
    armAt(3);
    const Ref<AnimCom> animation = figure->GetComponent<AnimCom>();
    animation->PlayListen(true);
    RunFrames(1);
    const float played = Angle(rest, animator->GetBone(HumanBone::LeftUpperArm)->Rotation());
    animation->PlayListen(false);
    EXPECT_GE(played, 3.75f - 0.02f);
    EXPECT_LT(played, 5);
}

TEST_F(MMDLoads, AMotionPutOnAtALaterFrameShowsThatFrameAtOnce) {
    const Ref<SceneObject> figure = LoadFigure();
    const auto leftArm = [&] {
        const Ref<Animator> animator = figure->GetComponentInChildren<Animator>(Inactive::Include);
        return animator->GetBone(HumanBone::LeftUpperArm)->Rotation();
    };
    // Timeline frame 16 is the motion's frame 20, where the arm is raised most of the way.
    AnimCom::Seek(16);
    RunFrames(1);
    EventManager::Post(MMDEvent::LOAD_VMD, Motion());
    AwaitMotion({figure});
    RunFrames(2);
    const Quat shown = leftArm();
    EXPECT_EQ(figure->GetComponent<TolvanePlayer>()->FrameNumber(), 20);

    AnimCom::Seek(15);
    RunFrames(1);
    AnimCom::Seek(16);
    RunFrames(2);
    EXPECT_LT(Angle(shown, leftArm()), 0.5f) << "the pose of the playhead's frame, before the playhead moves";
}

TEST_F(MMDLoads, ADancePlayedInAShortPlayRangeStartsAgainWithTheRange) {
    const Ref<SceneObject> figure = LoadFigure();
    EventManager::Post(
        MMDEvent::LOAD_VMD,
        Cached(KuvoLab::MMDModel::VMD_PATH(), "slow.vmd",
               test::WriteMotion({.bones = {{"左腕", 0, {}, {}}, {"左腕", 300, {}, Quat::Euler(0, 0, 90)}}})));
    AwaitMotion({figure});
    const Ref<TolvanePlayer> player = figure->GetComponent<TolvanePlayer>();
    KuvoLab::AnimModel& model = KuvoLab::AnimModel::Instance();
    model.animPlayFrame = 10;
    model.animStopFrame = 20;
    // Played from before the range, the timeline starts at the range's first frame and goes round it three times.
    AnimCom::Seek(0);
    RunFrames(1);
    KuvoPlayUtils::Play();
    int rounds = 0, last = model.TimeLine_Frame;
    while (rounds < 3) {
        RunFrames(1);
        if (model.TimeLine_Frame < last) ++rounds;
        last = model.TimeLine_Frame;
        // The motion's frame for the timeline's, at 30 against 24 a second, give or take the ticks in between.
        const double motionFrame = model.TimeLine_Frame * TolvanePlayer::FPS() / AnimCom::frameRate();
        ASSERT_NEAR(player->FrameNumber(), motionFrame, 4) << "at timeline frame " << model.TimeLine_Frame;
    }
    KuvoPlayUtils::Pause();
}

TEST_F(MMDLoads, ADanceShorterThanThePlayRangeHoldsItsLastPoseUntilTheRangeStartsAgain) {
    const Ref<SceneObject> figure = LoadFigure();
    // One second at 30 frames a second: the arm rises by 60 degrees.
    EventManager::Post(
        MMDEvent::LOAD_VMD,
        Cached(KuvoLab::MMDModel::VMD_PATH(), "short.vmd",
               test::WriteMotion({.bones = {{"左腕", 0, {}, {}}, {"左腕", 30, {}, Quat::Euler(0, 0, 60)}}})));
    AwaitMotion({figure});
    const Ref<Animator> animator = figure->GetComponentInChildren<Animator>(Inactive::Include);
    const auto arm = [&] { return animator->GetBone(HumanBone::LeftUpperArm)->Rotation(); };
    KuvoLab::AnimModel& model = KuvoLab::AnimModel::Instance();
    // A longer song, say, plays for three seconds.
    model.animPlayFrame = 0;
    model.animStopFrame = 72;
    AnimCom::Seek(0);
    RunFrames(1);
    const Quat atRest = arm();
    AnimCom::Seek(48);
    RunFrames(1);
    const Quat raised = arm();
    ASSERT_GT(Angle(atRest, raised), 50);

    AnimCom::Seek(0);
    RunFrames(1);
    KuvoPlayUtils::Play();
    bool wrapped = false;
    int last = model.TimeLine_Frame;
    for (int frame = 0; frame < 240 && !wrapped; ++frame) {
        RunFrames(1);
        wrapped = model.TimeLine_Frame < last;
        last = model.TimeLine_Frame;
        if (!wrapped && model.TimeLine_Frame > 28) {
            ASSERT_LT(Angle(arm(), raised), 1) << "at timeline frame " << model.TimeLine_Frame;
        }
    }
    EXPECT_TRUE(wrapped);
    // Round again, the dance plays from its start, at its own rate between the timeline's frames.
    RunFrames(12);
    EXPECT_GT(Angle(arm(), raised), 20) << "at timeline frame " << model.TimeLine_Frame;
    EXPECT_TRUE(figure->GetComponent<TolvanePlayer>()->IsPlaying());
    KuvoPlayUtils::Pause();
}

TEST_F(MMDLoads, ADancesFaceShowsOnTheFigureWhereverThePlayheadIs) {
    test::PmxModel singer = test::HumanoidPmx();
    singer.morphs = {{.name = "あ", .vertexOffsets = {{0, {0, 1, 0}}}}};
    const Ref<SceneObject> figure = LoadFigure(singer);
    // The mouth opens over the first second at 30 frames a second; the arm is keyed to hold a pose.
    EventManager::Post(MMDEvent::LOAD_VMD,
                       Cached(KuvoLab::MMDModel::VMD_PATH(), "sing.vmd",
                              test::WriteMotion({.bones = {{"左腕", 0, {}, {}}, {"左腕", 60, {}, {}}},
                                                 .faces = {{"あ", 0, 0}, {"あ", 30, 1}}})));
    AwaitMotion({figure});
    Ref<SkinnedMeshRenderer> mouth;
    for (const Ref<SkinnedMeshRenderer>& mesh : figure->GetComponentsInChildren<SkinnedMeshRenderer>()) {
        if (mesh->mesh && !mesh->mesh->blendShapes.empty()) mouth = mesh;
    }
    ASSERT_TRUE(mouth);
    ASSERT_EQ(mouth->mesh->blendShapes[0].name, "あ");
    AnimCom::Seek(12);  // Half a second: motion frame 15.
    RunFrames(2);
    EXPECT_NEAR(mouth->BlendShapeWeight(0), 50, 0.5f);
    AnimCom::Seek(36);
    RunFrames(2);
    EXPECT_NEAR(mouth->BlendShapeWeight(0), 100, 0.5f);
    AnimCom::Seek(0);
    RunFrames(1);
    KuvoPlayUtils::Play();
    RunFrames(30);  // Half a second of playing.
    EXPECT_NEAR(mouth->BlendShapeWeight(0), 50, 10);
    KuvoPlayUtils::Pause();
}

// The work keeps her own face and her dance, which shows its face over it at the playhead once she is back; another
// dance that keys no face then gives her own face back, as it does before a save.
TEST_F(MMDLoads, ASavedDancerKeepsHerOwnFaceUnderTheDancesFace) {
    test::PmxModel singer = test::HumanoidPmx();
    singer.morphs = {{.name = "あ", .vertexOffsets = {{0, {0, 1, 0}}}}};
    const auto mouthOf = [](const SceneObject& figure) {
        for (const Ref<SkinnedMeshRenderer>& mesh : figure.GetComponentsInChildren<SkinnedMeshRenderer>()) {
            if (mesh->mesh && !mesh->mesh->blendShapes.empty()) return mesh;
        }
        return Ref<SkinnedMeshRenderer>();
    };
    const Ref<SceneObject> figure = LoadFigure(singer);
    ASSERT_TRUE(mouthOf(*figure));
    mouthOf(*figure)->SetBlendShapeWeight(0, 30);
    EventManager::Post(MMDEvent::LOAD_VMD,
                       Cached(KuvoLab::MMDModel::VMD_PATH(), "sing.vmd",
                              test::WriteMotion({.bones = {{"左腕", 0, {}, {}}, {"左腕", 60, {}, {}}},
                                                 .faces = {{"あ", 0, 0}, {"あ", 30, 1}}})));
    AwaitMotion({figure});
    AnimCom::Seek(36);  // Past the mouth's last key: wide open.
    RunFrames(2);
    ASSERT_NEAR(mouthOf(*figure)->BlendShapeWeight(0), 100, 0.5f);

    ASSERT_NO_FATAL_FAILURE(SaveEmptyAndReopen());
    const auto dancer = [] { return SceneObject::FindAll<MMDComponent>().front()->GetComponent<TolvanePlayer>(); };
    RunUntil([&] { return dancer() && dancer()->GetVMDReader(); }, "her dance, read again");
    RunSeconds(1);  // Her saved pose settles after the dance is on.
    SceneObject& again = dancer()->GetObject();
    EXPECT_NEAR(mouthOf(again)->BlendShapeWeight(0), 100, 0.5f) << "the dance's face at the playhead";

    // An undo of a change to her reads her node again, and the dance still shows its face over what it holds.
    ArchiveActor& actor = *again.GetComponentInParent<ArchiveActor>(Inactive::Include);
    actor.Unpack(actor.Archive());
    EXPECT_NEAR(mouthOf(again)->BlendShapeWeight(0), 100, 0.5f) << "read again from her node";

    EventManager::Post(MMDEvent::LOAD_VMD, Motion());
    RunUntil([&] { return dancer()->MotionFile().filename() == "lift.vmd"; }, "the dance that keys no face");
    AnimCom::Seek(0);
    RunFrames(2);
    EXPECT_NEAR(mouthOf(again)->BlendShapeWeight(0), 30, 0.5f) << "her own face, not the last dance's";
}

TEST_F(MMDLoads, HairSwingsWhileADancePlaysAndSettlesWhileItIsPaused) {
    // A tail of hair behind the head, on bodies that physics moves, hung from the head's body.
    test::PmxModel hairy = test::HumanoidPmx();
    int parent = test::BoneIndex(hairy, "頭");
    for (const char* bone : {"髪１", "髪２", "髪先"}) {
        const std::array<float, 3> above = hairy.bones[parent].position;
        hairy.bones.push_back({bone, {above[0], above[1] - 2, above[2] + 0.5f}, parent});
        parent = static_cast<int>(hairy.bones.size()) - 1;
    }
    hairy.bodies = {{.name = "頭", .bone = test::BoneIndex(hairy, "頭")},
                    {.name = "髪１", .bone = test::BoneIndex(hairy, "髪１"), .type = 1},
                    {.name = "髪２", .bone = test::BoneIndex(hairy, "髪２"), .type = 1}};
    hairy.joints = {{"髪1", 0, 1}, {"髪2", 1, 2}};
    const Ref<SceneObject> figure = LoadFigure(hairy);
    // The head bows by 80 degrees over the first second and stays bowed.
    EventManager::Post(MMDEvent::LOAD_VMD,
                       Cached(KuvoLab::MMDModel::VMD_PATH(), "bow.vmd",
                              test::WriteMotion({.bones = {{"頭", 0, {}, {}},
                                                           {"頭", 30, {}, Quat::Euler(80, 0, 0)},
                                                           {"頭", 90, {}, Quat::Euler(80, 0, 0)}}})));
    AwaitMotion({figure});
    const Ref<Transform> head = KuvoUtils::FindDeepChild(figure->GetTransform(), "頭");
    const Ref<Transform> tip = KuvoUtils::FindDeepChild(figure->GetTransform(), "髪先");
    ASSERT_TRUE(head && tip);
    // Where the tip hangs, as the head sees it: a stiff tail would keep it where it is.
    const auto tipFromHead = [&] { return head->InverseTransformPoint(tip->Position()); };
    const auto tipBelowHead = [&] { return tip->Position() - head->Position(); };

    AnimCom::Seek(0);
    RunSeconds(3);
    const Vec3 hanging = tipFromHead();
    const Ref<AnimCom> animation = figure->GetComponent<AnimCom>();
    animation->PlayListen(true);
    float swing = 0;
    for (int frame = 0; frame < 60; ++frame) {
        RunFrames(1);
        swing = std::max(swing, Angle(hanging, tipFromHead()));
    }
    EXPECT_GT(swing, 3) << "the hair lags behind the bowing head";

    // Paused upright, then a jump to the bowed head: the tail comes along stiffly, and then falls within seconds.
    animation->PlayListen(false);
    AnimCom::Seek(0);
    RunSeconds(3);
    AnimCom::Seek(36);
    RunFrames(1);
    const Vec3 paused = tipBelowHead();
    RunSeconds(4);
    const Vec3 settled = tipBelowHead();
    EXPECT_LT(settled.y, paused.y - 0.1f) << "paused, it falls";
    EXPECT_LT(settled.y, -0.2f) << "and hangs below the bowed head";
    RunSeconds(1);
    EXPECT_LT(Length(tipBelowHead() - settled), 0.005f) << "and comes to rest";
}

TEST_F(MMDLoads, HairKeepsOutOfTheBodiesThatItsGroupsLetItMeet) {
    // A tail of hair hangs from the head down the back, where a ball on the upper body lies in its way; the hair is in
    // group 1, the ball in group 0.
    for (const bool meets : {true, false}) {
        SCOPED_TRACE(meets ? "the ball lets the hair meet it" : "the ball lets the hair through");
        test::PmxModel hairy = test::HumanoidPmx();
        int parent = test::BoneIndex(hairy, "頭");
        for (const auto& [bone, y] : {std::pair{"髪１", 15.0f}, {"髪２", 13.0f}, {"髪先", 11.0f}}) {
            hairy.bones.push_back({bone, {0, y, 0.5f}, parent});
            parent = static_cast<int>(hairy.bones.size()) - 1;
        }
        const std::array<float, 3> ball{0, 12.5f, 0.2f};
        hairy.bodies = {
            {.name = "頭", .bone = test::BoneIndex(hairy, "頭"), .position = {0, 17, 0}},
            {.name = "背中",
             .bone = test::BoneIndex(hairy, "上半身"),
             .position = ball,
             .meets = static_cast<uint16_t>(meets ? 0xFFFF : 0xFFFF & ~(1 << 1))},
            {.name = "髪１", .bone = test::BoneIndex(hairy, "髪１"), .group = 1, .type = 1, .position = {0, 15, 0.5f}},
            {.name = "髪２", .bone = test::BoneIndex(hairy, "髪２"), .group = 1, .type = 1, .position = {0, 13, 0.5f}}};
        hairy.joints = {{"髪1", 0, 2}, {"髪2", 2, 3}};
        const Ref<SceneObject> figure = LoadFigure(hairy);
        RunSeconds(4);
        const Ref<Transform> middle = KuvoUtils::FindDeepChild(figure->GetTransform(), "髪２");
        const Ref<Transform> back = KuvoUtils::FindDeepChild(figure->GetTransform(), "背中Collider");
        ASSERT_TRUE(middle && back);
        // The ball's radius is 1 of the file's units, 0.08 m; hanging straight, the middle of the hair lies 0.58 of
        // them from its centre.
        const float fromBall = Length(middle->Position() - back->Position());
        if (meets) {
            EXPECT_GT(fromBall, 0.08f - 0.002f) << "the hair drapes over the ball";
        } else {
            EXPECT_LT(fromBall, 0.06f) << "the hair hangs through the ball";
        }
        figure->Destroy();
        RunFrames(1);
    }
}

// The bodies that a figure's physics hangs on her bones are no bones: the rig gives them no handles, which would show
// as bones sticking out of her among the other bones, while the hair they belong to keeps its handles.
TEST_F(MMDLoads, AFiguresPhysicsBodiesGetNoHandlesOfTheRig) {
    test::PmxModel hairy = test::HumanoidPmx();
    int parent = test::BoneIndex(hairy, "頭");
    for (const auto& [bone, y] : {std::pair{"髪１", 15.0f}, {"髪２", 13.0f}, {"髪先", 11.0f}}) {
        hairy.bones.push_back({bone, {0, y, 0.5f}, parent});
        parent = static_cast<int>(hairy.bones.size()) - 1;
    }
    hairy.bodies = {
        {.name = "頭", .bone = test::BoneIndex(hairy, "頭"), .position = {0, 17, 0}},
        {.name = "腰", .bone = test::BoneIndex(hairy, "センター"), .type = 1, .position = {3, 8, 0}},
        {.name = "髪１", .bone = test::BoneIndex(hairy, "髪１"), .group = 1, .type = 1, .position = {0, 15, 0.5f}},
        {.name = "髪２", .bone = test::BoneIndex(hairy, "髪２"), .group = 1, .type = 2, .position = {0, 13, 0.5f}}};
    hairy.joints = {{"髪1", 0, 2}, {"髪2", 2, 3}};
    const Ref<SceneObject> figure = LoadFigure(hairy);
    RunFrames(2);

    std::vector<std::string> handles;
    for (const Ref<FKBone>& handle :
         figure->GetComponentInParent<ArchiveBase>()->GetComponentsInChildren<FKBone>(Inactive::Include)) {
        handles.push_back(handle->GetObject().name);
    }
    EXPECT_THAT(handles, testing::Contains("髪１"));
    EXPECT_THAT(handles, testing::Contains("髪２"));
    EXPECT_THAT(handles, testing::Not(testing::Contains(testing::EndsWith("Collider"))));
    ASSERT_TRUE(KuvoUtils::FindDeepChild(figure->GetTransform(), "腰Collider")) << "the bodies are there";
    ASSERT_TRUE(KuvoUtils::FindDeepChild(figure->GetTransform(), "髪１Collider"));
}

TEST_F(MMDLoads, ASavedFigureComesBackWithItsHairAtRestAndItsDance) {
    // A lock of the fringe rises from the head and falls before the face, on a body that physics moves. Beside the
    // bare tip of its bone hangs the object of its body's collider, and the rig makes both bones that can be picked.
    test::PmxModel hairy = test::HumanoidPmx();
    const int headBone = test::BoneIndex(hairy, "頭");
    hairy.bones.push_back({"前髪１", {0, 18.5f, -1.2f}, headBone});
    hairy.bones.push_back({"前髪１先", {0, 16, -1.4f}, static_cast<int>(hairy.bones.size()) - 1});
    hairy.bodies = {{.name = "頭", .bone = headBone, .position = {0, 17, 0}},
                    {.name = "前髪１",
                     .bone = test::BoneIndex(hairy, "前髪１"),
                     .group = 1,
                     .type = 1,
                     .position = {0, 17.5f, -1.3f}}};
    hairy.joints = {{"前髪1", 0, 1}};
    LoadFigure(hairy);
    EventManager::Post(MMDEvent::LOAD_VMD, Motion());
    AwaitMotion({SceneObject::FindAll<MMDComponent>().front()->GetObject()});

    // Where the fringe's tip hangs from the head, and how far the arm is raised, at a frame of the dance.
    const auto seen = [&] {
        SceneObject& figure = SceneObject::FindAll<MMDComponent>().front()->GetObject();
        const Ref<Transform> head = KuvoUtils::FindDeepChild(figure.GetTransform(), "頭");
        const Ref<Transform> tip = KuvoUtils::FindDeepChild(figure.GetTransform(), "前髪１先");
        const Ref<Animator> animator = figure.GetComponentInChildren<Animator>(Inactive::Include);
        return std::pair{head->InverseTransformPoint(tip->Position()),
                         Angle(Quat{}, animator->GetBone(HumanBone::LeftUpperArm)->LocalRotation())};
    };
    const auto atFrame = [&](float frame) {
        AnimCom::Seek(frame);
        RunSeconds(4);
        return seen();
    };
    const auto [fringe, raised] = atFrame(24);
    const float atRest = atFrame(0).second;

    ASSERT_NO_FATAL_FAILURE(SaveEmptyAndReopen());
    RunUntil(
        [] {
            const Ref<TolvanePlayer> player =
                SceneObject::FindAll<MMDComponent>().front()->GetComponent<TolvanePlayer>();
            return player && player->GetVMDReader();
        },
        "the dance of the saved scene");
    // The saved pose is put back once the figure has settled in.
    RunSeconds(1);

    const auto [fringeAgain, raisedAgain] = atFrame(24);
    EXPECT_LT(Length(fringeAgain - fringe), 0.01f)
        << "the fringe hangs where it hung: " << fringe << " then " << fringeAgain;
    EXPECT_NEAR(raisedAgain, raised, 1) << "the dance plays on";
    EXPECT_NEAR(atFrame(0).second, atRest, 1);
}

TEST_F(MMDLoads, TwinTailsHangAlikeFromTheMmdPageAndFromASavedScene) {
    // Two tails of five bones stand out behind the head as they were modelled, and each joint lets its bone turn 3
    // degrees either way, so that where they come to rest hangs on the pose that they swing from.
    test::PmxModel figure = test::HumanoidPmx();
    figure.bodies = {{.name = "頭", .bone = test::BoneIndex(figure, "頭"), .position = {0, 17, 0}}};
    std::vector<std::string> strands;
    for (const auto& [side, sign] : {std::pair{"左", 1.0f}, std::pair{"右", -1.0f}}) {
        int parent = test::BoneIndex(figure, "頭");
        for (int i = 0; i <= 5; ++i) {
            const std::string name = std::string(side) + "髪" + (i < 5 ? std::to_string(i + 1) : "先");
            const std::array<float, 3> at{sign * (2 + 1.2f * i), 18 - 0.8f * i, 0.5f + 0.3f * i};
            figure.bones.push_back({name, at, parent});
            parent = static_cast<int>(figure.bones.size()) - 1;
            if (i == 5) break;
            strands.push_back(name);
            figure.bodies.push_back({.name = name, .bone = parent, .type = 1, .position = at});
            const int body = static_cast<int>(figure.bodies.size()) - 1;
            figure.joints.push_back({"j" + name, i == 0 ? 0 : body - 1, body, {-3, -3, -3}, {3, 3, 3}});
        }
    }
    // The figure's rest as its avatar and its handles hold it, and where each strand has come to rest.
    struct Seen {
        std::map<std::string, Quat> rest, handle, hanging;
    };
    const auto look = [&] {
        SceneObject& model = SceneObject::FindAll<MMDComponent>().front()->GetObject();
        const Ref<Animator> animator = model.GetComponentInChildren<Animator>(Inactive::Include);
        Seen seen;
        for (const RestNode& node : animator->GetAvatar()->Skeleton()) seen.rest[node.name] = node.local.rotation;
        for (const std::string& name : strands) {
            const Ref<Transform> bone = KuvoUtils::FindDeepChild(model.GetTransform(), name);
            EXPECT_TRUE(bone->GetComponent<SpringBone>()) << name;
            const Ref<FKBone> handle = bone->GetComponent<FKBone>();
            EXPECT_TRUE(handle) << name;
            seen.handle[name] = handle ? handle->originQua : Quat{};
            seen.hanging[name] = bone->LocalRotation();
        }
        return seen;
    };
    LoadFigure(figure);
    RunSeconds(15);
    const Seen fromPage = look();
    EXPECT_GT(Angle(Quat{}, fromPage.hanging.at("左髪1")), 2) << "the tails sink under their weight";

    ASSERT_NO_FATAL_FAILURE(SaveEmptyAndReopen());
    RunSeconds(15);
    const Seen reopened = look();

    for (const std::string& name : strands) {
        SCOPED_TRACE(name);
        EXPECT_LT(Angle(fromPage.rest.at(name), Quat{}), 1e-3f) << "the avatar has the strand as it was modelled";
        EXPECT_LT(Angle(fromPage.rest.at(name), reopened.rest.at(name)), 1e-3f);
        EXPECT_LT(Angle(fromPage.handle.at(name), reopened.handle.at(name)), 1e-3f) << "the handle's rest";
        EXPECT_LT(Angle(fromPage.hanging.at(name), reopened.hanging.at(name)), 0.01f)
            << "hangs where it hung: " << fromPage.hanging.at(name) << " then " << reopened.hanging.at(name);
    }
}

TEST_F(MMDLoads, ACameraMotionNeedsAFigureThatPlaysAMotion) {
    const Ref<Transform> home = View().Parent();
    const Pose placed = View().WorldPose();
    const MMDNode dolly = CameraMotion();
    const Ref<SceneObject> figure = LoadFigure();
    std::vector<std::string> tips;
    EventManager::AddEventListener(UIEvent::SHOW_TIPS, [&](const std::string& text) { tips.push_back(text); });
    EventManager::Post(MMDEvent::LOAD_CAM_VMD, dolly);
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("还没有动画")));
    EXPECT_THAT(tips, ElementsAre("角色“Figure”还没有动画，镜头“dolly.vmd”要跟着动画走：请先添加动画"));
    EXPECT_EQ(View().Parent(), home);
    EXPECT_EQ(View().WorldPose(), placed);
    EXPECT_FALSE(SceneObject::Find("dolly.vmd_MMD_CAM"));

    // Nor does a figure whose only motion so far was refused.
    EventManager::Post(MMDEvent::LOAD_VMD, Cached(KuvoLab::MMDModel::VMD_PATH(), "still.vmd",
                                                  test::WriteMotion({.cameras = {{.frame = 0}, {.frame = 10}}})));
    RunUntil([&] { return tips.size() == 2; }, "the refusal");
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("still.vmd")));
    EventManager::Post(MMDEvent::LOAD_CAM_VMD, dolly);
    RunFrames(2);
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("还没有动画")));
    EXPECT_EQ(tips.back(), tips.front());
    EXPECT_EQ(View().Parent(), home);
    EXPECT_FALSE(SceneObject::Find("dolly.vmd_MMD_CAM"));

    // A dance goes on every figure, one hidden at the time too, and the first figure that dances carries the camera.
    const Ref<ArchiveBase> first = figure->GetComponentInParent<ArchiveBase>(Inactive::Include);
    const Ref<SceneObject> second = LoadFigure();
    first->SetArchiveActive(false);
    EventManager::Post(MMDEvent::LOAD_VMD, Motion());
    AwaitMotion({figure, second});
    first->SetArchiveActive(true);
    EventManager::Post(MMDEvent::LOAD_CAM_VMD, dolly);
    RunFrames(2);
    EXPECT_THAT(TakeErrors(), IsEmpty());
    const std::vector<Ref<MMD_VmdCameraLoad>> rigs = SceneObject::FindAll<MMD_VmdCameraLoad>();
    ASSERT_THAT(rigs, testing::SizeIs(1));
    EXPECT_EQ(rigs[0]->player, figure->GetComponent<TolvanePlayer>());
    EXPECT_TRUE(View().IsChildOf(&rigs[0]->GetTransform()));
}

TEST_F(MMDLoads, ACameraMotionCarriesTheViewUntilItIsDeleted) {
    const Ref<Transform> home = View().Parent();
    const Pose placed = View().WorldPose();
    const Ref<Camera> camera = World::Com<LayerCom>()->cameraMain();
    const float fieldOfView = camera->fieldOfView;
    const Ref<SceneObject> figure = LoadFigure();
    EventManager::Post(MMDEvent::LOAD_VMD, Motion());
    AwaitMotion({figure});
    const MMDNode dolly = CameraMotion();
    EventManager::Post(MMDEvent::LOAD_CAM_VMD, dolly);

    const Ref<SceneObject> centre = SceneObject::Find("dolly.vmd_MMD_CAM");
    ASSERT_TRUE(centre);
    const Ref<MMD_VmdCameraLoad> loader = centre->GetComponentInChildren<MMD_VmdCameraLoad>();
    ASSERT_TRUE(loader);
    EXPECT_EQ(loader->GetObject().name, "dolly.vmd_Parent");
    EXPECT_EQ(loader->frameCount(), 11);
    EXPECT_EQ(View().Parent(), &loader->GetTransform());
    EXPECT_FALSE(figure->GetComponent<TolvanePlayer>()->IsPlaying());

    // A second load reuses the rig and keeps the placement from before the first.
    EventManager::Post(MMDEvent::LOAD_CAM_VMD, dolly);
    EXPECT_THAT(SceneObject::FindAll<MMD_VmdCameraLoad>(), testing::SizeIs(1));
    // Halfway through the dolly the lens has widened from 35 degrees towards 60.
    AnimCom::Seek(5);
    RunFrames(2);
    EXPECT_GT(camera->fieldOfView, 35);
    EXPECT_LT(camera->fieldOfView, 60);
    EventManager::Post(MMDEvent::DELETE_CAM_VMD, dolly);
    RunFrames();
    EXPECT_EQ(View().Parent(), home);
    EXPECT_THAT(View().Position(), IsNear(placed.position));
    EXPECT_NEAR(std::abs(Dot(View().Rotation(), placed.rotation)), 1, 1e-5);
    EXPECT_EQ(camera->fieldOfView, fieldOfView) << "the lens as it was";
    EXPECT_FALSE(SceneObject::Find("dolly.vmd_MMD_CAM"));
    EXPECT_FALSE(fs::exists(dolly.modelPath));
}

// The camera motion is laid from where the dancer stands, also where a group holds her and she stands aside in it.
TEST_F(MMDLoads, ACameraMotionFramesTheDancerWhereverAGroupHoldsHer) {
    const Ref<SceneObject> figure = LoadFigure();
    SceneObject& entity = figure->GetComponentInParent<ArchiveBase>(Inactive::Include)->GetObject();
    Send(Msg<pb::SelectObject>(fmt::format(R"({{"object": {}}})", figure->GetComponentInParent<GoEntity>()->id)));
    Send(Msg<pb::EditGroup>(R"({"operType": "CreateBySelect"})"));
    ASSERT_TRUE(entity.GetTransform().Parent()) << "she is in a group";
    entity.GetTransform().SetLocalPosition(entity.GetTransform().LocalPosition() + Vec3{2, 0, 1});
    EventManager::Post(MMDEvent::LOAD_VMD, Motion());
    AwaitMotion({figure});
    EventManager::Post(MMDEvent::LOAD_CAM_VMD, CameraMotion());
    AnimCom::Seek(0);
    RunFrames(2);
    // Frame 0 of the dolly holds its centre 10 units up: 0.8 m above her feet.
    const Transform& centre = SceneObject::Find("dolly.vmd_MMD_CAM")->GetTransform();
    EXPECT_THAT(centre.Position(), IsNear(figure->GetTransform().Position() + Vec3{0, 0.8f, 0}));
}

// Turned past a quarter turn to face another figure or the set, she is filmed from her front: the camera's path turns
// with her, about where she stands.
TEST_F(MMDLoads, ACameraMotionFramesTheFrontOfADancerWhoHasBeenTurned) {
    const Ref<SceneObject> figure = LoadFigure();
    EventManager::Post(MMDEvent::LOAD_VMD, Motion());
    AwaitMotion({figure});
    const int index = figure->GetComponentInParent<ArchiveBase>(Inactive::Include)->index;
    for (const auto& [axis, value] : {std::pair("MoveX", 2), std::pair("MoveZ", 1), std::pair("RotateY", 120)}) {
        Send(Msg<pb::EditChannelBoxNode>(
            fmt::format(R"({{"operType": "SetCurValue", "optIndex": {}, "cAxis": "{}", "optValue": {}}})", index, axis,
                        value)
                .c_str()));
    }
    // 45 units in front of her, 10 up, looking at her.
    EventManager::Post(
        MMDEvent::LOAD_CAM_VMD,
        Cached(KuvoLab::MMDModel::CAM_VMD_PATH(), "front.vmd",
               test::WriteMotion({.cameras = {{.frame = 0, .distance = -45, .position = {0, 10, 0}},
                                              {.frame = 10, .distance = -45, .position = {0, 10, 0}}}})));
    const Vec3 front = Quat::Euler(0, 120, 0) * kForward;
    for (const int frame : {0, 5}) {
        SCOPED_TRACE(frame);
        AnimCom::Seek(static_cast<float>(frame));
        RunFrames(2);
        const Vec3 chest = figure->GetTransform().Position() + Vec3{0, 0.8f, 0};
        EXPECT_THAT(View().Position(), IsNear(chest + front * 3.6f, 1e-3f)) << "3.6 m in front of her chest";
        EXPECT_GT(Dot(View().Rotation() * kForward, -front), 0.999f) << "looking at her";
    }
}

// Hidden to look at the stage, a dancer still keeps time with the timeline while it plays: the camera motion that
// follows her plays on, and shown again she dances in step.
TEST_F(MMDLoads, AHiddenDancerKeepsTimeWithThePlayingTimelineAndHerCameraPlaysOn) {
    const Ref<SceneObject> figure = LoadFigure();
    EventManager::Post(MMDEvent::LOAD_VMD, Motion());
    AwaitMotion({figure});
    EventManager::Post(MMDEvent::LOAD_CAM_VMD, CameraMotion());
    RunFrames(2);
    ArchiveBase& archive = *figure->GetComponentInParent<ArchiveBase>(Inactive::Include);
    archive.SetArchiveActive(false);
    AnimCom::Seek(0);
    RunFrames(2);
    const Vec3 start = View().Position();
    const Ref<TolvanePlayer> player = figure->GetComponent<TolvanePlayer>();
    KuvoLab::AnimModel& model = KuvoLab::AnimModel::Instance();
    const auto inStep = [&] {
        // The motion's frame for the timeline's, at 30 against 24 a second, give or take the ticks in between.
        return std::abs(player->FrameNumber() - model.TimeLine_Frame * 30.0 / 24) < 2.5;
    };
    KuvoPlayUtils::Play();
    RunFrames(12);
    ASSERT_GT(model.TimeLine_Frame, 3);
    EXPECT_TRUE(inStep()) << player->FrameNumber() << " at timeline frame " << model.TimeLine_Frame;
    EXPECT_GT(Length(View().Position() - start), 1) << "the dolly moves on";

    archive.SetArchiveActive(true);
    RunFrames(6);
    EXPECT_TRUE(inStep()) << player->FrameNumber() << " at timeline frame " << model.TimeLine_Frame;
    KuvoPlayUtils::Pause();
}

// The view rides the camera motion again in the saved scene, once her dance is back on her: the saved work is the
// film as it was made.
TEST_F(MMDLoads, ASavedSceneKeepsTheCameraMotionThatFollowsHerDance) {
    const Ref<SceneObject> figure = LoadFigure();
    EventManager::Post(MMDEvent::LOAD_VMD, Motion());
    AwaitMotion({figure});
    EventManager::Post(MMDEvent::LOAD_CAM_VMD, CameraMotion());
    // Timeline frame 4 is the dolly's frame 5: halfway along, the lens halfway between 35 and 60 degrees.
    const auto seen = [&](float frame) {
        AnimCom::Seek(frame);
        RunFrames(2);
        return std::pair{World::Com<LayerCom>()->cameraMain()->fieldOfView, View().Position()};
    };
    const auto [lens, place] = seen(4);
    ASSERT_GT(lens, 40);
    ASSERT_LT(lens, 55);

    ASSERT_NO_FATAL_FAILURE(SaveEmptyAndReopen());
    RunUntil(
        [] {
            const Ref<TolvanePlayer> player =
                SceneObject::FindAll<MMDComponent>().front()->GetComponent<TolvanePlayer>();
            const auto riding = SceneObject::FindAll<MMD_VmdCameraLoad>();
            return player && player->GetVMDReader() && riding.size() == 1 && riding[0]->player == player;
        },
        "the camera motion of the saved scene");
    EXPECT_EQ(View().Parent(), &SceneObject::FindAll<MMD_VmdCameraLoad>().front()->GetTransform());
    // The work's page then gives the view its camera's place, as it opens; the motion keeps the view all the same.
    View().SetWorldPose({{3, 2, 5}, Quat::Euler(0, 200, 0)});
    RunFrames(2);
    EXPECT_THAT(View().LocalPosition(), IsNear(Vec3{}));
    const auto [lensAgain, placeAgain] = seen(4);
    EXPECT_NEAR(lensAgain, lens, 0.01f);
    EXPECT_THAT(placeAgain, IsNear(place));
    EXPECT_NEAR(seen(0).first, 35, 0.01f) << "and it plays from its start";
}

// A saved work reads its dance and camera motion from the lists again. One that has left the list since, by a delete
// or with the data folder cleared, is said on screen as the work opens, rather than missing without a word.
TEST_F(MMDLoads, ASavedSceneSaysWhichOfItsMotionsHaveLeftTheLists) {
    const Ref<SceneObject> figure = LoadFigure();
    const MMDNode lift = Motion(), dolly = CameraMotion();
    EventManager::Post(MMDEvent::LOAD_VMD, lift);
    AwaitMotion({figure});
    EventManager::Post(MMDEvent::LOAD_CAM_VMD, dolly);
    const fs::path saved = dataFolder.Path() / "saved.kuvo3d";
    pb::SaveKuvoScene save;
    save.set_path(saved.string());
    Queue(pb::Command::SaveKuvoScene, save);
    RunFrames(3);
    ASSERT_TRUE(fs::exists(saved));
    std::vector<std::string> tips;
    EventManager::AddEventListener(UIEvent::SHOW_TIPS, [&](const std::string& text) { tips.push_back(text); });
    const auto reopen = [&](const char* awaited) {
        tips.clear();
        Queue(pb::Command::LoadKuvoScene, pb::LoadKuvoScene());
        RunFrames(3);
        pb::LoadKuvoScene load;
        load.set_path(saved.string());
        Queue(pb::Command::LoadKuvoScene, load);
        RunUntil([&] { return !tips.empty(); }, awaited);
        RunFrames(3);
    };

    // The camera motion leaves the list; the dance, which the figure dances, cannot.
    EventManager::Post(MMDEvent::DELETE_CAM_VMD, dolly);
    RunFrames();
    ASSERT_FALSE(fs::exists(dolly.modelPath));
    reopen("the camera motion's absence said");
    EXPECT_THAT(tips,
                ElementsAre("作品里的镜头“dolly.vmd”已不在 镜头 列表里，视图没有跟着它走：请重新导入它，再添加镜头"));
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("dolly.vmd")));
    EXPECT_THAT(SceneObject::FindAll<MMD_VmdCameraLoad>(), IsEmpty());

    // The dance gone too, with the data folder cleared: the figure stands as she was saved.
    fs::remove(lift.modelPath);
    reopen("the dance's absence said");
    EXPECT_THAT(tips,
                ElementsAre("作品里“Figure”的动画“lift.vmd”已不在 动画 列表里，角色保持保存时的姿势：请重新导入它，"
                            "再添加动画"));
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("lift.vmd")));
}

// A saved work brings its models back from the files of the list; one deleted from the list since is left out of the
// opened work, and the screen says which.
TEST_F(MMDLoads, ASavedSceneSaysWhichOfItsModelsHaveLeftTheList) {
    test::PmxModel still = test::HumanoidPmx();
    still.bones.resize(1);
    still.morphs.clear();
    for (test::PmxVertex& vertex : still.vertices) vertex = {.position = vertex.position, .skinning = 0, .bones = {0}};
    std::vector<MMDNode> listed;
    for (const auto& [name, model] : {std::pair{"dancer", test::HumanoidPmx()}, std::pair{"vase", still}}) {
        const fs::path folder = KuvoLab::MMDModel::MMD_PATH() / name;
        MMDNode node = Cached(folder, std::string(name) + ".pmx", test::WritePmx(model));
        node.modelDir = folder.string();
        const size_t before = Ring::Get().GetGoEntityList<ArchiveBase>().size();
        EventManager::Post(MMDEvent::LOAD_PMD, node);
        RunUntil([&] { return Ring::Get().GetGoEntityList<ArchiveBase>().size() == before + 1; }, "the model");
        listed.push_back(node);
    }
    const fs::path saved = dataFolder.Path() / "saved.kuvo3d";
    pb::SaveKuvoScene save;
    save.set_path(saved.string());
    Queue(pb::Command::SaveKuvoScene, save);
    RunFrames(3);
    ASSERT_TRUE(fs::exists(saved));
    Queue(pb::Command::LoadKuvoScene, pb::LoadKuvoScene());
    RunFrames(3);
    TakeErrors();  // The vase is told to be no figure.

    std::vector<std::string> tips;
    EventManager::AddEventListener(UIEvent::SHOW_TIPS, [&](const std::string& text) { tips.push_back(text); });
    EventManager::Post(MMDEvent::DELETE_PMD, listed[0]);
    EventManager::Post(MMDEvent::DELETE_PMD, listed[1]);
    ASSERT_THAT(tips, IsEmpty()) << "the open scene uses neither";
    ASSERT_FALSE(fs::exists(*listed[0].modelDir));
    pb::LoadKuvoScene load;
    load.set_path(saved.string());
    Queue(pb::Command::LoadKuvoScene, load);
    RunFrames(3);
    EXPECT_THAT(tips, ElementsAre("“dancer”已不在 角色 列表里，没能放进场景：请在 额外功能 › MMD 里重新导入它",
                                  "“vase”已不在 角色 列表里，没能放进场景：请在 额外功能 › MMD 里重新导入它"));
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("dancer.pmx"), testing::HasSubstr("vase.pmx")));
    EXPECT_THAT(SceneObject::FindAll<MMDComponent>(Inactive::Include), IsEmpty());
}

// A saved work's clip plays its sound from the sound list; once the sound has left the list the clip stays silent, and
// the screen says which sound is missing.
TEST_F(MMDLoads, ASavedSceneSaysWhichOfItsSoundsHaveLeftTheList) {
    const MMDNode song = Song();
    EventManager::Post(MMDEvent::LOAD_MMD_VOICE, song);
    AwaitSoundClip();
    const fs::path saved = dataFolder.Path() / "saved.kuvo3d";
    pb::SaveKuvoScene save;
    save.set_path(saved.string());
    Queue(pb::Command::SaveKuvoScene, save);
    RunFrames(3);
    ASSERT_TRUE(fs::exists(saved));
    Queue(pb::Command::LoadKuvoScene, pb::LoadKuvoScene());
    RunFrames(3);
    EventManager::Post(MMDEvent::DELETE_MMD_VOICE, song);
    ASSERT_FALSE(fs::exists(song.modelPath)) << "no clip of the open scene plays it";

    std::vector<std::string> tips;
    EventManager::AddEventListener(UIEvent::SHOW_TIPS, [&](const std::string& text) { tips.push_back(text); });
    pb::LoadKuvoScene load;
    load.set_path(saved.string());
    Queue(pb::Command::LoadKuvoScene, load);
    RunUntil([&] { return !tips.empty(); }, "the sound's absence said");
    EXPECT_THAT(tips, ElementsAre("作品里的音频“song.wav”已不在 音频 列表里，时间线上的片段没有声音：请重新导入它"));
    const TimeLineTrackNode* track = World::Com<TimeLineCom>()->GetTrack(-1, pb::SoundTrack);
    ASSERT_TRUE(track);
    EXPECT_EQ(track->GetData().clips_size(), 1) << "the clip keeps its place";
    TakeErrors();
}

TEST_F(MMDLoads, AFrameReachedBySeekingShowsTheCameraOfThatFrame) {
    const Ref<SceneObject> figure = LoadFigure();
    EventManager::Post(MMDEvent::LOAD_VMD, Motion());
    AwaitMotion({figure});
    EventManager::Post(MMDEvent::LOAD_CAM_VMD, CameraMotion());
    const Ref<Camera> camera = World::Com<LayerCom>()->cameraMain();
    RunFrames(2);
    for (const int frame : {4, 7, 2}) {
        SCOPED_TRACE(frame);
        // The frame that the playhead is dropped on is drawn once; the camera must be that frame's already.
        AnimCom::Seek(frame);
        RunFrames(1);
        const float fieldOfView = camera->fieldOfView;
        const Vec3 position = View().Position();
        RunFrames(2);
        EXPECT_EQ(camera->fieldOfView, fieldOfView);
        EXPECT_THAT(View().Position(), IsNear(position));
    }
}

TEST_F(MMDLoads, DeletingACameraMotionThatDoesNotCarryTheViewLeavesTheViewAlone) {
    const Ref<Transform> home = View().Parent();
    const Pose placed = View().WorldPose();
    const Ref<SceneObject> figure = LoadFigure();
    EventManager::Post(MMDEvent::LOAD_VMD, Motion());
    AwaitMotion({figure});
    const MMDNode dolly = CameraMotion();
    const MMDNode crane =
        Cached(KuvoLab::MMDModel::CAM_VMD_PATH(), "crane.vmd",
               test::WriteMotion({.cameras = {{.frame = 0, .position = {0, 0, 0}, .fieldOfView = 20},
                                              {.frame = 10, .position = {0, 80, 0}, .fieldOfView = 20}}}));
    EventManager::Post(MMDEvent::LOAD_CAM_VMD, dolly);
    EventManager::Post(MMDEvent::LOAD_CAM_VMD, crane);
    const Ref<SceneObject> craneRig = SceneObject::Find("crane.vmd_MMD_CAM");
    ASSERT_TRUE(craneRig);
    ASSERT_TRUE(View().IsChildOf(&craneRig->GetTransform()));

    // The dolly waits in the list; the view rides the crane, and goes on riding it.
    EventManager::Post(MMDEvent::DELETE_CAM_VMD, dolly);
    RunFrames();
    EXPECT_FALSE(SceneObject::Find("dolly.vmd_MMD_CAM"));
    EXPECT_TRUE(View().IsChildOf(&craneRig->GetTransform()));
    AnimCom::Seek(5);
    RunFrames(2);
    EXPECT_EQ(World::Com<LayerCom>()->cameraMain()->fieldOfView, 20) << "the crane's lens";

    // Deleting the crane gives the view back where it stood before the first camera motion.
    EventManager::Post(MMDEvent::DELETE_CAM_VMD, crane);
    RunFrames();
    EXPECT_EQ(View().Parent(), home);
    EXPECT_THAT(View().Position(), IsNear(placed.position));

    // Where the person then puts the view stays, whatever else leaves the list.
    View().SetPosition({3, 2, 1});
    EventManager::Post(MMDEvent::DELETE_CAM_VMD, CameraMotion());
    RunFrames();
    EXPECT_THAT(View().Position(), IsNear(Vec3{3, 2, 1}));
}

TEST_F(MMDLoads, ACameraMotionLoadedAtALaterFrameShowsTheFigureAndTheViewAtThatFrame) {
    const Ref<SceneObject> figure = LoadFigure();
    EventManager::Post(MMDEvent::LOAD_VMD, Motion());
    AwaitMotion({figure});
    const auto leftArm = [&] {
        const Ref<Animator> animator = figure->GetComponentInChildren<Animator>(Inactive::Include);
        return animator->GetBone(HumanBone::LeftUpperArm)->Rotation();
    };
    // Timeline frame 16 is the motion's frame 20, past the dolly's last key at 10.
    AnimCom::Seek(16);
    RunFrames(2);
    const Quat raised = leftArm();
    EventManager::Post(MMDEvent::LOAD_CAM_VMD, CameraMotion());
    RunFrames(2);
    EXPECT_EQ(figure->GetComponent<TolvanePlayer>()->FrameNumber(), 20);
    EXPECT_LT(Angle(raised, leftArm()), 0.5f) << "the arm as the playhead has it";
    EXPECT_EQ(World::Com<LayerCom>()->cameraMain()->fieldOfView, 60) << "the lens of the dolly's end";
}

TEST_F(MMDLoads, ACameraMotionThatCannotBeBakedGivesTheViewBack) {
    const Ref<Transform> home = View().Parent();
    const Ref<SceneObject> figure = LoadFigure();
    EventManager::Post(MMDEvent::LOAD_VMD, Motion());
    AwaitMotion({figure});
    EventManager::Post(MMDEvent::LOAD_CAM_VMD, Cached(KuvoLab::MMDModel::CAM_VMD_PATH(), "body.vmd",
                                                      test::WriteMotion({.bones = {{"左腕", 0, {}, {}}}})));
    EXPECT_THAT(TakeErrors(), testing::SizeIs(1));
    EXPECT_EQ(View().Parent(), home);
}

// Picking a camera motion that cannot be read changes nothing but the words on screen: the one that carried the view
// carries it on, through the whole of its dolly.
TEST_F(MMDLoads, ACameraMotionThatCannotBeReadIsSaidOnScreenAndTheOneBeforeItPlaysOn) {
    const Ref<SceneObject> figure = LoadFigure();
    EventManager::Post(MMDEvent::LOAD_VMD, Motion());
    AwaitMotion({figure});
    EventManager::Post(MMDEvent::LOAD_CAM_VMD, CameraMotion());
    const Ref<MMD_VmdCameraLoad> dolly = SceneObject::FindAll<MMD_VmdCameraLoad>().front();
    std::vector<std::string> tips;
    EventManager::AddEventListener(UIEvent::SHOW_TIPS, [&](const std::string& text) { tips.push_back(text); });

    const Bytes body = test::WriteMotion({.bones = {{"左腕", 0, {}, {}}}});
    const Bytes cut = test::WriteMotion({.cameras = {{.frame = 0}, {.frame = 10}}});
    struct Case {
        const char* name;
        Bytes content;
        bool gone;
        const char* onScreen;
    };
    const Case cases[] = {
        {"body.vmd", body, false, "“body.vmd”无法读取：文件里没有镜头的关键帧。角色动画请在 动画 里导入"},
        {"cut.vmd", Bytes(cut.begin(), cut.begin() + 50 + 4 + 4 + 4 + 61 + 30), false,
         "“cut.vmd”无法读取：文件不完整，可能没有下载或复制完。请重新下载或复制这个文件"},
        {"gone.vmd", cut, true, "“gone.vmd”无法作为镜头读取：文件已经不在了，请重新导入它"},
    };
    for (const Case& unread : cases) {
        SCOPED_TRACE(unread.name);
        tips.clear();
        const MMDNode node = Cached(KuvoLab::MMDModel::CAM_VMD_PATH(), unread.name, unread.content);
        if (unread.gone) fs::remove(node.modelPath);
        EventManager::Post(MMDEvent::LOAD_CAM_VMD, node);
        RunFrames(2);
        EXPECT_THAT(tips, ElementsAre(unread.onScreen));
        EXPECT_THAT(TakeErrors(), testing::SizeIs(1));
        EXPECT_FALSE(SceneObject::Find(node.modelName + "_MMD_CAM")) << "no rig is left behind";
        ASSERT_TRUE(dolly);
        EXPECT_TRUE(dolly->IsEnabled());
        EXPECT_EQ(View().Parent(), &dolly->GetTransform());
        // Halfway through the dolly the lens has widened from 35 degrees towards 60, as before the pick.
        AnimCom::Seek(4);
        RunFrames(2);
        EXPECT_GT(World::Com<LayerCom>()->cameraMain()->fieldOfView, 40);
        EXPECT_LT(World::Com<LayerCom>()->cameraMain()->fieldOfView, 55);
        AnimCom::Seek(0);
        RunFrames(2);
    }
}

TEST_F(MMDLoads, ACameraMotionLoadedInALaterSceneGivesTheViewBackOnDelete) {
    const MMDNode dolly = CameraMotion();
    EventManager::Post(MMDEvent::LOAD_CAM_VMD, dolly);
    EXPECT_THAT(TakeErrors(), ElementsAre("目前必须先有角色"));
    World::Com<SceneCom>()->LoadSceneSync(std::string(kDefaultScene));
    RunUntil([] { return !World::Com<SceneCom>()->IsLoading(); });

    const Ref<Camera> camera = World::Com<LayerCom>()->cameraMain();
    const Ref<Transform> home = View().Parent();
    const Pose placed = View().WorldPose();
    const Ref<SceneObject> figure = LoadFigure();
    EventManager::Post(MMDEvent::LOAD_VMD, Motion());
    AwaitMotion({figure});
    EventManager::Post(MMDEvent::LOAD_CAM_VMD, dolly);
    ASSERT_TRUE(SceneObject::Find("dolly.vmd_MMD_CAM"));
    EXPECT_NE(View().Parent(), home);

    EventManager::Post(MMDEvent::DELETE_CAM_VMD, dolly);
    RunFrames();
    ASSERT_TRUE(camera) << "the view went with the rig";
    EXPECT_EQ(World::Com<LayerCom>()->cameraMain(), camera);
    EXPECT_EQ(View().Parent(), home);
    EXPECT_THAT(View().Position(), IsNear(placed.position));
    EXPECT_FALSE(SceneObject::Find("dolly.vmd_MMD_CAM"));
}

TEST_F(MMDLoads, ACameraMotionLoadedWithoutAFigureStillStopsTheEarlierOne) {
    const Ref<SceneObject> figure = LoadFigure();
    EventManager::Post(MMDEvent::LOAD_VMD, Motion());
    AwaitMotion({figure});
    EventManager::Post(MMDEvent::LOAD_CAM_VMD, CameraMotion());
    const Ref<MMD_VmdCameraLoad> earlier = SceneObject::FindAll<MMD_VmdCameraLoad>().front();
    ASSERT_TRUE(earlier && earlier->IsEnabled());

    Send(Msg<pb::DelObject>(fmt::format(R"({{"object": {}}})", figure->GetComponentInParent<GoEntity>()->id)));
    RunFrames();
    ASSERT_FALSE(figure);
    EventManager::Post(MMDEvent::LOAD_CAM_VMD, Cached(KuvoLab::MMDModel::CAM_VMD_PATH(), "pan.vmd",
                                                      ReadFile(KuvoLab::MMDModel::CAM_VMD_PATH() / "dolly.vmd")));
    EXPECT_THAT(TakeErrors(), ElementsAre("目前必须先有角色"));
    ASSERT_TRUE(earlier);
    EXPECT_FALSE(earlier->IsEnabled());
}

// The camera motion keeps time with her dance: with her gone it would fly on by itself, the view caught in it.
TEST_F(MMDLoads, DeletingTheFigureThatACameraMotionFollowsGivesTheViewBack) {
    const Ref<Transform> home = View().Parent();
    const Pose placed = View().WorldPose();
    const Ref<Camera> camera = World::Com<LayerCom>()->cameraMain();
    const float fieldOfView = camera->fieldOfView;
    const Ref<SceneObject> figure = LoadFigure();
    EventManager::Post(MMDEvent::LOAD_VMD, Motion());
    AwaitMotion({figure});
    EventManager::Post(MMDEvent::LOAD_CAM_VMD, CameraMotion());
    ASSERT_NE(View().Parent(), home);

    Send(Msg<pb::DelObject>(fmt::format(R"({{"object": {}}})", figure->GetComponentInParent<GoEntity>()->id)));
    for (int second = 0; second < 2; ++second) {
        RunFrames(60);
        ASSERT_FALSE(figure);
        EXPECT_EQ(View().Parent(), home);
        EXPECT_THAT(View().Position(), IsNear(placed.position));
        EXPECT_EQ(camera->fieldOfView, fieldOfView);
    }

    // Another figure takes the camera motion again, and deleting it gives the placement from before the first.
    const Ref<SceneObject> another = LoadFigure();
    EventManager::Post(MMDEvent::LOAD_VMD, Motion());
    AwaitMotion({another});
    EventManager::Post(MMDEvent::LOAD_CAM_VMD, CameraMotion());
    ASSERT_NE(View().Parent(), home);
    EventManager::Post(MMDEvent::DELETE_CAM_VMD, CameraMotion());
    RunFrames();
    EXPECT_EQ(View().Parent(), home);
    EXPECT_THAT(View().Position(), IsNear(placed.position));
}

TEST_F(MMDLoads, AFigureDeletedWhileItsMotionIsReadIsLeftOutAndTheOthersGetTheMotion) {
    const std::vector<Ref<SceneObject>> figures = {LoadFigure(), LoadFigure()};
    EventManager::Post(MMDEvent::LOAD_VMD, Motion());
    ASSERT_TRUE(figures[0]->GetComponent<TolvanePlayer>());
    ASSERT_FALSE(figures[0]->GetComponent<TolvanePlayer>()->GetVMDReader()) << "read on a worker";
    // Gone before the worker can hand the motion back, however quick it is.
    figures[0]->GetComponentInParent<GoEntity>()->GetObject().DestroyNow();
    AwaitMotion({figures[1]});
    EXPECT_FALSE(figures[0]);
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("gone")));
    EXPECT_FALSE(figures[1]->GetComponent<TolvanePlayer>()->IsPlaying());
}

TEST_F(MMDLoads, AFigureShowsInTheToonLookButKeepsHiddenWhatOnlyItsMaterialMorphsWouldShow) {
    test::PmxModel model = test::HumanoidPmx();
    test::PmxMaterial& body = model.materials.front();
    body.indexCount -= 3;
    model.materials.push_back({.name = "tears", .indexCount = 3});
    model.morphs.push_back({.name = "tears", .type = 8});
    const Ref<SceneObject> figure = LoadFigure(model);
    const Ref<SkinnedMeshRenderer> skin = figure->GetComponentInChildren<SkinnedMeshRenderer>(Inactive::Include);
    ASSERT_TRUE(skin);
    ASSERT_EQ(skin->materials.size(), 2u);
    EXPECT_EQ(skin->materials[0]->GetShader()->name, "Kuvo/Toon");
    EXPECT_EQ(skin->materials[1]->GetShader()->name, "Custom/VoidShader");
}

TEST_F(MMDLoads, AZippedModelInTheOlderFormatIsListedAndLoads) {
    ZipWriter writer;
    writer.AddFile("figure.pmd", test::WritePmd(test::HumanoidPmx()));
    writer.AddFile("readme.txt", std::string_view("hello"));
    writer.Save(picked / "pack.zip");
    manager->ImportModelFile(picked / "pack.zip");
    EXPECT_EQ(refreshes, 1);
    const std::vector<MMDNode> models = cache.GetModelList();
    ASSERT_THAT(Names(models), ElementsAre("figure"));
    EXPECT_EQ(fs::path(models[0].modelPath), KuvoLab::MMDModel::MMD_PATH() / "figure/figure.pmd")
        << "the folder is named after the model it holds";

    EventManager::Post(MMDEvent::LOAD_PMD, models[0]);
    RunUntil([] { return !SceneObject::FindAll<MMDComponent>().empty(); }, "the figure");
}

TEST_F(MMDLoads, AModelOfTheListStaysInTheCacheWhileTheSceneUsesIt) {
    // A figure, and a prop: a model without a skeleton of a person.
    test::PmxModel still = test::HumanoidPmx();
    still.bones.resize(1);
    still.morphs.clear();
    still.bodies.clear();
    still.joints.clear();
    for (test::PmxVertex& vertex : still.vertices) vertex = {.position = vertex.position, .skinning = 0, .bones = {0}};
    std::vector<std::string> tips;
    EventManager::AddEventListener(UIEvent::SHOW_TIPS, [&](const std::string& text) { tips.push_back(text); });
    for (const auto& [name, model] : {std::pair{"dancer", test::HumanoidPmx()}, std::pair{"vase", still}}) {
        SCOPED_TRACE(name);
        const fs::path folder = KuvoLab::MMDModel::MMD_PATH() / name;
        MMDNode node = Cached(folder, std::string(name) + ".pmx", test::WritePmx(model));
        node.modelDir = folder.string();
        const size_t before = Ring::Get().GetGoEntityList<ArchiveBase>().size();
        EventManager::Post(MMDEvent::LOAD_PMD, node);
        RunUntil([&] { return Ring::Get().GetGoEntityList<ArchiveBase>().size() == before + 1; }, "the model");
        const Ref<GoEntity> entity = Ring::Get().GetGoEntityList<ArchiveBase>().back();
        TakeErrors();  // A model without a person's skeleton is told to be no figure.

        // Its files are what a saved work opens it from again.
        tips.clear();
        EventManager::Post(MMDEvent::DELETE_PMD, node);
        EXPECT_TRUE(fs::exists(node.modelPath));
        EXPECT_THAT(tips, ElementsAre(testing::AllOf(testing::HasSubstr(name), testing::HasSubstr("还在场景里"))));
        EXPECT_THAT(TakeErrors(), testing::SizeIs(1));

        Send(Msg<pb::DelObject>(fmt::format(R"({{"object": {}}})", entity->id)));
        RunFrames(2);
        EventManager::Post(MMDEvent::DELETE_PMD, node);
        EXPECT_FALSE(fs::exists(folder)) << "nothing uses it any more";
    }
}

TEST_F(MMDLoads, AHiddenDancerComesBackHiddenAndStillDancing) {
    const Ref<SceneObject> figure = LoadFigure();
    EventManager::Post(MMDEvent::LOAD_VMD, Motion());
    AwaitMotion({figure});
    EventManager::Post(MMDEvent::LOAD_CAM_VMD, CameraMotion());
    RunFrames(2);
    figure->GetComponentInParent<ArchiveBase>(Inactive::Include)->SetArchiveActive(false);

    const fs::path path = dataFolder.Path() / "saved.kuvo3d";
    pb::SaveKuvoScene save;
    save.set_path(path.string());
    Queue(pb::Command::SaveKuvoScene, save);
    RunFrames(3);
    Queue(pb::Command::LoadKuvoScene, pb::LoadKuvoScene());
    RunFrames(3);
    pb::LoadKuvoScene load;
    load.set_path(path.string());
    Queue(pb::Command::LoadKuvoScene, load);
    const auto hidden = [] { return SceneObject::FindAll<MMDComponent>(Inactive::Include); };
    RunUntil([&] { return !hidden().empty(); }, "the hidden figure of the saved scene");
    // Her dance is read on a worker, which a stepped frame does not wait for.
    RunUntil(
        [&] {
            const Ref<TolvanePlayer> player = hidden().front()->GetComponent<TolvanePlayer>();
            return player && player->GetVMDReader() && !SceneObject::FindAll<MMD_VmdCameraLoad>().empty();
        },
        "her dance and its camera motion");
    const Ref<SceneObject> again = hidden().front()->GetObject();
    EXPECT_FALSE(again->IsActiveInHierarchy());
    const Ref<TolvanePlayer> player = again->GetComponent<TolvanePlayer>();
    ASSERT_TRUE(player);
    EXPECT_TRUE(player->GetVMDReader()) << "her dance is on her again";
    const std::vector<Ref<MMD_VmdCameraLoad>> rigs = SceneObject::FindAll<MMD_VmdCameraLoad>();
    ASSERT_THAT(rigs, testing::SizeIs(1)) << "the view follows her dance again";
    EXPECT_EQ(rigs[0]->player, player);
    EXPECT_TRUE(View().IsChildOf(&rigs[0]->GetTransform()));
    const auto viewAt = [&](float frame) {
        AnimCom::Seek(frame);
        RunFrames(2);
        return View().Position();
    };
    EXPECT_GT(Length(viewAt(10) - viewAt(0)), 1) << "the view rides her dance while she is hidden";
}

TEST_F(MMDLoads, AMotionThatAFigureDancesStaysInTheCacheUntilShePutsItDown) {
    const Ref<SceneObject> figure = LoadFigure();
    const MMDNode lift = Motion();
    EventManager::Post(MMDEvent::LOAD_VMD, lift);
    AwaitMotion({figure});
    // She dances on from memory, but a saved work reads her dance from the file.
    EventManager::Post(MMDEvent::DELETE_VMD, lift);
    EXPECT_TRUE(fs::exists(lift.modelPath));
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("还在场景里的角色身上")));
    // Hidden, she is still in the work, and dances there again when it is opened.
    const Ref<ArchiveBase> archive = figure->GetComponentInParent<ArchiveBase>(Inactive::Include);
    ASSERT_TRUE(archive);
    archive->SetArchiveActive(false);
    EventManager::Post(MMDEvent::DELETE_VMD, lift);
    EXPECT_TRUE(fs::exists(lift.modelPath)) << "a hidden figure dances it";
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("还在场景里的角色身上")));
    archive->SetArchiveActive(true);

    const MMDNode still = Cached(KuvoLab::MMDModel::VMD_PATH(), "still.vmd",
                                 test::WriteMotion({.bones = {{"左腕", 0, {}, {}}, {"左腕", 10, {}, {}}}}));
    EventManager::Post(MMDEvent::LOAD_VMD, still);
    RunUntil([&] { return figure->GetComponent<TolvanePlayer>()->MotionFile().filename() == "still.vmd"; },
             "the other dance");
    EventManager::Post(MMDEvent::DELETE_VMD, lift);
    EXPECT_FALSE(fs::exists(lift.modelPath));
}

// A hidden figure is still in the scene: she takes the dance with the others, the dance's file stays while she holds
// it, and shown again she stands as the others do at the timeline's frame.
TEST_F(MMDLoads, AFigureHiddenWhenADanceIsAddedDancesWithTheOthersOnceShown) {
    const std::vector<Ref<SceneObject>> figures = {LoadFigure(), LoadFigure()};
    SceneObject& hidden = figures[1]->GetComponentInParent<ArchiveBase>(Inactive::Include)->GetObject();
    hidden.SetActive(false);
    const MMDNode lift = Motion();
    EventManager::Post(MMDEvent::LOAD_VMD, lift);
    AwaitMotion(figures);
    EventManager::Post(MMDEvent::DELETE_VMD, lift);
    EXPECT_TRUE(fs::exists(lift.modelPath)) << "both figures dance it";
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("还在场景里的角色身上")));

    hidden.SetActive(true);
    // The arm is up by 40 degrees at the motion's frame 30, the timeline's 24.
    AnimCom::Seek(24);
    RunFrames(2);
    const auto arm = [](const Ref<SceneObject>& figure) {
        return figure->GetComponentInChildren<Animator>(Inactive::Include)
            ->GetBone(HumanBone::LeftUpperArm)
            ->Rotation();
    };
    EXPECT_LT(Angle(arm(figures[1]), arm(figures[0])), 0.01f);
    const Quat raised = Inverse(figures[0]->GetTransform().Rotation()) * arm(figures[0]);
    AnimCom::Seek(0);
    RunFrames(2);
    EXPECT_NEAR(Angle(Inverse(figures[1]->GetTransform().Rotation()) * arm(figures[1]), raised), 40, 1)
        << "she follows the playhead";
}

TEST_F(MMDLoads, ASoundGoesOnTheAudioTrackAtThePlayheadAndItsDeleteClearsThePlayer) {
    const MMDNode song = Song();
    EventManager::Post(MMDEvent::LOAD_MMD_VOICE, song);
    TimeLineCom& timeline = *World::Com<TimeLineCom>();
    AwaitSoundClip();
    const pb::KuvoTimeLineTrack track = timeline.GetTrack(-1, pb::SoundTrack)->GetData();
    EXPECT_EQ(track.trackname(), "Audio");
    const pb::KuvoTimeLineClip& clip = track.clips(0).value();
    EXPECT_EQ(clip.clipname(), "song");
    // Placed automatically, as the track places it: on an empty track, at the first frame of the play range.
    EXPECT_FLOAT_EQ(clip.begin() * static_cast<float>(TimeLineCom::FrameRate()),
                    static_cast<float>(KuvoLab::AnimModel::Instance().animPlayFrame));
    EXPECT_FLOAT_EQ(clip.end(), clip.begin() + 1);
    pb::AudioClipExt audio;
    ASSERT_TRUE(clip.clipdata().UnpackTo(&audio));
    EXPECT_EQ(audio.clippath(), song.modelPath);

    int cleared = 0;
    EventManager::AddEventListener(KuvoLab::AudioEvent::CLEAR_AUDIO_CLIP, this, [&] { ++cleared; });
    // While a clip plays it, a saved work needs the file.
    EventManager::Post(MMDEvent::DELETE_MMD_VOICE, song);
    EXPECT_EQ(cleared, 0);
    EXPECT_TRUE(fs::exists(song.modelPath));
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("还在时间线上")));
    ASSERT_TRUE(timeline.GetTrack(-1, pb::SoundTrack)->DeleteClip(track.clips(0).key()));
    EventManager::Post(MMDEvent::DELETE_MMD_VOICE, song);
    EventManager::RemoveEventListener(KuvoLab::AudioEvent::CLEAR_AUDIO_CLIP, this, [&] { ++cleared; });
    EXPECT_EQ(cleared, 1);
    EXPECT_FALSE(fs::exists(song.modelPath));
}

TEST_F(MMDLoads, AFileOfTheSoundListThatIsNoSoundIsSaidOnScreenAndLeavesNoClip) {
    // The sound list shows every file of its folder, whatever it holds.
    const MMDNode notes = Cached(KuvoLab::MMDModel::MMD_VOICE_PATH(), "notes.mp3", Bytes{'n', 'o', 't', 'e', 's'});
    std::vector<std::string> tips;
    EventManager::AddEventListener(UIEvent::SHOW_TIPS, [&](const std::string& text) { tips.push_back(text); });

    EventManager::Post(MMDEvent::LOAD_MMD_VOICE, notes);
    RunUntil([&] { return !tips.empty(); }, "the refusal");
    EXPECT_THAT(tips, ElementsAre(testing::AllOf(testing::HasSubstr("notes.mp3"), testing::HasSubstr("无法作为音频"))));
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("notes.mp3")));
    const TimeLineTrackNode* track = World::Com<TimeLineCom>()->GetTrack(-1, pb::SoundTrack);
    EXPECT_TRUE(!track || track->GetData().clips_size() == 0);
}

}  // namespace
}  // namespace Kuvo3
