// The artwork store: its four levels and their selection, the file it keeps for each artwork, and what it does with
// names, files and writes that it cannot trust.

#include "ui/panels/artwork/kuvo_lab_archive_com.h"

#include <chrono>
#include <thread>

#include <gmock/gmock.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "core/scenes/scene_com.h"
#include "messages/ordered_map.h"
#include "platform/io/files.h"
#include "platform/io/preferences.h"
#include "support/engine_test.h"

namespace Kuvo3 {
namespace {

using KuvoLab::KuvoLabArchiveCom;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Optional;

// Fixture that registers the store as a World singleton and gathers the text of each
// IMMEDIATE_COMMAND event in tips. The tests judge the store from two sides: by what its getters
// answer from memory, and by what the file in its folder holds.
class ArtworkStore : public EngineTest {
protected:
    ArtworkStore() {
        store = World::Get().AddSingleton<KuvoLabArchiveCom>();
        KuvoLab::EventManager::AddEventListener(KuvoLab::UIEvent::IMMEDIATE_COMMAND,
                                                [this](const std::string& text) { tips.push_back(text); });
    }

    std::filesystem::path Folder() const { return store->SavePath(); }
    // Parses the file afresh on each call, so it shows what reached the disk and not what the
    // store holds in memory. A file that is missing or does not parse makes value() throw, which
    // fails the test at that point.
    pb::KuvoLabArtWork Stored(const std::string& name) const {
        return ProtocalTools::ReadMsgFromFile<pb::KuvoLabArtWork>(Folder() / (name + ".artwork")).value();
    }
    // The raw contents, for checks that a refused or failed call left the file exactly as it was.
    std::string Bytes(const std::string& name) const {
        return std::string(AsText(ReadFile(Folder() / (name + ".artwork"))));
    }
    /// A new artwork whose first scene has finished loading.
    void AddLoaded(const std::string& name) {
        // A fatal assertion returns from the function it stands in, so it needs a void helper and
        // ends AddLoaded, not the test that called it.
        ASSERT_TRUE(store->AddArtWork(name));
        // AddArtWork returns while the scene is still loading, and SaveArchive refuses to work
        // until that load is over, so tests that save must start from here.
        RunUntil([] { return !SceneCom::Get()->IsLoading(); }, "the first scene");
    }

    Ref<KuvoLabArchiveCom> store;
    std::vector<std::string> tips;
};

TEST_F(ArtworkStore, ANewArtworkHoldsOneEmptySceneInOneLayerOfOneClipAndLoadsIt) {
    EXPECT_THAT(store->GetLocalArtWorkName(), IsEmpty());
    AddLoaded("1");

    const pb::KuvoLabArtWork stored = Stored("1");
    EXPECT_EQ(stored.artworkname(), "1");
    EXPECT_EQ(stored.curarchive(), "1");
    const pb::KuvoLabArchive& clip = MapAt(stored.archives(), "1");
    EXPECT_EQ(clip.archivename(), "1");
    EXPECT_EQ(clip.curlayer(), "1");
    const pb::KuvoLabLayer3D& layer = MapAt(clip.layers(), "1");
    EXPECT_EQ(layer.layername(), "1");
    EXPECT_EQ(layer.curscene(), "1");
    const pb::KuvoScene& scene = MapAt(layer.scenes(), "1");
    EXPECT_EQ(scene.archiveuuid(), "1");
    // The scene is marked empty until a save fills it; SaveArchive("1") clears the mark in the
    // next test.
    EXPECT_TRUE(scene.isempty());
    EXPECT_EQ(Preferences::GetString("lastEditArtworkName"), "1");
    EXPECT_THAT(ReceivedMethods(), testing::Contains("LoadKuvoSceneFinished"));

    // A second artwork of the same name is refused before anything is written, so the existing one
    // cannot be replaced by a blank.
    const std::string before = Bytes("1");
    EXPECT_FALSE(store->AddArtWork("1"));
    EXPECT_EQ(Bytes("1"), before);
    EXPECT_THAT(store->GetLocalArtWorkName(), ElementsAre("1"));
}

TEST_F(ArtworkStore, ClipsLayersAndScenesAreAddedCopiedAndDeletedWithTheirSelection) {
    AddLoaded("1");
    // Copying does not select: the copy becomes current only through ActiveClip below.
    EXPECT_TRUE(store->CopyClip("1", "2"));
    EXPECT_EQ(MapAt(Stored("1").archives(), "2").archivename(), "2");
    EXPECT_TRUE(store->ActiveClip("2"));
    EXPECT_EQ(store->GetCurrentClipName(), "2");
    EXPECT_EQ(Stored("1").curarchive(), "2");

    // Saving replaces a scene in its place or appends one; the current scene stays.
    EXPECT_TRUE(store->SaveArchive("3"));
    // Scene "1" is saved after "3" yet stays first in the list, because a save under an existing
    // name keeps the entry's place.
    EXPECT_TRUE(store->SaveArchive("1"));
    EXPECT_THAT(store->GetArchivesNameOfCurrentLayer(), Optional(ElementsAre("1", "3")));
    EXPECT_EQ(store->GetCurrentArchiveName(), "1");
    EXPECT_FALSE(MapAt(MapAt(MapAt(Stored("1").archives(), "2").layers(), "1").scenes(), "1").isempty());
    EXPECT_TRUE(store->CopyArchive("3", "4"));
    EXPECT_EQ(MapAt(MapAt(MapAt(Stored("1").archives(), "2").layers(), "1").scenes(), "4").archiveuuid(), "3")
        << "a copy goes by its original's id until it is saved";
    // Opening the artwork that is already open reads its file again, so the check below sees
    // parsed data and not the message the copy was made in.
    ASSERT_TRUE(store->ActiveArtWork("1"));
    EXPECT_EQ(MapAt(MapAt(MapAt(store->CurrentArtWork()->archives(), "2").layers(), "1").scenes(), "4").archiveuuid(),
              "3")
        << "and reading the file back keeps it";
    EXPECT_TRUE(store->SaveArchive("4"));
    EXPECT_EQ(MapAt(MapAt(MapAt(Stored("1").archives(), "2").layers(), "1").scenes(), "4").archiveuuid(), "4");
    // Deleting the current scene selects no neighbour: the name becomes empty although "3" and "4"
    // are still there.
    EXPECT_TRUE(store->DeleteArchive("1"));
    EXPECT_EQ(store->GetCurrentArchiveName(), "");
    EXPECT_FALSE(store->LoadArchive("-1"));

    // Deleting a layer that is not current keeps the clip's current one.
    EXPECT_TRUE(store->AddLayer("2"));
    EXPECT_TRUE(store->DeleteLayer("2"));
    EXPECT_EQ(MapAt(Stored("1").archives(), "2").curlayer(), "1");
    // This was the last layer, and with no current layer there is nowhere to put a scene, so
    // AddArchive is refused.
    EXPECT_TRUE(store->DeleteLayer("1"));
    EXPECT_EQ(store->GetCurrentLayerName(), "");
    EXPECT_FALSE(store->AddArchive("9"));

    // Deleting the current clip leaves nothing current below the artwork.
    EXPECT_TRUE(store->DeleteClip("2"));
    EXPECT_EQ(store->GetCurrentClipName(), "");
    EXPECT_EQ(Stored("1").curarchive(), "");
    // Each level needs a current entry in the level above: without a clip no layer can be added,
    // and without a layer no scene can be saved.
    EXPECT_FALSE(store->AddLayer("1"));
    EXPECT_FALSE(store->SaveArchive("1"));
    // No value means that no clip is current, which callers can tell apart from a clip whose list
    // of layers is empty.
    EXPECT_EQ(store->GetLayersNameOfCurrentClip(), std::nullopt);
    EXPECT_THAT(store->GetLocalClipsName(), Optional(ElementsAre("1")));
}

TEST_F(ArtworkStore, AClipMadeCurrentBringsItsOwnLayerOrNone) {
    AddLoaded("1");
    ASSERT_TRUE(store->CopyClip("1", "2"));
    // Unlike the clip that comes with a new artwork, an added clip starts without a layer, and
    // adding it leaves the selection alone.
    ASSERT_TRUE(store->AddClip("3"));

    // A clip without layers: nothing to save into, rather than the layer of the clip before.
    EXPECT_TRUE(store->ActiveClip("3"));
    EXPECT_EQ(store->GetCurrentLayerName(), "");
    EXPECT_FALSE(store->SaveArchive("2"));
    EXPECT_THAT(tips, testing::Contains("没有打开的图层，无法保存"));

    // Both clips hold a layer "1", but clip 2 has "2" stored as its current one.
    EXPECT_TRUE(store->ActiveClip("2"));
    // The layer goes into clip 2, the current one, and has to be activated separately.
    ASSERT_TRUE(store->AddLayer("2"));
    ASSERT_TRUE(store->ActiveLayer("2"));
    EXPECT_TRUE(store->ActiveClip("1"));
    EXPECT_EQ(store->GetCurrentLayerName(), "1");
    EXPECT_TRUE(store->ActiveClip("2"));
    EXPECT_EQ(store->GetCurrentLayerName(), "2");
    EXPECT_TRUE(store->SaveArchive("5"));
    const pb::KuvoLabArtWork stored = Stored("1");
    // Layer "2" started empty, so its one scene is the "5" just saved. The two layers named "1"
    // still hold one scene each, so the save did not go to a layer of the same name elsewhere.
    EXPECT_EQ(MapAt(MapAt(stored.archives(), "2").layers(), "2").scenes_size(), 1);
    EXPECT_EQ(MapAt(MapAt(stored.archives(), "2").layers(), "1").scenes_size(), 1);
    EXPECT_EQ(MapAt(MapAt(stored.archives(), "1").layers(), "1").scenes_size(), 1);
}

TEST_F(ArtworkStore, AnArtworkIsNamedByItsFileWhateverItSaysInside) {
    AddLoaded("1");
    const std::string first = Bytes("1");
    // The first inner name is that of another artwork in the folder, the second is a path leading
    // out of it. If the store built its file name from either, the AddClip below would write to
    // the wrong place.
    for (const char* inside : {"1", "../x"}) {
        pb::KuvoLabArtWork downloaded = Stored("1");
        downloaded.set_artworkname(inside);
        ASSERT_TRUE(ProtocalTools::WriteMsgToFile(Folder() / "7.artwork", downloaded));

        EXPECT_TRUE(store->ActiveArtWork("7")) << inside;
        EXPECT_EQ(store->GetCurrentArtWorkName(), "7");
        // Adds a clip to make the store write: "c1" in the round with "1" inside, "c2" in the
        // round with "../x". Each round starts from a fresh 7.artwork.
        EXPECT_TRUE(store->AddClip(std::string("c") + (inside[0] == '1' ? "1" : "2")));
        EXPECT_EQ(Stored("7").artworkname(), "7");
        EXPECT_EQ(Bytes("1"), first) << inside;
    }
    // This is where "../x" would end up when joined to the folder.
    EXPECT_FALSE(std::filesystem::exists(Folder().parent_path() / "x.artwork"));
}

TEST_F(ArtworkStore, EveryEntryOfAFileFromElsewhereIsNamedByItsKey) {
    AddLoaded("1");
    pb::KuvoLabArtWork downloaded = Stored("1");
    // Changes the names inside the values and leaves the keys at "1", so key and name disagree at
    // all three levels.
    pb::KuvoLabArchive& clip = *downloaded.mutable_archives(0)->mutable_value();
    clip.set_archivename("片段");
    pb::KuvoLabLayer3D& layer = *clip.mutable_layers(0)->mutable_value();
    layer.set_layername("../layer");
    layer.mutable_scenes(0)->mutable_value()->set_archiveuuid("other");
    ASSERT_TRUE(ProtocalTools::WriteMsgToFile(Folder() / "7.artwork", downloaded));

    // The panels mark the current entry by comparing these names with the keys they list.
    ASSERT_TRUE(store->ActiveArtWork("7"));
    EXPECT_EQ(store->GetCurrentClipName(), "1");
    EXPECT_EQ(store->GetCurrentLayerName(), "1");
    // Only ActiveArtWork and getters have run since the test wrote the file, so the corrected
    // names found here were written back by the opening itself.
    const pb::KuvoLabArtWork stored = Stored("7");
    const pb::KuvoLabLayer3D& written = MapAt(MapAt(stored.archives(), "1").layers(), "1");
    EXPECT_EQ(MapAt(stored.archives(), "1").archivename(), "1");
    EXPECT_EQ(written.layername(), "1");
    // The id is exempt from the renaming because it may rightly differ from the key: a copied
    // scene carries its original's id until it is saved.
    EXPECT_EQ(MapAt(written.scenes(), "1").archiveuuid(), "other") << "a scene keeps the id it was saved with";
}

TEST_F(ArtworkStore, AWriterKilledMidWriteLeavesTheFileWhole) {
    AddLoaded("1");
    // Large enough that a write takes a while, so the kill lands inside one.
    pb::KuvoLabArtWork large = *store->CurrentArtWork();
    // Index 0 on each level is clip "1", its layer "1" and that layer's scene "1", the single
    // entries of a new artwork.
    pb::KuvoScene& scene = *large.mutable_archives(0)
                                ->mutable_value()
                                ->mutable_layers(0)
                                ->mutable_value()
                                ->mutable_scenes(0)
                                ->mutable_value();
    scene.set_isempty(false);
    // 20000 ids of 200 letters make about 4 MB in each write.
    for (int i = 0; i < 20000; ++i) scene.add_ids(std::string(200, char('a' + i % 26)));
    const std::string before = Bytes("1");
    const std::filesystem::path file = Folder() / "1.artwork";

    // Different delays let the kill fall at different points: during the first write, or after
    // some have completed.
    for (const int delayMs : {2, 15, 40}) {
        // The child works on its own copy of the message but on the same file. It leaves through
        // _exit or the signal, so it does not run the parent's test teardown.
        const pid_t writer = fork();
        // Must hold before the kill below: a failed fork returns -1, and kill with -1 signals
        // every process the caller is allowed to signal.
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            for (int i = 0;; ++i) {
                // Gives each write different contents, "0", "1", "2" and so on.
                large.set_curarchive(std::to_string(i));
                if (!ProtocalTools::WriteMsgToFile(file, large)) _exit(1);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        kill(writer, SIGKILL);
        int status = 0;
        // Besides reaping the child, this makes sure that it has ended before the file is read.
        waitpid(writer, &status, 0);
        // False if the child left through _exit(1), that is, if a write failed before the signal
        // came; the round would then prove nothing about a kill.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";

        // Whatever the moment, the file is one whole artwork: the first one or a complete later write.
        const std::string now = Bytes("1");
        const std::optional<pb::KuvoLabArtWork> read = ProtocalTools::ReadMsgFromFile<pb::KuvoLabArtWork>(file);
        ASSERT_TRUE(read) << "killed after " << delayMs << " ms";
        // The value of before stays that of the small first file in all three rounds. A file that
        // differs from it, even one left by an earlier round, came from the writer and must hold
        // all 20000 ids.
        if (now != before) {
            EXPECT_EQ(read->archives(0).value().layers(0).value().scenes(0).value().ids_size(), 20000);
        }
    }
    // The store reads it as any artwork.
    EXPECT_TRUE(store->ActiveArtWork("1"));
}

TEST_F(ArtworkStore, AFileOfGarbageIsRefusedAndTheOpenArtworkStaysOpen) {
    AddLoaded("1");
    WriteFile(Folder() / "2.artwork", std::string("\xff\xfe garbage \x01\x02", 14));

    // The file has to be parsed before the selection is touched: otherwise the refusal would leave
    // the open artwork half replaced. Name, layer and the remembered last artwork are all still
    // those of "1".
    EXPECT_FALSE(store->ActiveArtWork("2"));
    EXPECT_FALSE(TakeErrors().empty());
    EXPECT_EQ(store->GetCurrentArtWorkName(), "1");
    EXPECT_EQ(store->GetCurrentLayerName(), "1");
    EXPECT_EQ(Preferences::GetString("lastEditArtworkName"), "1");
    EXPECT_FALSE(tips.empty());
    // A copy reads its source too, so it is refused for the same reason.
    EXPECT_FALSE(store->CopyArtWork("2", "3"));
    TakeErrors();
}

TEST_F(ArtworkStore, AFailedWriteLeavesTheFileWholeKeepsTheChangeAndSaysSo) {
    AddLoaded("1");
    // Provides a stored scene for the LoadArchive further down.
    ASSERT_TRUE(store->SaveArchive("2"));
    const std::string before = Bytes("1");

    // The file is replaced by a rename, so a write that stops halfway, as on a full disk or a kill, leaves it whole;
    // what the user did stays in memory and reaches the file with the next write that succeeds.
    FailNextWrite("1.artwork");
    // The result tells whether the clip was added in memory, not whether it reached the disk; the
    // tip and the error report the failed write.
    EXPECT_TRUE(store->AddClip("2"));
    EXPECT_FALSE(TakeErrors().empty());
    EXPECT_EQ(Bytes("1"), before);
    EXPECT_THAT(store->GetLocalClipsName(), Optional(ElementsAre("1", "2")));
    EXPECT_THAT(tips, ElementsAre("作品 1 保存失败"));

    // Opening a saved scene goes ahead on a disk that takes nothing.
    FailNextWrite("1.artwork");
    EXPECT_TRUE(store->LoadArchive("2"));
    TakeErrors();
    EXPECT_EQ(store->GetCurrentArchiveName(), "2");
    EXPECT_TRUE(SceneCom::Get()->IsLoading());
    RunUntil([] { return !SceneCom::Get()->IsLoading(); }, "the saved scene");

    FailNextWrite("5.artwork");
    // A new artwork is treated differently from a change to an open one: if its first write fails
    // it is not created, no file stays behind, and "1" remains open.
    EXPECT_FALSE(store->AddArtWork("5"));
    TakeErrors();
    EXPECT_FALSE(std::filesystem::exists(Folder() / "5.artwork"));
    EXPECT_EQ(store->GetCurrentArtWorkName(), "1");

    EXPECT_TRUE(store->AddClip("3"));
    // Clips "1", "2" and "3": the "2" was added when the write failed, and the write for "3" saves
    // the whole artwork.
    EXPECT_THAT(Stored("1").archives(), testing::SizeIs(3)) << "the next write carries the change that failed before";
}

TEST_F(ArtworkStore, ASaveWhileAStoredSceneLoadsIsRefused) {
    AddLoaded("1");
    ASSERT_TRUE(store->SaveArchive("2"));

    // The engine scene is still the old one until the load has run: saving it now would overwrite the slot.
    ASSERT_TRUE(store->LoadArchive("2"));
    // The name changes as soon as the load is asked for, ahead of the engine scene, and that gap
    // is what the refusal covers.
    EXPECT_EQ(store->GetCurrentArchiveName(), "2");
    // Taken after LoadArchive, so that a write made by that call is not blamed on the refused
    // save.
    const std::string loaded = Bytes("1");
    EXPECT_FALSE(store->SaveArchive("2"));
    EXPECT_THAT(tips, testing::Contains("场景读取中，请稍后保存"));
    EXPECT_EQ(Bytes("1"), loaded);

    RunUntil([] { return !SceneCom::Get()->IsLoading(); }, "the stored scene");
    EXPECT_TRUE(store->SaveArchive("2"));
}

TEST_F(ArtworkStore, OnlyPlainNamesAreTakenAndNothingIsWrittenOutsideTheFolder) {
    AddLoaded("1");
    struct Case {
        std::string name;
        bool taken;
    };
    // Separators, dot names, "-1" and the empty name are refused, and so is one that is too long:
    // 200 letters pass, 300 do not. Names outside ASCII are fine.
    const Case cases[] = {
        {"", false},
        {"a/b", false},
        {"a\\b", false},
        {"..", false},
        {".", false},
        {"-1", false},
        {std::string(300, 'x'), false},
        {"草稿", true},
        {"2", true},
        {std::string(200, 'y'), true},
    };
    for (const Case& c : cases) {
        tips.clear();
        EXPECT_EQ(store->AddClip(c.name), c.taken) << c.name;
        EXPECT_EQ(tips.empty(), c.taken) << c.name;
        // The same rule holds for artworks, where the name becomes a file name. The tips are
        // cleared afterwards so that the check on SaveArchive sees its own.
        EXPECT_EQ(store->CopyArtWork("1", c.name), c.taken) << c.name;
        tips.clear();
        EXPECT_EQ(store->SaveArchive(c.name), c.taken) << c.name;
        EXPECT_EQ(tips.empty(), c.taken) << "a refused name is named: " << c.name;
    }
    EXPECT_THAT(store->GetLocalClipsName(), Optional(testing::Contains("草稿")));
    EXPECT_FALSE(store->AddArtWork("../out"));
    EXPECT_FALSE(store->ActiveArtWork("../1"));
    // A name such as "../out" that slipped through would leave its file in the parent folder.
    for (const auto& entry : std::filesystem::directory_iterator(Folder().parent_path())) {
        EXPECT_NE(entry.path().extension(), ".artwork") << entry.path();
    }
}

TEST_F(ArtworkStore, OpeningBringsBackOnlyTheStoredSelectionThatStillExists) {
    AddLoaded("1");
    ASSERT_TRUE(store->CopyArtWork("1", "2"));
    EXPECT_EQ(Stored("2").artworkname(), "2");
    EXPECT_EQ(store->GetCurrentArtWorkName(), "1");

    pb::KuvoLabArtWork other = Stored("2");
    // Points the stored selection at a clip that does not exist. The artwork still opens, with
    // nothing current from the clip downwards.
    other.set_curarchive("9");
    ASSERT_TRUE(ProtocalTools::WriteMsgToFile(Folder() / "2.artwork", other));
    EXPECT_TRUE(store->ActiveArtWork("2"));
    EXPECT_EQ(store->GetCurrentClipName(), "");
    EXPECT_EQ(store->GetCurrentLayerName(), "");
    EXPECT_EQ(Preferences::GetString("lastEditArtworkName"), "2");

    // Other files in the folder are not artworks.
    WriteFile(Folder() / "notes.txt", "x");
    EXPECT_THAT(store->GetLocalArtWorkName(), testing::UnorderedElementsAre("1", "2"));

    EXPECT_TRUE(store->DeleteArtWork("2"));
    EXPECT_EQ(store->GetCurrentArtWorkName(), "");
    // Deleting the open artwork closes it but leaves the preference alone, so LoadLastArchive has
    // to cope with a name whose file is gone.
    EXPECT_EQ(Preferences::GetString("lastEditArtworkName"), "2");
    store->LoadLastArchive();
    EXPECT_EQ(store->GetCurrentArtWorkName(), "");
    EXPECT_FALSE(SceneCom::Get()->IsLoading()) << "with nothing open there is nothing to load";
    // With its file gone, a second delete has nothing to remove and says so.
    EXPECT_FALSE(store->DeleteArtWork("2"));
    EXPECT_FALSE(store->AddClip("5"));

    Preferences::SetString("lastEditArtworkName", "1");
    store->LoadLastArchive();
    EXPECT_EQ(store->GetCurrentArtWorkName(), "1");
    EXPECT_TRUE(SceneCom::Get()->IsLoading());
    RunUntil([] { return !SceneCom::Get()->IsLoading(); }, "the last scene");

    // The artwork edited last is gone: the one still open shows its current scene.
    Preferences::SetString("lastEditArtworkName", "2");
    // The preference names the deleted "2" while "1" is open, so the call keeps "1" and loads its
    // scene again.
    store->LoadLastArchive();
    EXPECT_EQ(store->GetCurrentArtWorkName(), "1");
    EXPECT_TRUE(SceneCom::Get()->IsLoading());
    RunUntil([] { return !SceneCom::Get()->IsLoading(); }, "the open artwork's scene");
}

}  // namespace
}  // namespace Kuvo3
