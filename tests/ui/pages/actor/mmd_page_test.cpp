// The MMD page driven by taps: its branches, the cache's lists, and the service events its buttons post.

#include "../../../import/mmd/model/pmd_writer.h"
#include "../../../import/mmd/model/pmx_writer.h"
#include "core/preferences/preference_setting_com.h"
#include "core/world/go_entity.h"
#include "import/mmd/manager/mmd_cache_model.h"
#include "import/mmd/manager/mmd_node.h"
#include "import/mmd/model/mmd_model.h"
#include "messages/Operation.pb.h"
#include "platform/base/scoped.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/device/desktop_device.h"
#include "platform/graphics/gpu.h"
#include "platform/image/codecs.h"
#include "platform/io/files.h"
#include "platform/io/zip.h"
#include "ui/pages/actor/actor_pages.h"
#include "ui/pages/bottom_menu/bottom_menu_test.h"
#include "ui/pages/page_rows.h"

namespace Kuvo3 {
/// The builder of a figure, not the cache of the page's lists that shares its short name.
using BuiltModel = MMDModel;
namespace {

using KuvoLab::MMDEvent;
using KuvoLab::MMDModel;
using KuvoLab::MMDNode;
using testing::ElementsAre;

class MMDPage : public BottomMenuTest {
protected:
    // A person reaches the page from the extra functions of the empty selection.
    MMDPage() {
        Tap("额外功能");
        Tap("MMD");
        RunFrames(2);
    }
};

TEST_F(MMDPage, AMotionOfTheCacheIsListedPlayedAndDeleted) {
    WriteFile(WithFolderCreated(MMDModel::VMD_PATH() / "dance.vmd"), "motion");
    std::vector<MMDNode> loaded, deleted;
    EventManager::AddEventListener(MMDEvent::LOAD_VMD, [&](const MMDNode& node) { loaded.push_back(node); });
    EventManager::AddEventListener(MMDEvent::DELETE_VMD, [&](const MMDNode& node) { deleted.push_back(node); });

    EXPECT_THAT(Labels(2), ElementsAre("导入", "列表"));
    Tap("列表");
    EXPECT_THAT(Labels(3), ElementsAre("角色", "动画", "镜头", "音频"));
    Tap("动画", 1);
    EXPECT_THAT(Labels(4), ElementsAre("dance.vmd"));
    Tap("dance.vmd");
    EXPECT_THAT(Labels(5), ElementsAre("添加动画", "删除动画"));
    Tap("添加动画");
    ASSERT_THAT(loaded, testing::SizeIs(1));
    EXPECT_EQ(loaded.front().modelName, "dance.vmd");
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("场景里还没有MMD角色"))) << "no figure takes it";

    // The service deletes and asks for a refresh; the list is read again without the entry, and says it is empty.
    Tap("删除动画");
    ASSERT_THAT(deleted, testing::SizeIs(1));
    std::filesystem::remove(MMDModel::VMD_PATH() / "dance.vmd");
    EventManager::Post(MMDEvent::REFRESH_MMD_VIEW);
    RunFrames(2);
    EXPECT_THAT(Labels(4), ElementsAre(std::string(PageRows::kEmptyShelf)));
    EXPECT_FALSE(Bar().BottomRow(5));
}

/// Whether any visible element, at any depth, shows a text that holds `part`.
bool Shows(const std::vector<KuvoLab::UiElement>& elements, std::string_view part) {
    return std::ranges::any_of(elements, [&](const KuvoLab::UiElement& element) {
        return element.label.find(part) != std::string::npos || Shows(element.children, part);
    });
}

// The two branches are siblings: opening one closes the other's rows, and the refresh that every import asks for reads
// the list again only while the list is on screen, so that an import made under "导入" brings none back beside it.
TEST_F(MMDPage, AnImportUnderItsBranchBringsNoListBackOverItsRows) {
    const auto picker = std::make_shared<platform::ScriptedFilePicker>();
    platform::Device::Get().filePicker = picker;
    const TemporaryFolder picked;
    WriteFile(WithFolderCreated(MMDModel::VMD_PATH() / "dance.vmd"), "motion");
    WriteFile(picked / "wave.vmd", "motion");

    Tap("列表");
    Tap("动画", 1);
    Tap("dance.vmd");
    ASSERT_THAT(Labels(5), ElementsAre("添加动画", "删除动画"));
    Tap("导入");
    EXPECT_FALSE(Bar().BottomRow(4));
    picker->answers.push_back((picked / "wave.vmd").string());
    Tap("动画", 1);
    RunFrames(2);
    ASSERT_TRUE(std::filesystem::exists(MMDModel::VMD_PATH() / "wave.vmd"));
    EXPECT_THAT(Labels(3), ElementsAre("角色", "动画", "镜头", "音频"));
    EXPECT_FALSE(Bar().BottomRow(4)) << "the list of motions opened before stays closed";
    EXPECT_FALSE(Shows(Visible(), "dance.vmd"));

    // A list switched off is not opened again by a refresh either; one that shows is read anew.
    Tap("动画", 1);
    Tap("列表");
    Tap("动画", 1);
    EXPECT_THAT(Labels(4), ElementsAre("dance.vmd", "wave.vmd"));
    Tap("动画", 1);
    EventManager::Post(MMDEvent::REFRESH_MMD_VIEW);
    RunFrames(2);
    EXPECT_FALSE(Bar().BottomRow(4));
    Tap("动画", 1);
    std::filesystem::remove(MMDModel::VMD_PATH() / "dance.vmd");
    EventManager::Post(MMDEvent::REFRESH_MMD_VIEW);
    RunFrames(2);
    EXPECT_THAT(Labels(4), ElementsAre("wave.vmd"));
}

/// The page in a desktop window, drawn.
class MMDCards : public BottomMenuTest {
protected:
    MMDCards() : BottomMenuTest(Device{{1600, 1000}, 96, Drawing::On}) {}
};

// A file's name can be far longer than its card. It takes the lines that the card has, and then ends in an ellipsis
// inside the card, where it reached over the cards beside it and past the window's edge; the card still goes by the
// whole name.
TEST_F(MMDCards, ALongNameEndsInAnEllipsisInsideItsCard) {
    const std::vector<std::string> names = {"Fujiwara_no_Mokou_full_ver2_dance.vmd",
                                            "藤原妹紅（東方）Ver1.05_ダンスモーション.vmd", "tokino_kakera.vmd"};
    for (const std::string& name : names) WriteFile(WithFolderCreated(MMDModel::VMD_PATH() / name), "motion");
    Tap("额外功能");
    Tap("MMD");
    Tap("列表");
    Tap("动画", 1);
    RunFrames(2);
    ASSERT_THAT(Labels(4), testing::UnorderedElementsAreArray(names));

    for (const Ref<CommonButton>& card : Buttons(4)) {
        SCOPED_TRACE(card->GetName());
        const auto [inside, outside] = InkOfLabel(card, [this] { RunFrames(1); });
        EXPECT_EQ(outside, 0);
        EXPECT_GT(inside, 40) << "the beginning of the name shows";
    }

    Tap(names[0]);
    EXPECT_THAT(Labels(5), ElementsAre("添加动画", "删除动画"));
}

TEST_F(MMDPage, TheImportBranchAsksTheServiceForEachKind) {
    std::vector<std::string> asked;
    for (const auto& key :
         {MMDEvent::IMPORT_MMD, MMDEvent::IMPORT_VMD, MMDEvent::IMPORT_CAM_VMD, MMDEvent::IMPORT_MMD_VOICE}) {
        EventManager::AddEventListener(key, [&asked, key] { asked.emplace_back(key.text); });
    }
    Tap("导入");
    for (const char* kind : {"角色", "动画", "镜头", "音频"}) {
        Tap(kind, 1);
        Tap(kind, 1);  // Off again, so that the next kind is the only one on.
    }
    EXPECT_THAT(asked, ElementsAre("IMPORT_MMD", "IMPORT_VMD", "IMPORT_CAM_VMD", "IMPORT_MMD_VOICE"));
}

TEST_F(MMDPage, WhatTheListsAndTheImportsCannotDoIsSaidOnScreen) {
    const auto picker = std::make_shared<platform::ScriptedFilePicker>();
    platform::Device::Get().filePicker = picker;
    const TemporaryFolder picked;
    const struct {
        const char* kind;
        std::filesystem::path cache;
        const char* file;
        const char* add;
        const char* said;  // With no figure in the scene.
    } kKinds[] = {
        {"动画", MMDModel::VMD_PATH(), "dance.vmd", "添加动画", "场景里还没有MMD角色"},
        {"镜头", MMDModel::CAM_VMD_PATH(), "dolly.vmd", "添加镜头", "目前必须先有角色"},
        {"音频", MMDModel::MMD_VOICE_PATH(), "song.wav", nullptr, nullptr},
    };
    for (const auto& kind : kKinds) {
        WriteFile(WithFolderCreated(kind.cache / kind.file), "in the cache");
        WriteFile(picked / kind.file, "picked again");
    }

    Tap("列表");
    for (const auto& kind : kKinds) {
        if (!kind.add) continue;
        SCOPED_TRACE(kind.kind);
        Tap(kind.kind, 1);
        Tap(kind.file);
        Tap(kind.add);
        RunFrames(2);
        EXPECT_TRUE(Shows(Visible(), kind.said));
        Tap(kind.file);  // Closed again, for the next kind.
        Tap(kind.kind, 1);
    }

    // A file of the same name is in the cache already: it stays as it was, and the person hears why nothing came.
    Tap("导入");
    for (const auto& kind : kKinds) {
        SCOPED_TRACE(kind.kind);
        picker->answers.push_back((picked / kind.file).string());
        Tap(kind.kind, 1);
        Tap(kind.kind, 1);
        RunFrames(2);
        EXPECT_TRUE(Shows(Visible(), fmt::format("“{}”已在列表中", kind.file)));
        EXPECT_EQ(ReadTextFile(kind.cache / kind.file), "in the cache");
    }
    TakeErrors();
}

TEST_F(MMDPage, ALooseFigureOfEitherFormatComesInWithItsPicturesAndAnyFailureIsSaidOnScreen) {
    const auto picker = std::make_shared<platform::ScriptedFilePicker>();
    platform::Device::Get().filePicker = picker;
    const TemporaryFolder picked;
    platform::SavePng(WithFolderCreated(picked / "tex" / "skin.png"), platform::Image(2, 2, {200, 40, 40, 255}));
    test::PmxModel model = test::HumanoidPmx();
    model.textures = {"tex\\skin.png", "gone.png"};
    model.materials.at(0).texture = 0;
    model.materials.push_back({.name = "eyes", .texture = 1});
    WriteFile(picked / "girl.pmd", test::WritePmd(model));
    WriteFile(picked / "boy.pmx", test::WritePmx(model));
    const Bytes whole = test::WritePmx(model);
    WriteFile(picked / "cut.pmx", ByteView(whole).first(whole.size() / 2));
    WriteFile(picked / "notes.txt", "no model");
    // An archive of the figure alone, without its pictures.
    platform::ZipWriter zip;
    const Bytes packed = test::WritePmx(model);
    zip.AddFile("pack/pack.pmx", AsText(packed));
    zip.Save(picked / "pack.zip");

    Tap("导入");
    const auto importPicked = [&](const char* file) {
        picker->answers.push_back((picked / file).string());
        Tap("角色", 1);
        Tap("角色", 1);  // Off again, for the next pick.
        RunFrames(2);
    };
    // What the host hears of a figure kept without some of its pictures, as from its own imports.
    const auto toldHost = [&](const std::string& lacking) {
        return std::ranges::any_of(received, [&](const pb::Command& command) {
            if (command.main() != pb::Command::CatchedError) return false;
            const auto why = Unpack<pb::CatchedError>(command.details());
            return why.errcode() == 3 && why.errmsg().find(lacking) != std::string::npos;
        });
    };
    for (const char* file : {"girl.pmd", "boy.pmx"}) {
        SCOPED_TRACE(file);
        received.clear();
        importPicked(file);
        const std::filesystem::path folder = MMDModel::MMD_PATH() / std::filesystem::path(file).stem();
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / file));
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / "tex" / "skin.png"));
        // The picture that is not there is named on screen and to the host, and the figure still comes.
        EXPECT_TRUE(Shows(Visible(), "gone.png"));
        EXPECT_TRUE(toldHost(fmt::format("{} was imported without the picture \"gone.png\"", file)));
        EXPECT_FALSE(toldHost("skin.png"));
    }
    received.clear();
    importPicked("pack.zip");
    EXPECT_TRUE(std::filesystem::is_regular_file(MMDModel::MMD_PATH() / "pack" / "pack" / "pack.pmx"));
    EXPECT_TRUE(
        toldHost("pack.pmx was imported without the picture \"gone.png\": it is not beside the model; "
                 "the picture \"tex/skin.png\""));
    EXPECT_TRUE(Shows(Visible(), "tex/skin.png"));
    // The dialog offers every kind that it takes.
    for (const char* kind : {"zip", "pmx", "pmd"}) EXPECT_THAT(picker->requests.back().types, testing::Contains(kind));

    const struct {
        const char* file;
        const char* said;
    } kRefused[] = {{"cut.pmx", "“cut.pmx”无法读取：文件不完整，可能没有下载或复制完"},
                    {"notes.txt", "“notes.txt”不是MMD模型，没有导入：请选择.pmx、.pmd或.zip文件"}};
    for (const auto& [file, said] : kRefused) {
        SCOPED_TRACE(file);
        importPicked(file);
        EXPECT_TRUE(Shows(Visible(), said));
        EXPECT_FALSE(std::filesystem::exists(MMDModel::MMD_PATH() / std::filesystem::path(file).stem()));
    }
    TakeErrors();

    Tap("列表");
    Tap("角色", 1);
    EXPECT_THAT(Labels(4), ElementsAre("boy", "girl", "pack"));
    std::filesystem::remove_all(picked.Path());
    Tap("girl");
    // The row's first button adds the figure; another page's row has one of the same label.
    ASSERT_THAT(Labels(5), testing::Not(testing::IsEmpty()));
    FingerDrag(Buttons(5).at(0)->GetComponent<RectTransform>()->WorldRect().Center(), {});
    RunUntil(
        [] {
            const std::vector<Ref<BuiltModel>> built = SceneObject::FindAll<BuiltModel>();
            return !built.empty() && !built.back()->Materials().empty();
        },
        "the figure");
    const Shared<Texture> skin = SceneObject::FindAll<BuiltModel>().back()->Materials().at(0)->GetTexture("_MainTex");
    ASSERT_TRUE(skin) << "the cache's copy of the picture is drawn";
    EXPECT_EQ(skin->Width(), 2);
}

// An import says where the page lists what it brought, and a figure added from the list stands and is chosen as one
// from the library does: clear of the figure there, and selected.
TEST_F(MMDPage, AnImportSaysWhereItIsListedAndAFigureAddedStandsClearAndSelected) {
    const auto picker = std::make_shared<platform::ScriptedFilePicker>();
    platform::Device::Get().filePicker = picker;
    const TemporaryFolder picked;
    WriteFile(picked / "boy.pmx", test::WritePmx(test::HumanoidPmx()));
    WriteFile(picked / "wave.vmd", "motion");
    Tap("导入");
    for (const auto& [file, kind, said] :
         {std::tuple{"boy.pmx", "角色", "已导入“boy”：在 额外功能 › MMD › 列表 › 角色 里"},
          {"wave.vmd", "动画", "已导入“wave.vmd”：在 额外功能 › MMD › 列表 › 动画 里"}}) {
        picker->answers.push_back((picked / file).string());
        Tap(kind, 1);
        Tap(kind, 1);
        RunFrames(2);
        EXPECT_TRUE(Shows(Visible(), said)) << file;
    }

    CreationPreferences& preferences = PreferenceSettingCom::Values();
    const ScopedValue ranked(preferences.isAutoRank, true);
    const ScopedValue selected(preferences.isAutoSelect, true);
    const ScopedValue spacing(preferences.autoRankValue, 1.2f);
    Tap("导入");
    Tap("列表");
    Tap("角色", 1);
    Tap("boy");
    std::vector<Ref<SceneObject>> figures;
    for (int i = 0; i < 2; ++i) {
        received.clear();
        // The chosen figure's rows take the page's place, so the second comes by the event that the button posts.
        if (i == 0) {
            FingerDrag(Buttons(5).at(0)->GetComponent<RectTransform>()->WorldRect().Center(), {});
        } else {
            EventManager::Post(MMDEvent::LOAD_PMD, MMDModel::Instance().GetModelList().at(0));
        }
        RunUntil([&] { return SceneObject::FindAll<MMDComponent>().size() == figures.size() + 1; }, "the figure");
        figures.push_back(SceneObject::FindAll<MMDComponent>().back()->GetObject());
        RunFrames(2);
        const Ref<GoEntity> entity = figures.back()->GetComponentInParent<GoEntity>(Inactive::Include);
        const auto said = std::ranges::find(received, pb::Command::SelectObject, &pb::Command::main);
        ASSERT_NE(said, received.end()) << "figure " << i << " is selected";
        EXPECT_EQ(Unpack<pb::SelectObject>(said->details()).object(), entity->id);
    }
    EXPECT_GE(Distance(figures[0]->GetTransform().Position(), figures[1]->GetTransform().Position()), 1.2f - 1e-3f)
        << "the second stands a row's spacing from the first";
}

}  // namespace
}  // namespace Kuvo3
