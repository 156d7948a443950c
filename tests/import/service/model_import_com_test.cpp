/*
 * Drives the model import component with the host's messages in a running engine and checks the
 * answers, the logged errors, the scene objects and the files on disk. Two routes are covered:
 * `BeginImportModel` loads a picked file straight into the scene as a prop and answers with
 * `ImportModelDone`, while the Import, Load and Delete operations first keep an item in a store
 * folder and then use it by name. Loads run over frames, so a test waits for the answer or for a
 * count to change before it looks at the result. Messages gather in `received`, where `Await`
 * takes out one of the kind it names and leaves the others for later.
 */
#include "import/service/model_import_com.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../mmd/model/pmd_writer.h"
#include "../mmd/model/pmx_writer.h"
#include "../motion/motion_files.h"
#include "animation/timeline/time_line_com.h"
#include "animation/timeline/time_line_track_node.h"
#include "common/utils/hierarchy.h"
#include "core/events/event_manager.h"
#include "core/events/model_size_events.h"
#include "core/events/ui_event.h"
#include "import/mmd/manager/mmd_cache_model.h"
#include "import/vmd/cut_motion_notice.h"
#include "import_test.h"
#include "platform/audio/audio_clip.h"
#include "platform/humanoid/animator.h"
#include "platform/io/zip.h"
#include "platform/model_import/fbx_files.h"
#include "platform/model_import/model_files.h"
#include "platform/rendering/renderer.h"
#include "scene/props/archive_prop.h"

namespace Kuvo3 {
namespace {

namespace fs = std::filesystem;
using namespace test;
using testing::ElementsAre;

// Adds to the import fixture what these tests measure by: file text, sound clips on the timeline
// and sorted folder listings. The helpers hold no state of their own, so each call sees the engine
// and the disk as they are at that moment.
class ModelImport : public test::ImportTest {
protected:
    // Copies the bytes unchanged, NULs included, so it serves for binary models and motions as
    // well as for text.
    static std::string ReadFileText(const fs::path& path) {
        const Bytes bytes = platform::ReadFile(path);
        return std::string(bytes.begin(), bytes.end());
    }

    // Adds up the clips of the sound tracks among the timeline's current ones. Sounds reach the
    // timeline some frames after their load is sent, so tests poll this count until it has grown
    // instead of reading it once.
    static int SoundClips() {
        int clips = 0;
        for (const auto& track : World::Com<TimeLineCom>()->curTracks) {
            if (track->TrackType() == pb::SoundTrack) clips += track->GetData().clips_size();
        }
        return clips;
    }

    /// Runs frames until a model load has added its object, which the engine reports with a `GetProjectInfo`.
    void AwaitAdded() { Await(pb::Command::GetProjectInfo); }

    // Names the direct entries of a folder, files and folders alike, without going deeper. The
    // folder has to exist, since the iterator throws otherwise; tests that expect an absent folder
    // use `fs::exists` instead.
    static std::vector<std::string> Names(const fs::path& folder) {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename());
        // A directory iterator gives its entries in no fixed order, and callers compare with
        // `ElementsAre`, which needs one.
        std::ranges::sort(names);
        return names;
    }
};

// Two requests arrive before a frame has run, so the second meets the first still loading. It is
// turned away with its own mark, "b", while the first runs on to its end under "a".
TEST_F(ModelImport, BeginImportModelReportsProgressThenThePropThenItsEnd) {
    const fs::path obj = Picked("tri.obj", platform::test::ObjTriangle());
    // What came in while the engine started is dropped, so the messages awaited below belong to
    // these two requests.
    received.clear();
    // The doubled braces are fmt's escape for single ones, so the text sent is {"path": "<the
    // file>", "assetMark": "a"}. The path is pasted in as it is, so file names used this way must
    // hold no quote and no backslash.
    Queue(Msg<pb::BeginImportModel>(fmt::format(R"({{"path": "{}", "assetMark": "a"}})", obj.string())));
    Queue(Msg<pb::BeginImportModel>(fmt::format(R"({{"path": "{}", "assetMark": "b"}})", obj.string())));
    RunFrames();
    // Both requests end in the same kind of message. The refusal comes first because it needs no
    // loading, so this await takes the answer for "b" and the later one takes the answer for "a".
    const auto refused = Await<pb::ImportModelDone>();
    EXPECT_EQ(refused.message(), pb::ImportModelDone::Loading);
    EXPECT_EQ(refused.assetmark(), "b");
    EXPECT_TRUE(Await<pb::ImportModelState>().isimporting());
    const pb::SceneSnapshot snapshot = Await<pb::SceneSnapshot>();
    const auto done = Await<pb::ImportModelDone>();
    EXPECT_EQ(done.message(), pb::ImportModelDone::Succeed);
    EXPECT_EQ(done.assetmark(), "a");
    const auto& nodes = snapshot.root().nodes();
    // Looks at the nodes directly under the root. The mark ties the node to the request, which is
    // how the host tells its own prop from others.
    EXPECT_TRUE(std::ranges::any_of(
        nodes, [](const pb::ArchiveNode& node) { return node.type() == pb::Prop && node.assetmark() == "a"; }));

    const Ref<ArchiveProp> prop = SceneObject::FindAll<ArchiveProp>().at(0);
    EXPECT_EQ(prop->assetMark, "a");
    EXPECT_TRUE(prop->isImported);
    // The direct route keeps the path of the picked file itself; no copy is made in the store.
    EXPECT_EQ(prop->importPath, obj.string());
    // The flag has to fall again once the load ends, or a later request would be refused as the
    // second one was here.
    EXPECT_FALSE(Ask<pb::ImportModelState>().isimporting());
}

// The saved scene holds the path of an imported prop, so opening it reads the model from that path
// again. The picked file therefore has to stay in place between saving and opening.
TEST_F(ModelImport, AnImportedPropComesBackFromItsFileWhenTheSceneIsOpenedAgain) {
    const fs::path obj = Picked("tri.obj", platform::test::ObjTriangle());
    Send(Msg<pb::BeginImportModel>(fmt::format(R"({{"path": "{}", "assetMark": "a"}})", obj.string())));
    Await<pb::ImportModelDone>();
    SaveAndReopenScene();
    EXPECT_EQ(Props(), 1);
    const auto props = SceneObject::FindAll<ArchiveProp>();
    // Stops the test here when the count differs, because the next lines read the first element.
    ASSERT_EQ(props.size(), 1u);
    EXPECT_EQ(props[0]->importPath, obj.string());
    EXPECT_TRUE(props[0]->isImported);
}

// A load that fails still has to end properly: the answer carries the mark of the request, the
// cause goes out in a message of its own, the importing state is cleared and no prop remains.
TEST_F(ModelImport, AFileThatCannotBeReadEndsAsAWrongModel) {
    Send(Msg<pb::BeginImportModel>(R"({"path": "/nowhere/missing.obj", "assetMark": "m"})"));
    const auto done = Await<pb::ImportModelDone>();
    EXPECT_EQ(done.message(), pb::ImportModelDone::WrongModel);
    EXPECT_EQ(done.assetmark(), "m");
    EXPECT_THAT(TakeErrors(), testing::Contains(testing::HasSubstr("An error occurred while loading your Model")));
    // The reason came just before the answer, which has no room for it.
    ASSERT_THAT(ReceivedMethods(), testing::Contains("CatchedError"));
    // Awaited after the answer although it was sent before it: taking out the `ImportModelDone`
    // left this message in the list.
    const auto fault = Await<pb::CatchedError>();
    EXPECT_EQ(fault.errcode(), 2);
    EXPECT_THAT(fault.errmsg(), testing::HasSubstr("missing.obj"));
    EXPECT_FALSE(Ask<pb::ImportModelState>().isimporting());
    EXPECT_EQ(Props(), 0);
}

/// The height of what the newest prop draws.
float DrawnHeight() {
    // Props may be found in any order, so the newest is picked by its highest index. At least one
    // prop has to be in the scene, since the iterator is dereferenced without a check.
    const std::vector<Ref<ArchiveProp>> props = SceneObject::FindAll<ArchiveProp>();
    const Ref<ArchiveProp> newest = *std::ranges::max_element(props, {}, [](const auto& prop) { return prop->index; });
    std::optional<Bounds> drawn;
    for (const Ref<Renderer>& renderer : newest->GetObject().GetComponentsInChildren<Renderer>()) {
        // The box starts from the first renderer's bounds. Starting from an empty box at the
        // origin would stretch the result to the origin for a model that stands away from it.
        // Encapsulating the same bounds again on the first pass changes nothing.
        if (!drawn) drawn = renderer->WorldBounds();
        drawn->Encapsulate(renderer->WorldBounds());
    }
    // A prop without renderers counts as 0 high, so a test that expects something drawn fails on
    // the number instead of on an empty optional.
    return drawn ? drawn->Size().y : 0;
}

// One figure is written in both formats and loaded twice into the same scene, so the two readers
// have to agree on its size. Both props then stay for the reopening at the end.
TEST_F(ModelImport, BeginImportModelBuildsMmdModelsOfEitherFormatInMetres) {
    const PmxModel figure = HumanoidPmx();
    // The first pair fixes the element type, which lets the second be written as bare braces. The
    // file name doubles as the asset mark, so an answer can be matched to its format.
    for (const auto& [name, content] : {std::pair{"figure.pmx", WritePmx(figure)}, {"figure.pmd", WritePmd(figure)}}) {
        SCOPED_TRACE(name);
        const fs::path file = Picked(name, content);
        Send(Msg<pb::BeginImportModel>(fmt::format(R"({{"path": "{}", "assetMark": "{}"}})", file.string(), name)));
        const auto done = Await<pb::ImportModelDone>();
        EXPECT_EQ(done.message(), pb::ImportModelDone::Succeed);
        EXPECT_EQ(done.assetmark(), name);
        // From the ankles at 1 to the head at 17 units, of 8 cm each.
        EXPECT_NEAR(DrawnHeight(), 16 * 0.08f, 0.01f);
        // The first figure is still in the scene during the second pass, so the test counts on the
        // last prop found being the one just added.
        const Ref<ArchiveProp> prop = SceneObject::FindAll<ArchiveProp>().back();
        EXPECT_EQ(prop->importPath, file.string());
        EXPECT_EQ(prop->assetMark, name);
    }
    EXPECT_EQ(Props(), 2);
    // Each is built again from its file when the scene is opened again.
    SaveAndReopenScene();
    EXPECT_EQ(Props(), 2);
}

// The damage here is of the kind that a load survives. Counting log lines shows whether the file
// was parsed more than once, since each parse would report the same faults again.
TEST_F(ModelImport, ADamagedMmdModelIsReadOnceSoEachOfItsFaultsIsLoggedOnce) {
    // A material that claims more triangles than the model has, and a picture that is not beside the model.
    PmxModel figure = HumanoidPmx();
    // The material has to point at the entry, index 0, for the picture to be missed; the list of
    // textures alone does not make the model use it.
    figure.textures = {"missing.png"};
    figure.materials.at(0).texture = 0;
    // Three indices make a triangle, so 30 more claim ten triangles that the figure does not have.
    figure.materials.at(0).indexCount += 30;
    const fs::path file = Picked("damaged.pmd", WritePmd(figure));
    // Throws away the lines logged so far, so the counts below cover this one load.
    log.TakeLines();
    Send(Msg<pb::BeginImportModel>(fmt::format(R"({{"path": "{}", "assetMark": "d"}})", file.string())));
    // The damaged model still comes in: the surplus claim and the absent picture are reported, not
    // treated as reasons to refuse it.
    EXPECT_EQ(Await<pb::ImportModelDone>().message(), pb::ImportModelDone::Succeed);
    const std::vector<std::string> lines = log.TakeLines();
    // Counts lines that hold the word, not occurrences of it, so a line that repeats the word
    // counts once.
    const auto count = [&lines](std::string_view word) {
        return std::ranges::count_if(lines,
                                     [word](const std::string& line) { return line.find(word) != std::string::npos; });
    };
    EXPECT_EQ(count("claims"), 1);
    // What it came without is still found, from the model that was built.
    EXPECT_EQ(count("comes without the picture \"missing.png\""), 1);
    EXPECT_THAT(ReceivedMethods(), testing::Contains("CatchedError"));
}

// Follows one archive name through its possible ends: a first load, the same archive again, a
// different archive under the same name, a file that is no archive, and an archive without a
// model. The steps build on each other, since what was unpacked earlier decides where the later
// ones go.
TEST_F(ModelImport, BeginImportModelTakesAZippedMmdModelAndRefusesAnArchiveWithout) {
    const Bytes pmx = WritePmx(HumanoidPmx());
    const fs::path archive = PickedZip(
        "figure.zip", {{"figure/readme.txt", "read me"}, {"figure/figure.pmx", std::string(pmx.begin(), pmx.end())}});
    Send(Msg<pb::BeginImportModel>(fmt::format(R"({{"path": "{}", "assetMark": "z"}})", archive.string())));
    EXPECT_EQ(Await<pb::ImportModelDone>().message(), pb::ImportModelDone::Succeed);
    EXPECT_NEAR(DrawnHeight(), 16 * 0.08f, 0.01f);
    // The prop refers to the unpacked file and not to the zip. That file is what the saved scene
    // reads, so it has to outlive the load.
    const fs::path model = SceneObject::FindAll<ArchiveProp>().back()->importPath;
    EXPECT_EQ(model.filename(), "figure.pmx");
    EXPECT_TRUE(fs::is_regular_file(model)) << "the model stays unpacked, for the scene to load it again";
    SaveAndReopenScene();
    EXPECT_EQ(Props(), 1);

    // The same archive again loads what it unpacked before, rather than keeping another copy.
    Send(Msg<pb::BeginImportModel>(fmt::format(R"({{"path": "{}", "assetMark": "x"}})", archive.string())));
    EXPECT_EQ(Await<pb::ImportModelDone>().message(), pb::ImportModelDone::Succeed);
    EXPECT_EQ(fs::path(SceneObject::FindAll<ArchiveProp>().back()->importPath), model);
    // A second copy would show here as another folder beside "figure".
    EXPECT_THAT(Names(KuvoLab::MMDModel::MMD_PATH()), ElementsAre("figure"));

    // Another archive of the same name is kept beside the first, which the saved scene still loads.
    PickedZip("figure.zip",
              {{"figure/readme.txt", "read me again"}, {"figure/figure.pmx", std::string(pmx.begin(), pmx.end())}});
    Send(Msg<pb::BeginImportModel>(fmt::format(R"({{"path": "{}", "assetMark": "y"}})", archive.string())));
    EXPECT_EQ(Await<pb::ImportModelDone>().message(), pb::ImportModelDone::Succeed);
    EXPECT_TRUE(fs::is_regular_file(model)) << "the figure unpacked before is still there";
    // The path has to differ, because the folder of the first archive is still in use by the first
    // prop and by scenes saved with it.
    EXPECT_NE(SceneObject::FindAll<ArchiveProp>().back()->importPath, model);

    // An archive that cannot be unpacked says why.
    received.clear();
    Send(Msg<pb::BeginImportModel>(
        fmt::format(R"({{"path": "{}", "assetMark": "j"}})", Picked("junk.zip", "not an archive").string())));
    EXPECT_EQ(Await<pb::ImportModelDone>().message(), pb::ImportModelDone::WrongModel);
    EXPECT_THAT(Await<pb::CatchedError>().errmsg(), testing::MatchesRegex(".*junk.zip could not be unpacked: .+"));
    // Takes the errors of the junk archive out of the log, so the check for the archive without a
    // model sees its own.
    TakeErrors();

    const fs::path empty = PickedZip("notes.zip", {{"notes.txt", "no model"}});
    Send(Msg<pb::BeginImportModel>(fmt::format(R"({{"path": "{}", "assetMark": "n"}})", empty.string())));
    EXPECT_EQ(Await<pb::ImportModelDone>().message(), pb::ImportModelDone::WrongModel);
    EXPECT_THAT(TakeErrors(), testing::Contains(testing::HasSubstr("holds no model")));
    // One prop came back with the reopened scene, one was added by the same archive again and one
    // by the changed archive. The two refused archives added none.
    EXPECT_EQ(Props(), 3);
    // The model lies at the cache folder, then "figure" for the archive, then "figure/figure.pmx"
    // from inside it. Three steps up from the file therefore reach the cache folder, where "notes"
    // would have been made.
    EXPECT_FALSE(fs::exists(model.parent_path().parent_path().parent_path() / "notes"))
        << "a refused archive leaves nothing";
}

// Refusals must clean up after themselves, and the proof is in the folder name: leftovers would
// occupy "figure", and the good archive at the end would be put beside them under another name.
TEST_F(ModelImport, AZippedModelThatIsRefusedLeavesNothingUnpacked) {
    const Bytes pmx = WritePmx(HumanoidPmx());
    // Half of the file keeps a valid beginning, so the reader starts on it and then runs out of
    // data, unlike a file of the wrong format.
    const std::string whole(pmx.begin(), pmx.end()), cut = whole.substr(0, whole.size() / 2);
    // A bone with a rotation take and no mesh: it parses without trouble, yet gives nothing to
    // draw.
    const std::string motion =
        platform::test::FbxMotion({{"Hips", -1, 0, 100, 0}}, {{0, 'R', 2, {{0, 0}, {1, 90}}}}, "Wave", 1);
    const fs::path folder = KuvoLab::MMDModel::MMD_PATH() / "figure";
    // Every one of them is named like the last, which must still take the archive's own folder.
    const std::tuple<const char*, std::string, std::string> kRefused[] = {
        {"a figure that cannot be read", "figure/figure.pmx", cut},
        {"a file of motions alone", "figure/wave.fbx", motion},
    };
    for (const auto& [what, entry, content] : kRefused) {
        SCOPED_TRACE(what);
        const fs::path archive = PickedZip("figure.zip", {{"figure/readme.txt", "read me"}, {entry, content}});
        Send(Msg<pb::BeginImportModel>(fmt::format(R"({{"path": "{}", "assetMark": "r"}})", archive.string())));
        EXPECT_EQ(Await<pb::ImportModelDone>().message(), pb::ImportModelDone::WrongModel);
        TakeErrors();
        EXPECT_FALSE(fs::exists(folder)) << "nothing is left unpacked";
        // The list of figures is read as well as the disk, so a refused figure that lingered in
        // the list alone would be noticed too.
        EXPECT_THAT(KuvoLab::MMDModel::Instance().GetModelList(), testing::IsEmpty());
    }
    const fs::path archive = PickedZip("figure.zip", {{"figure/figure.pmx", whole}});
    Send(Msg<pb::BeginImportModel>(fmt::format(R"({{"path": "{}", "assetMark": "f"}})", archive.string())));
    EXPECT_EQ(Await<pb::ImportModelDone>().message(), pb::ImportModelDone::Succeed);
    // The archive's own folder is "figure", and "figure/figure.pmx" is the path inside the zip. A
    // name such as "figure_2" would mean that an earlier attempt had left something behind.
    EXPECT_EQ(fs::path(SceneObject::FindAll<ArchiveProp>().back()->importPath), folder / "figure/figure.pmx");
}

TEST_F(ModelImport, AnArchiveThatWouldFillTheDiskIsRefusedBeforeAnythingIsUnpacked) {
    // A figure and zeros enough to pass the bound of the ratio, packed a thousandfold.
    const Bytes pmx = WritePmx(HumanoidPmx());
    std::vector<std::pair<std::string, std::string>> entries = {{"bomb/bomb.pmx", std::string(pmx.begin(), pmx.end())}};
    // Each of the three entries is 24 MiB of zeros, 72 MiB together, which deflate packs into a
    // tiny fraction of that. The figure makes the archive otherwise acceptable, so the size is the
    // reason left to refuse it.
    for (const char* name : {"bomb/a.bin", "bomb/b.bin", "bomb/c.bin"})
        entries.emplace_back(name, std::string(24 << 20, '\0'));
    const fs::path bomb = PickedZip("bomb.zip", entries);
    // Frees the 72 MiB of zeros before the engine starts on the archive.
    entries.clear();

    Send(Msg<pb::BeginImportModel>(fmt::format(R"({{"path": "{}", "assetMark": "b"}})", bomb.string())));
    EXPECT_EQ(Await<pb::ImportModelDone>().message(), pb::ImportModelDone::WrongModel);
    EXPECT_THAT(TakeErrors(), testing::Contains(testing::HasSubstr("more than 100 times as many")));
    // The same archive goes by the store's route too, which unpacks into another folder and so has
    // to hold to the bound as well.
    Import(pb::FBX_Prop, bomb);
    AwaitOperations();
    EXPECT_THAT(TakeErrors(), testing::Contains(testing::HasSubstr("is not unpacked")));

    EXPECT_FALSE(fs::exists(KuvoLab::MMDModel::MMD_PATH() / "bomb"));
    EXPECT_FALSE(fs::exists(Store("FbxProp") / "bomb"));
    // Walks the whole data folder and not just the two expected places, so a part that was
    // unpacked and left in some other folder is found. The bound of 1 MiB lies far below one 24
    // MiB entry.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dataFolder.Path())) {
        EXPECT_FALSE(entry.is_regular_file() && entry.file_size() > (1 << 20)) << entry.path();
    }
    EXPECT_EQ(Props(), 0);
}

// `std::string` carries a NUL as an ordinary character, while file calls of the system stop at it,
// so a name checked as one file could be opened as another. Importing and deleting are both tried
// with such names.
TEST_F(ModelImport, APathWithANulImportsNothingAndDeletesNothing) {
    // Named "x" because the glTF document below refers to its buffer by that name and is read from
    // the same folder.
    Picked("x", platform::test::TriangleBuffer());
    Import(pb::GLB_Prop, Picked("car.glb", platform::test::Glb(platform::test::GltfTriangle("x"), "")));
    const fs::path stored = Store("GlbProp") / "car" / "car.glb";
    ASSERT_TRUE(fs::is_regular_file(stored));
    // Built by count, since a literal of one NUL would give an empty string when converted from a
    // C string.
    const std::string nul(1, '\0');

    // Cut short at the NUL, each would name another file than the one sent.
    pb::BeginImportModel begin;
    // As a string the path ends in ".zip", but cut at the NUL it is the existing "car.glb". It is
    // set on the message itself instead of being formatted into JSON text as elsewhere.
    begin.set_path((picked / "car.glb").string() + nul + ".zip");
    Send(begin);
    EXPECT_EQ(Await<pb::ImportModelDone>().message(), pb::ImportModelDone::WrongModel);
    Operate(pb::ImportAssetOperation::Import, pb::GLB_Prop, (picked / "car.glb").string() + nul + ".png");
    Operate(pb::ImportAssetOperation::Import, pb::GLB_Prop, "/etc/passwd" + nul + ".glb");
    // Cut at the NUL the name would be "..", which from the folder of GLB props leads to the
    // folder that holds the stores of the other kinds as well.
    Operate(pb::ImportAssetOperation::Delete, pb::GLB_Prop, ".." + nul + "car");
    AwaitOperations();
    EXPECT_THAT(TakeErrors(), testing::Each(testing::HasSubstr("NUL character")));

    // The earlier item serves as the witness: it has to survive the delete, and no item may have
    // been added beside it.
    EXPECT_TRUE(fs::is_regular_file(stored));
    EXPECT_THAT(Names(Store("GlbProp")), ElementsAre("car"));
    EXPECT_FALSE(fs::exists(Store("GlbProp") / "passwd"));
    EXPECT_EQ(Props(), 0);
}

// Two parts of the engine choose a figure from an unpacked folder: the loader and the list of
// figures. Both have to settle on the same file, or the list would offer another figure than the
// one that was loaded.
TEST_F(ModelImport, AZippedFigureIsTheOneThatTheListOfUnpackedFiguresShows) {
    const Bytes pmx = WritePmx(HumanoidPmx());
    const std::string figure(pmx.begin(), pmx.end());
    // Each case gives the archive's name, the files in it, the folder it should be unpacked to and
    // the figure that should be chosen. Their order matters: the second case is put into "pack_2"
    // because the first has already taken "pack".
    const std::tuple<const char*, std::vector<std::string>, const char*, const char*> kArchives[] = {
        // Named like the archive, though another comes first by name.
        {"pack.zip", {"a.pmx", "pack/pack.pmx"}, "pack", "pack/pack.pmx"},
        // Another archive of that name: a copy beside the first, of the same figure, though none is named like the
        // copy's folder.
        {"pack.zip", {"a.pmx", "pack/pack.pmx", "readme.txt"}, "pack_2", "pack/pack.pmx"},
        // Named like none: the first by name.
        {"duo.zip", {"c.pmx", "b/z.pmx"}, "duo", "b/z.pmx"},
    };
    for (const auto& [name, files, unpacked, chosen] : kArchives) {
        SCOPED_TRACE(unpacked);
        std::vector<std::pair<std::string, std::string>> entries;
        // Every entry gets the figure's bytes, whatever its name, so the choice can rest on the
        // names alone and a wrong one would still load.
        for (const std::string& file : files) entries.emplace_back(file, figure);
        const fs::path archive = PickedZip(name, entries);
        Send(Msg<pb::BeginImportModel>(fmt::format(R"({{"path": "{}", "assetMark": "p"}})", archive.string())));
        ASSERT_EQ(Await<pb::ImportModelDone>().message(), pb::ImportModelDone::Succeed);
        const fs::path folder = KuvoLab::MMDModel::MMD_PATH() / unpacked;
        const fs::path built = SceneObject::FindAll<ArchiveProp>().back()->importPath;
        EXPECT_EQ(built, folder / chosen);
        const std::vector<KuvoLab::MMDNode> listed = KuvoLab::MMDModel::Instance().GetModelList();
        // Entries are matched by their folder. One that has no folder counts as an empty string,
        // which cannot equal the absolute path searched for.
        const auto entry = std::ranges::find(listed, folder.string(),
                                             [](const KuvoLab::MMDNode& node) { return node.modelDir.value_or(""); });
        // Checked before the entry is used below, since the end of the list must not be
        // dereferenced.
        ASSERT_NE(entry, listed.end());
        EXPECT_EQ(fs::path(entry->modelPath), built);
    }
}

// A model can be read in full and still show nothing. It is refused with its own reason instead of
// being added as an invisible prop, and the same triangle switched on shows that the visibility
// alone made the difference.
TEST_F(ModelImport, AModelThatHidesAllItHoldsIsAWrongModel) {
    const fs::path hidden = Picked("hidden.fbx", platform::test::FbxTriangle(false));
    Send(Msg<pb::BeginImportModel>(fmt::format(R"({{"path": "{}", "assetMark": "h"}})", hidden.string())));
    EXPECT_EQ(Await<pb::ImportModelDone>().message(), pb::ImportModelDone::WrongModel);
    ASSERT_THAT(ReceivedMethods(), testing::Contains("CatchedError"));
    EXPECT_THAT(Await<pb::CatchedError>().errmsg(), testing::HasSubstr("hidden.fbx hides every mesh it holds"));
    TakeErrors();
    EXPECT_EQ(Props(), 0);

    // The same triangle shown is drawn.
    const fs::path shown = Picked("shown.fbx", platform::test::FbxTriangle(true));
    Send(Msg<pb::BeginImportModel>(fmt::format(R"({{"path": "{}", "assetMark": "s"}})", shown.string())));
    EXPECT_EQ(Await<pb::ImportModelDone>().message(), pb::ImportModelDone::Succeed);
    EXPECT_GT(DrawnHeight(), 0);
}

// Archives of other kinds than MMD go into the store and not into the cache of figures, so the
// test follows them through listing, deleting, repeated import and a clash of names.
TEST_F(ModelImport, BeginImportModelTakesAZippedModelOfAnyKindThatItTakesLoose) {
    using platform::test::GltfTriangle, platform::test::ObjTriangle, platform::test::TriangleBuffer;
    // Each case names the archive, the file that should be loaded from it and the entries. The
    // file that is not the model comes first in each archive, so being first in the archive cannot
    // be what selects the model.
    const std::tuple<const char*, const char*, std::vector<std::pair<std::string, std::string>>> kArchives[] = {
        {"robot.zip", "body.obj", {{"robot/notes.txt", "read me"}, {"robot/body.obj", ObjTriangle()}}},
        // The buffer lies beside the document, where it says.
        {"shape.zip",
         "shape.gltf",
         {{"shape/tri.bin", TriangleBuffer()}, {"shape/shape.gltf", GltfTriangle("tri.bin")}}},
    };
    for (const auto& [name, file, entries] : kArchives) {
        SCOPED_TRACE(name);
        const fs::path archive = PickedZip(name, entries);
        Send(Msg<pb::BeginImportModel>(fmt::format(R"({{"path": "{}", "assetMark": "m"}})", archive.string())));
        EXPECT_EQ(Await<pb::ImportModelDone>().message(), pb::ImportModelDone::Succeed);
        // The triangle is one unit high, so its height also shows that no scale was applied on the
        // way.
        EXPECT_NEAR(DrawnHeight(), 1, 1e-4f) << "the triangle is drawn";
        const fs::path model = SceneObject::FindAll<ArchiveProp>().back()->importPath;
        EXPECT_EQ(model.filename(), file);
        EXPECT_TRUE(fs::is_regular_file(model)) << "the model stays unpacked, for the scene to load it again";
    }
    SaveAndReopenScene();
    EXPECT_EQ(Props(), 2);

    // They are kept as items of the store, where they can be deleted, and nothing is left in the cache of figures.
    ModelImportCom& store = *World::Com<ModelImportCom>();
    // The item is called "body" after its model file although the archive is "robot.zip".
    EXPECT_THAT(store.GetLocalAssetNames(pb::OBJ_Prop), ElementsAre("body"));
    EXPECT_THAT(store.GetLocalAssetNames(pb::GLTF_Prop), ElementsAre("shape"));
    // Either state passes: the cache folder was not made, or it is empty. Its existence is asked
    // first because `is_empty` throws on a path that does not exist.
    EXPECT_FALSE(fs::exists(KuvoLab::MMDModel::MMD_PATH()) && !fs::is_empty(KuvoLab::MMDModel::MMD_PATH()));
    // Once no scene reads them.
    OpenScene();
    // This works only after the new scene has replaced the one that holds the props, since an item
    // that the scene reads is not deleted.
    Operate(pb::ImportAssetOperation::Delete, pb::OBJ_Prop, "body");
    Operate(pb::ImportAssetOperation::Delete, pb::GLTF_Prop, "shape");
    AwaitOperations();
    EXPECT_FALSE(fs::exists(Store("ObjProp") / "body"));
    EXPECT_FALSE(fs::exists(Store("GltfProp") / "shape"));

    // Imported again, the archive loads the item that it made; another archive of the same model keeps the first,
    // which the saved scene loads, and takes the next name.
    const fs::path again = PickedZip("robot.zip", std::get<2>(kArchives[0]));
    // The item was deleted above, so "m" creates it anew and "n" has to find it and reuse it. Both
    // end at the same path.
    for (const char* mark : {"m", "n"}) {
        Send(Msg<pb::BeginImportModel>(fmt::format(R"({{"path": "{}", "assetMark": "{}"}})", again.string(), mark)));
        EXPECT_EQ(Await<pb::ImportModelDone>().message(), pb::ImportModelDone::Succeed);
        EXPECT_EQ(fs::path(SceneObject::FindAll<ArchiveProp>().back()->importPath),
                  Store("ObjProp") / "body" / "robot" / "body.obj");
    }
    // The model is the same as before; the changed note is enough to make this a different
    // archive, which may not replace the first.
    PickedZip("robot.zip", {{"robot/notes.txt", "read me again"}, {"robot/body.obj", ObjTriangle()}});
    Send(Msg<pb::BeginImportModel>(fmt::format(R"({{"path": "{}", "assetMark": "o"}})", again.string())));
    EXPECT_EQ(Await<pb::ImportModelDone>().message(), pb::ImportModelDone::Succeed);
    // The folder and the main file both take the new name, "body_2", while the folder "robot" from
    // inside the archive stays as it was. An item is recognised by a main file that bears its
    // name.
    EXPECT_EQ(fs::path(SceneObject::FindAll<ArchiveProp>().back()->importPath),
              Store("ObjProp") / "body_2" / "robot" / "body_2.obj");
    EXPECT_THAT(store.GetLocalAssetNames(pb::OBJ_Prop), testing::UnorderedElementsAre("body", "body_2"));

    // Of several models, the one named like the archive is loaded, wherever the others sort.
    const fs::path pack = PickedZip("pack.zip", {{"extra/aside.obj", ObjTriangle()}, {"pack.obj", ObjTriangle()}});
    Send(Msg<pb::BeginImportModel>(fmt::format(R"({{"path": "{}", "assetMark": "p"}})", pack.string())));
    EXPECT_EQ(Await<pb::ImportModelDone>().message(), pb::ImportModelDone::Succeed);
    // "extra/aside.obj" would come first by name, so the result shows that the archive's name is
    // compared before the order is used.
    EXPECT_EQ(fs::path(SceneObject::FindAll<ArchiveProp>().back()->importPath).filename(), "pack.obj");
}

// Each format is loaded twice under one file name, cut in half and then whole. The second load
// runs in the same session, so it would be refused or hang if the failed one had not released its
// state.
TEST_F(ModelImport, AnMmdModelThatCannotBeReadEndsItsLoadAndTheNextOneRuns) {
    const PmxModel figure = HumanoidPmx();
    for (const auto& [name, whole] : {std::pair{"figure.pmx", WritePmx(figure)}, {"figure.pmd", WritePmd(figure)}}) {
        SCOPED_TRACE(name);
        // Half of the bytes leave the header readable and end the data in the middle, which brings
        // out the reader's complaint about the file's end.
        const Bytes cut(whole.begin(), whole.begin() + std::ssize(whole) / 2);
        // Writes the content under the same name each time, replacing the cut file with the whole
        // one, and hands back how the load ended.
        const auto load = [&](const Bytes& content) {
            const fs::path file = Picked(name, content);
            Send(Msg<pb::BeginImportModel>(fmt::format(R"({{"path": "{}", "assetMark": "m"}})", file.string())));
            return Await<pb::ImportModelDone>().message();
        };
        // Clears the messages of the previous format, so the cause awaited below comes from this
        // one.
        received.clear();
        EXPECT_EQ(load(cut), pb::ImportModelDone::WrongModel);
        EXPECT_THAT(TakeErrors(), testing::Contains(testing::HasSubstr("An error occurred while loading your Model")));
        // The host hears the reader's own cause, not only that the model was not built.
        EXPECT_THAT(Await<pb::CatchedError>().errmsg(), testing::HasSubstr("The file ends"));
        EXPECT_FALSE(Ask<pb::ImportModelState>().isimporting());
        EXPECT_EQ(load(whole), pb::ImportModelDone::Succeed);
    }
    // One whole figure of each format; the two cut ones added nothing.
    EXPECT_EQ(Props(), 2);
}

TEST_F(ModelImport, ALoadWhoseCallerFailsStillEndsAndTheNextOneRuns) {
    const fs::path obj = Picked("tri.obj", platform::test::ObjTriangle());
    // Called on the component directly, since a host message has no callback to pass. The callback
    // receives the prop once it is built, so throwing there fails the caller's step and not the
    // load.
    World::Com<ModelImportCom>()->LoadModelInside(obj.string(),
                                                  [](ArchiveProp&) { throw std::runtime_error("the caller fails"); });
    // The model was built before the callback threw, so the load counts as a success and the
    // exception ends up in the log.
    EXPECT_EQ(Await<pb::ImportModelDone>().message(), pb::ImportModelDone::Succeed);
    EXPECT_THAT(TakeErrors(), testing::Contains(testing::HasSubstr("the caller fails")));
    Send(Msg<pb::BeginImportModel>(fmt::format(R"({{"path": "{}", "assetMark": "b"}})", obj.string())));
    EXPECT_EQ(Await<pb::ImportModelDone>().message(), pb::ImportModelDone::Succeed);
    // The prop whose callback threw stays in the scene beside the second one.
    EXPECT_EQ(Props(), 2);
}

// The store names the item after the model file, keeps the folders of the archive inside the item
// and leaves out an entry that climbs out of it. Attempts to replace or delete the item by
// unusable input follow, then a load to show that it is still whole.
TEST_F(ModelImport, AZippedModelTakesTheNameOfItsFileAndLoadsAsAProp) {
    // The entry "../evil" would land one level above the folder that the archive is unpacked to.
    // The rest of the archive is still imported.
    const fs::path archive =
        PickedZip("robot.zip", {{"model/body.obj", platform::test::ObjTriangle()}, {"../evil", "x"}});
    Import(pb::OBJ_Prop, archive);
    EXPECT_TRUE(fs::is_regular_file(Store("ObjProp") / "body" / "model" / "body.obj"));
    EXPECT_FALSE(fs::exists(Store("ObjProp") / "robot"));
    // Wherever the climbing entry could land, in the staging folder, the store or above them, it is nowhere.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dataFolder.Path())) {
        EXPECT_FALSE(entry.path().filename().string().starts_with("evil")) << entry.path();
    }
    // And the host hears that it was left out.
    EXPECT_THAT(Await<pb::CatchedError>().errmsg(), testing::HasSubstr("\"../evil\": it leads out of the folder"));

    // Neither a broken archive of the same name nor a delete without a name removes it.
    platform::test::Write(picked / "body.zip", "not an archive");
    // The archive's name points at the item "body", so a store that cleared the place before
    // reading the archive would lose the earlier item here.
    Import(pb::OBJ_Prop, picked / "body.zip");
    // Joined to the store folder, an empty name gives the store folder itself and ".." gives its
    // parent, so either would take in far more than one item.
    Operate(pb::ImportAssetOperation::Delete, pb::OBJ_Prop, "");
    Operate(pb::ImportAssetOperation::Delete, pb::OBJ_Prop, "..");
    EXPECT_TRUE(fs::is_regular_file(Store("ObjProp") / "body" / "model" / "body.obj"));
    TakeErrors();

    const int before = Props();
    // Unlike an import, a load adds its prop some frames later, so the count is read only after
    // the engine has reported the addition.
    Load(pb::OBJ_Prop, "body");
    AwaitAdded();
    EXPECT_EQ(Props(), before + 1);
    const Ref<ArchiveProp> prop = SceneObject::FindAll<ArchiveProp>().at(0);
    EXPECT_TRUE(prop->isImported);
    EXPECT_EQ(fs::path(prop->importPath).filename(), "body.obj");

    // Of several models, the one named like the archive is its item, wherever the others sort.
    Import(pb::OBJ_Prop, PickedZip("pack.zip", {{"extra/aside.obj", platform::test::ObjTriangle()},
                                                {"pack.obj", platform::test::ObjTriangle()}}));
    // The main file lies at the top of this archive, so it lies at the top of the item as well,
    // without a folder between.
    EXPECT_TRUE(fs::is_regular_file(Store("ObjProp") / "pack" / "pack.obj"));
    EXPECT_FALSE(fs::exists(Store("ObjProp") / "aside"));
}

// Here the item and its main file take the archive's name: "sub/a.gltf" from "pack.zip" becomes
// "sub/pack.gltf". The buffer has to keep its name and its place beside the document, because the
// document refers to it as "a.bin".
TEST_F(ModelImport, AZippedGltfIsRenamedWhereItLiesAndKeepsItsBuffer) {
    const fs::path archive = PickedZip("pack.zip", {{"sub/a.gltf", platform::test::GltfTriangle("a.bin")},
                                                    {"sub/a.bin", platform::test::TriangleBuffer()}});
    Import(pb::GLTF_Prop, archive);
    EXPECT_TRUE(fs::is_regular_file(Store("GltfProp") / "pack" / "sub" / "pack.gltf"));
    Load(pb::GLTF_Prop, "pack");
    AwaitAdded();
    const auto renderers = SceneObject::FindAll<MeshRenderer>();
    // The scene may draw other meshes too, so the one from the file is found by its object's name.
    // The mesh is tested first, as a renderer may be without one.
    const auto imported = std::ranges::find_if(
        renderers, [](const Ref<MeshRenderer>& r) { return r->mesh && r->GetObject().name == "tri"; });
    ASSERT_NE(imported, renderers.end());
    // The triangle's corners are in the separate buffer, so a count of 1 shows that the renamed
    // document still reached it.
    EXPECT_EQ((*imported)->mesh->TriangleCount(), 1);
}

// The stem keeps its capitals and the extension is written in the store's own spelling:
// "Robot.OBJ" is kept as "Robot/Robot.obj". Looking an item up by name relies on that spelling
// where the file system tells capitals apart.
TEST_F(ModelImport, ASingleFileIsStoredUnderItsNameWithTheStoredExtension) {
    Import(pb::OBJ_Prop, Picked("Robot.OBJ", platform::test::ObjTriangle()));
    EXPECT_TRUE(fs::is_regular_file(Store("ObjProp") / "Robot" / "Robot.obj"));
    const int before = Props();
    Load(pb::OBJ_Prop, "Robot");
    AwaitAdded();
    // The host's outliner hears of the prop as of any other added object.
    const auto tree = Unpack<pb::SceneSnapshot>(Await(pb::Command::SceneSnapshot).details());
    // Searches the printed form of the whole tree, so the name is found at whatever depth the prop
    // was placed.
    EXPECT_NE(tree.DebugString().find("Robot"), std::string::npos) << tree.DebugString();
    EXPECT_EQ(Props(), before + 1);
}

// The item's name is taken from the picked file and becomes a folder and a file in the store, so
// it is held to stricter rules than the file system of this machine applies. Every refusal has to
// state its own reason.
TEST_F(ModelImport, ANameThatCannotNameAnItemIsRefusedWithTheReason) {
    const struct {
        std::string name;
        const char* reason;
    } kNames[] = {
        // Legal for its own file, but not once its item's files add their extensions.
        {std::string(251, 'n'), "may hold 240 at most"},
        {" ", "starts or ends with a space"},
        {" robot", "starts or ends with a space"},
        {"CON", "keep it for a device"},
        {"com1.old", "keep it for a device"},
        {"robot\u202Ejbo", "turns the direction of the text"},
        {"robot\x01", "a control character"},
    };
    for (const auto& [name, reason] : kNames) {
        SCOPED_TRACE(name);
        // With the extension, the longest name comes to 251 + 4 = 255 bytes, which common Linux
        // file systems still accept. The picked file can therefore be written, and the refusal
        // comes from the import and not from the disk.
        Import(pb::OBJ_Prop, Picked(name + ".obj", platform::test::ObjTriangle()));
        AwaitOperations();
        EXPECT_THAT(TakeErrors(), testing::Contains(testing::HasSubstr(reason)));
    }
    // The store folder may be absent or empty, but no half-made item may remain. The existence
    // check comes first because `is_empty` throws on an absent path.
    EXPECT_FALSE(fs::exists(Store("ObjProp")) && !fs::is_empty(Store("ObjProp")));

    // Names as long as they may be, or merely like a device's, are kept.
    for (const std::string& name : {std::string(240, 'n'), std::string("console")}) {
        // 240 characters sit exactly on the bound and so are accepted. "console" begins like a
        // device's name but is not one, which shows that the whole name is compared.
        Import(pb::OBJ_Prop, Picked(name + ".obj", platform::test::ObjTriangle()));
        AwaitOperations();
        EXPECT_TRUE(fs::is_regular_file(Store("ObjProp") / name / (name + ".obj"))) << name;
    }
}

// A loose model brings along its material library and the pictures named there, each at its
// relative place. A picture that is absent does not stop the import; the host is told of it in a
// message.
TEST_F(ModelImport, AModelImportedAloneBringsTheFilesItNamesIntoTheStoreAndSaysWhichItCouldNot) {
    const fs::path model = picked / "spider";
    // A 1 by 1 TGA picture, as many models in the wild carry them.
    const std::string tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 50, 100, (char)200};
    // The file is called "Skin.tga" and the library asks for "skin.TGA". The import has to find it
    // regardless of case, although the file system here keeps the two apart.
    platform::test::Write(WithFolderCreated(model / "tex" / "Skin.tga"), tga);
    // Two materials are needed: one picture exists in a subfolder and one does not exist, so a
    // single import shows both the copying and the report.
    platform::test::Write(model / "spider.mtl", "newmtl skin\nmap_Kd tex/skin.TGA\nnewmtl eyes\nmap_Kd eyes.jpg\n");
    // A neighbour that nothing refers to, to show that the import copies the files that the model
    // names and not the whole folder.
    platform::test::Write(model / "notes.txt", "not named by the model");
    platform::test::Write(model / "spider.obj",
                          "mtllib spider.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl skin\nf 1 2 3\n"
                          "usemtl eyes\nf 1 3 2\n");
    received.clear();
    Import(pb::OBJ_Prop, model / "spider.obj");
    AwaitOperations();
    const fs::path item = Store("ObjProp") / "spider";
    // The library and the folder of the picture came along, and "notes.txt" did not.
    EXPECT_THAT(Names(item), ElementsAre("spider.mtl", "spider.obj", "tex"));
    EXPECT_THAT(Names(item / "tex"), ElementsAre("Skin.tga"));
    // That message marks an item that was refused; this one is kept, so the missing picture is
    // told by `CatchedError` alone.
    EXPECT_THAT(ReceivedMethods(), testing::Not(testing::Contains("LoadAssetError")));
    const auto told = Await<pb::CatchedError>();
    EXPECT_EQ(told.errcode(), ModelImportCom::kKeptWithoutFilesError);
    EXPECT_THAT(told.errmsg(), testing::HasSubstr("spider.obj was imported without the picture \"eyes.jpg\""));
    TakeErrors();

    // What the store keeps stands alone: the picked folder is gone when the item is loaded.
    fs::remove_all(model);
    Load(pb::OBJ_Prop, "spider");
    AwaitAdded();
    const Ref<ArchiveProp> prop = SceneObject::FindAll<ArchiveProp>().back();
    const std::vector<Ref<Renderer>> renderers = prop->GetObject().GetComponentsInChildren<Renderer>();
    // Guards the access to the first renderer in the next step.
    ASSERT_FALSE(renderers.empty());
    const Shared<Texture> skin = renderers[0]->materials.at(0)->MainTexture();
    ASSERT_TRUE(skin) << "the store's copy of the picture is drawn";
    EXPECT_EQ(std::static_pointer_cast<Texture2D>(skin)->Pixels().At(0, 0), Color32(200, 100, 50, 255));
}

// The direct route has to report missing pictures for each reader, in the log's wording for the
// host and in a person's words on the screen. The model itself still counts as loaded.
TEST_F(ModelImport, BeginImportModelTellsTheHostWhichPicturesItsModelLacks) {
    // An OBJ whose material library names a picture beside it and one that is not there; an MMD figure of each
    // format likewise.
    const std::string tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 50, 100, (char)200};
    platform::test::Write(WithFolderCreated(picked / "spider" / "skin.tga"), tga);
    platform::test::Write(picked / "spider" / "spider.mtl",
                          "newmtl skin\nmap_Kd skin.tga\nnewmtl eyes\nmap_Kd eyes.jpg\n");
    platform::test::Write(picked / "spider" / "spider.obj",
                          "mtllib spider.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl skin\nf 1 2 3\n"
                          "usemtl eyes\nf 1 3 2\n");
    PmxModel figure = HumanoidPmx();
    // The second name uses the backslash of Windows paths. The message gives it as
    // "face/gone.png", so separators are unified before the file is looked for.
    figure.textures = {"skin.tga", "face\\gone.png"};
    figure.materials.at(0).texture = 0;
    // Gives the absent picture a material that uses it, index 1 in the list above. The first
    // material uses the picture that exists.
    figure.materials.push_back({.name = "face", .texture = 1});
    Picked("skin.tga", tga);
    PmxModel brokenPicture = HumanoidPmx();
    brokenPicture.textures = {"skin.tga", "broken.png"};
    brokenPicture.materials.at(0).texture = 1;
    // This file exists under the right name but its content is no picture, so looking for the file
    // alone would miss the trouble. The message adds the cause to tell the two cases apart.
    Picked("broken.png", "\x89PNG and then nothing that a picture holds");
    // Each case holds the file, the words expected in the host's message and the full sentence
    // expected on the screen.
    const struct {
        fs::path file;
        const char* said;
        const char* inWords;
    } kCases[] = {
        {picked / "spider" / "spider.obj", "spider.obj was imported without the picture \"eyes.jpg\"",
         "“spider.obj”已导入，但缺少图片“eyes.jpg”（不在模型旁边）"},
        {Picked("figure.pmx", WritePmx(figure)), "figure.pmx was imported without the picture \"face/gone.png\"",
         "“figure.pmx”已导入，但缺少图片“face/gone.png”（不在模型旁边）"},
        {Picked("figure.pmd", WritePmd(figure)), "figure.pmd was imported without the picture \"face/gone.png\"",
         "“figure.pmd”已导入，但缺少图片“face/gone.png”（不在模型旁边）"},
        // There, but no picture: the material would be as plain as with none.
        {Picked("broken.pmx", WritePmx(brokenPicture)),
         "broken.pmx was imported without the picture \"broken.png\": it does not decode",
         "“broken.pmx”已导入，但缺少图片“broken.png”（无法读取）"},
    };
    std::vector<std::string> tips;
    EventManager::AddEventListener(UIEvent::SHOW_TIPS, [&tips](const std::string& text) { tips.push_back(text); });
    for (const auto& [file, said, inWords] : kCases) {
        SCOPED_TRACE(file.filename().string());
        Send(Msg<pb::BeginImportModel>(fmt::format(R"({{"path": "{}", "assetMark": "m"}})", file.string())));
        // Looks for the end by counting and not by `Await`, which would take the message out of
        // the list. The order check below needs both messages still in place.
        RunUntil([&] { return std::ranges::count(ReceivedMethods(), "ImportModelDone") > 0; }, "the load's end");
        // The model comes, and the host hears what it lacks before it hears that the load succeeded.
        const std::vector<std::string> methods = ReceivedMethods();
        const auto told = std::ranges::find(methods, "CatchedError");
        ASSERT_NE(told, methods.end());
        // Compares positions in the list of received messages, in the order they came. The cause
        // has to arrive first, since a host may stop listening for this load once it hears of its
        // end.
        EXPECT_LT(told, std::ranges::find(methods, "ImportModelDone"));
        const auto why = Await<pb::CatchedError>();
        EXPECT_EQ(why.errcode(), ModelImportCom::kKeptWithoutFilesError);
        EXPECT_THAT(why.errmsg(), testing::HasSubstr(said));
        // "skin.tga" lies beside the models, so a message that named it would report a picture
        // that was found.
        EXPECT_THAT(why.errmsg(), testing::Not(testing::HasSubstr("skin.tga")));
        EXPECT_EQ(Await<pb::ImportModelDone>().message(), pb::ImportModelDone::Succeed);
        EXPECT_THAT(tips, testing::Contains(inWords)) << "the screen says it in words";
    }
    // All four models came in, each without its picture.
    EXPECT_EQ(Props(), 4);

    // A model with all its pictures says nothing of the kind.
    Send(Msg<pb::BeginImportModel>(fmt::format(R"({{"path": "{}", "assetMark": "w"}})",
                                               Picked("whole.obj", platform::test::ObjTriangle()).string())));
    EXPECT_EQ(Await<pb::ImportModelDone>().message(), pb::ImportModelDone::Succeed);
    // Also shows that the earlier loads left no list of missing pictures behind that this one
    // would report again.
    EXPECT_THAT(ReceivedMethods(), testing::Not(testing::Contains("CatchedError")));
    TakeErrors();
}

TEST_F(ModelImport, AZippedFigureWhoseNamesAreInALegacyEncodingComesWithItsPictures) {
    // Packers of either country leave such names unmarked; the figure names its picture in Unicode.
    const std::string tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 50, 100, (char)200};
    const struct {
        const char* archive;
        const char* word;
        platform::TextEncoding encoding;
    } kArchives[] = {
        {"miku.zip", "初音", platform::TextEncoding::CodePage932},
        {"mo.zip", "模型", platform::TextEncoding::Gb18030},
    };
    for (const auto& [name, word, encoding] : kArchives) {
        SCOPED_TRACE(name);
        // For the first case this gives the stem "miku" and the picture "初音01.tga". The figure
        // inside stores the picture's name in Unicode, so the two match only if the entry's name
        // is decoded correctly.
        const std::string stem = fs::path(name).stem().string(), picture = std::string(word) + "01.tga";
        PmxModel figure = HumanoidPmx();
        figure.textures = {picture};
        figure.materials.at(0).texture = 0;
        const Bytes pmx = WritePmx(figure);
        // Written under a plain name of as many bytes, then given the legacy one, which no flag marks as UTF-8.
        const Bytes legacy = platform::EncodeText(word, encoding);
        // The placeholder needs exactly as many bytes as the legacy word, because a zip records
        // the lengths of names and the offsets of entries. Two characters take two bytes each in
        // both encodings, so "QQQQ" is replaced by four bytes and the recorded numbers still hold.
        const std::string placeholder(legacy.size(), 'Q');
        platform::ZipWriter writer;
        writer.AddFile(stem + "/" + stem + ".pmx", std::string_view(AsText(pmx)));
        writer.AddFile(stem + "/" + placeholder + "01.tga", std::string_view(tga));
        const Bytes plain = writer.Finish();
        // A zip holds each entry's name twice, at the entry and in the directory at the end, so
        // every occurrence is replaced. "01.tga" is part of the search text, which keeps the
        // replacement to this name.
        const fs::path archive =
            Picked(name, ReplaceAll(AsText(plain), placeholder + "01.tga", std::string(AsText(legacy)) + "01.tga"));

        received.clear();
        Send(Msg<pb::BeginImportModel>(fmt::format(R"({{"path": "{}", "assetMark": "j"}})", archive.string())));
        EXPECT_EQ(Await<pb::ImportModelDone>().message(), pb::ImportModelDone::Succeed);
        EXPECT_THAT(ReceivedMethods(), testing::Not(testing::Contains("CatchedError"))) << "a picture was missing";
        // The path holds the stem twice, for the archive's folder and for the folder inside the
        // archive, and the picture lies there under its Unicode name.
        EXPECT_TRUE(fs::is_regular_file(KuvoLab::MMDModel::MMD_PATH() / stem / stem / picture));
    }
}

// Two entries cannot be written to disk for different reasons, one for its own name and one for
// its whole path. The figure beside them is still loaded, and the message gives the reason for
// each.
TEST_F(ModelImport, AnArchiveEntryWhoseNameIsTooLongForTheDiskIsLeftOutAndSaidSo) {
    const Bytes pmx = WritePmx(HumanoidPmx());
    // Each step adds a folder of 199 letters and a slash, so 30 steps reach 6000 bytes. The single
    // names are short enough; the path as a whole passes the 4096 bytes that Linux allows.
    std::string deep;
    while (deep.size() < 6000) deep += std::string(199, 'd') + "/";
    // The second entry's name has 300 letters and ".txt", which makes the 304 bytes that the
    // message below speaks of.
    const fs::path archive = PickedZip("long.zip", {{"long/long.pmx", std::string(AsText(pmx))},
                                                    {"long/" + std::string(300, 'n') + ".txt", "a note"},
                                                    {"long/" + deep + "deep.txt", "a note"}});
    received.clear();
    Send(Msg<pb::BeginImportModel>(fmt::format(R"({{"path": "{}", "assetMark": "l"}})", archive.string())));
    EXPECT_EQ(Await<pb::ImportModelDone>().message(), pb::ImportModelDone::Succeed);
    const auto told = Await<pb::CatchedError>();
    EXPECT_EQ(told.errcode(), ModelImportCom::kKeptWithoutFilesError);
    EXPECT_THAT(told.errmsg(), testing::HasSubstr("its name of 304 bytes is longer than a file's name may be"));
    EXPECT_THAT(told.errmsg(), testing::MatchesRegex(".*its path of [0-9]+ bytes is longer than the disk allows.*"));
    EXPECT_TRUE(fs::is_regular_file(KuvoLab::MMDModel::MMD_PATH() / "long" / "long" / "long.pmx"));
}

// The store reads a model through when it is imported, so one that could not be shown is refused
// then and not when it is loaded. Items that are already in the store skip that step, so the load
// has to check again.
TEST_F(ModelImport, AModelThatCannotBeDrawnIsRefusedAtItsImportWithTheReason) {
    const std::string glb = platform::test::Glb(platform::test::GltfTriangle("tri.bin"), "");
    Picked("tri.bin", platform::test::TriangleBuffer());
    const std::string motion =
        platform::test::FbxMotion({{"Hips", -1, 0, 100, 0}}, {{0, 'R', 2, {{0, 0}, {1, 90}}}}, "Wave", 1);
    // One bit flipped in a name: the reader's reason quotes a byte that is no UTF-8, which no host could read.
    std::string flipped = platform::test::VrmHumanoid();
    // Flipping the top bit turns the "h", 0x68, into 0xE8, which begins a longer UTF-8 sequence
    // that the following letter does not continue. The message has to reach the host all the same,
    // although strings in protobuf messages must be valid UTF-8.
    flipped[flipped.find("\"hips\"") + 1] ^= '\x80';
    const struct {
        pb::ImportAssetType kind;
        std::string file, content, reason;
    } kRefused[] = {
        {pb::GLB_Prop, "cut.glb", glb.substr(0, glb.size() / 2), "cut.glb could not be read: "},
        {pb::FBX_Prop, "dance.fbx", motion, "dance.fbx holds no mesh to draw"},
        {pb::Vriod_Actor, "junk.vrm", "glTF junk", "junk.vrm could not be read: "},
        {pb::Vriod_Actor, "flipped.vrm", flipped, "flipped.vrm could not be read: "},
    };
    std::vector<std::string> tips;
    EventManager::AddEventListener(UIEvent::SHOW_TIPS, [&tips](const std::string& text) { tips.push_back(text); });
    for (const auto& [kind, file, content, reason] : kRefused) {
        SCOPED_TRACE(file);
        received.clear();
        tips.clear();
        Import(kind, Picked(file, content));
        AwaitOperations();
        const auto told = Await<pb::CatchedError>();
        EXPECT_EQ(told.errcode(), ModelImportCom::kRefusedError);
        EXPECT_THAT(told.errmsg(), testing::HasSubstr(reason));
        // The reason is written after the colon, so a message that ends there would name the file
        // without saying why.
        EXPECT_FALSE(told.errmsg().ends_with(": ")) << told.errmsg();
        // The screen names the file and says the cause and what to do in a person's words.
        EXPECT_THAT(tips, testing::Contains(testing::StartsWith(fmt::format("“{}”无法读取：", file))));
        if (file == "dance.fbx") {
            EXPECT_THAT(tips, testing::Contains(testing::HasSubstr("文件里只有动作")));
        }
        EXPECT_THAT(ReceivedMethods(), testing::Contains("LoadAssetError"));
        const std::string item = fs::path(file).stem();
        // The list is asked and not only the disk, since the list is what the host offers for
        // loading.
        EXPECT_THAT(World::Com<ModelImportCom>()->GetLocalAssetNames(kind), testing::IsEmpty()) << item;
        TakeErrors();
    }

    // Files that are in the store already, as earlier versions kept them, are refused when loaded.
    const std::pair<std::string, std::string> kStored[] = {
        {"dance", motion},
        {"hidden", platform::test::FbxTriangle(false)},
    };
    for (const auto& [item, content] : kStored) {
        SCOPED_TRACE(item);
        // Writes into the store directly, past the import and its checks. The folder and the file
        // have to share the item's name, or the load would not find it.
        platform::test::Write(WithFolderCreated(Store("FbxProp") / item / (item + ".fbx")), content);
        received.clear();
        Load(pb::FBX_Prop, item);
        AwaitOperations();
        RunUntil([&] { return std::ranges::count(ReceivedMethods(), "LoadAssetError") > 0; }, "the refusal");
        EXPECT_THAT(
            Await<pb::CatchedError>().errmsg(),
            testing::HasSubstr(item + ".fbx " + (item == "dance" ? "holds no mesh to draw" : "hides every mesh")));
        TakeErrors();
        EXPECT_EQ(Props(), 0);
    }
}

// A zip is read through at its import as the file it holds would be alone, whatever kind the item is.
TEST_F(ModelImport, AZippedModelThatCannotBeDrawnIsRefusedAtItsImportAndOneThatLacksAPictureIsKeptAndSaysSo) {
    using platform::test::GltfTriangle, platform::test::TriangleBuffer;
    // The document stays well-formed; what changes is that it demands a compression extension. The
    // refusal should name that and not report damage.
    std::string draco = GltfTriangle("tri.bin");
    // The last closing brace ends the root object, so text inserted before it becomes two more
    // members of the root.
    draco.insert(
        draco.rfind('}'),
        R"(, "extensionsUsed": ["KHR_draco_mesh_compression"], "extensionsRequired": ["KHR_draco_mesh_compression"])");
    const std::string gltf = GltfTriangle("tri.bin");
    const Bytes figure = WritePmx(HumanoidPmx());
    const struct {
        pb::ImportAssetType kind;
        std::string archive, file, content, reason;
    } kRefused[] = {
        {pb::GLTF_Prop, "cut.zip", "cut.gltf", gltf.substr(0, gltf.size() / 2), "cut.gltf could not be read: "},
        {pb::GLTF_Prop, "packed.zip", "packed.gltf", draco, "Draco"},
        {pb::FBX_Prop, "dance.zip", "dance.fbx",
         platform::test::FbxMotion({{"Hips", -1, 0, 100, 0}}, {{0, 'R', 2, {{0, 0}, {1, 90}}}}, "Wave", 1),
         "dance.zip/model/dance.fbx holds no mesh to draw"},
        {pb::FBX_Prop, "hidden.zip", "hidden.fbx", platform::test::FbxTriangle(false),
         "hidden.zip/model/hidden.fbx hides every mesh it holds"},
        {pb::MMD_Actor, "girl.zip", "girl.pmx", std::string(figure.begin(), figure.begin() + figure.size() / 2),
         "girl.zip/model/girl.pmx cannot be read: "},
    };
    for (const auto& [kind, archive, file, content, reason] : kRefused) {
        SCOPED_TRACE(file);
        received.clear();
        // The buffer goes into every archive, though only the glTF documents name it. Without it
        // they would be refused for the missing buffer and not for the reason under test.
        Import(kind, PickedZip(archive, {{"model/tri.bin", TriangleBuffer()}, {"model/" + file, content}}));
        AwaitOperations();
        const auto told = Await<pb::CatchedError>();
        EXPECT_EQ(told.errcode(), ModelImportCom::kRefusedError);
        // For files from an archive the reason gives the path through the zip, such as
        // "dance.zip/model/dance.fbx", so the user can tell which of several files is meant.
        EXPECT_THAT(told.errmsg(), testing::HasSubstr(reason));
        EXPECT_THAT(ReceivedMethods(), testing::Contains("LoadAssetError"));
        EXPECT_THAT(World::Com<ModelImportCom>()->GetLocalAssetNames(kind), testing::IsEmpty());
        TakeErrors();
    }

    // A hidden triangle is refused alone as well; the same one shown comes in.
    received.clear();
    Import(pb::FBX_Prop, Picked("hidden.fbx", platform::test::FbxTriangle(false)));
    AwaitOperations();
    EXPECT_THAT(Await<pb::CatchedError>().errmsg(), testing::HasSubstr("hidden.fbx hides every mesh it holds"));
    TakeErrors();
    Import(pb::FBX_Prop, Picked("shown.fbx", platform::test::FbxTriangle(true)));
    AwaitOperations();
    // The list holds "shown" alone, so the hidden model that was refused just before left no item.
    EXPECT_THAT(World::Com<ModelImportCom>()->GetLocalAssetNames(pb::FBX_Prop), ElementsAre("shown"));

    // A zipped model that names a picture it lacks is kept, and the host hears which.
    received.clear();
    Import(pb::OBJ_Prop, PickedZip("crate.zip", {{"crate/crate.mtl", "newmtl wood\nmap_Kd wood.png\n"},
                                                 {"crate/crate.obj",
                                                  "mtllib crate.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\n"
                                                  "usemtl wood\nf 1 2 3\n"}}));
    AwaitOperations();
    const auto told = Await<pb::CatchedError>();
    EXPECT_EQ(told.errcode(), ModelImportCom::kKeptWithoutFilesError);
    EXPECT_THAT(told.errmsg(), testing::HasSubstr("crate.obj was imported without the picture \"wood.png\""));
    // Lacking a picture is reported but is no refusal, so the message that marks a refused item
    // must be absent.
    EXPECT_THAT(ReceivedMethods(), testing::Not(testing::Contains("LoadAssetError")));
    EXPECT_THAT(World::Com<ModelImportCom>()->GetLocalAssetNames(pb::OBJ_Prop), ElementsAre("crate"));
    TakeErrors();
}

TEST_F(ModelImport, AnFbxFileWhoseExtensionIsInCapitalsIsListedAndLoads) {
    // The model comes from the sample files of the Assimp library, which have to be installed at
    // this path on the machine that runs the tests.
    Import(pb::FBX_Prop, Picked("Robot.FBX", ReadFileText("/usr/share/assimp/models/FBX/box.fbx")));
    EXPECT_TRUE(fs::is_regular_file(Store("FbxProp") / "Robot" / "Robot.fbx"));
    const int before = Props();
    Load(pb::FBX_Prop, "Robot");
    AwaitAdded();
    EXPECT_EQ(Props(), before + 1);

    // So is an archive's.
    Import(pb::FBX_Prop, PickedZip("Crate.ZIP", {{"Crate.fbx", ReadFileText("/usr/share/assimp/models/FBX/box.fbx")}}));
    // The extension of an archive is matched without regard to case too, and "Crate" keeps its
    // capital in the store.
    EXPECT_TRUE(fs::is_regular_file(Store("FbxProp") / "Crate" / "Crate.fbx"));
}

// The kind chosen by the host does not settle what a motion is; the type stored in the file does.
// "walk" is an actor's motion kept under the camera kind, so loading it may not create a camera.
TEST_F(ModelImport, ACameraMotionMakesANewCameraAndOtherMotionsDoNot) {
    pb::KuvoAnim anim;
    anim.set_animtype(pb::KuvoAnim::Camera);
    Import(pb::Kuvo_CamAnim, Picked("pan.bytes", anim.SerializeAsString()));
    anim.set_animtype(pb::KuvoAnim::Actor);
    Import(pb::Kuvo_CamAnim, Picked("walk.bytes", anim.SerializeAsString()));
    Import(pb::Kuvo_CamAnim, Picked("junk.bytes", "not a motion"));
    // Taken after the three imports and before the loads, so a camera made by an import would not
    // be mistaken for one made by a load.
    const int before = Ask<pb::GetProjectInfo>().camera();
    Load(pb::Kuvo_CamAnim, "walk");
    Load(pb::Kuvo_CamAnim, "junk");
    // The two loads before this line concern a motion of another type and a file that is no
    // motion; neither may change the count.
    EXPECT_EQ(Ask<pb::GetProjectInfo>().camera(), before);
    TakeErrors();
    Load(pb::Kuvo_CamAnim, "pan");
    EXPECT_EQ(Ask<pb::GetProjectInfo>().camera(), before + 1);
}

// The engine's own motion files are kept as they come, so an archive of one is unpacked like an archive of a model;
// a motion of another program is converted, which only a loose file is.
TEST_F(ModelImport, TheEnginesOwnMotionsArriveZippedOrLooseAndForeignOnesOnlyLoose) {
    pb::KuvoAnim pan;
    pan.set_animtype(pb::KuvoAnim::Camera);
    Import(pb::Kuvo_CamAnim, PickedZip("pan.zip", {{"shots/pan.bytes", pan.SerializeAsString()}}));
    // One arm bone with a key at frame 0 and one at frame 10 that turns it by 40 degrees, which
    // makes a valid motion. The refusal can then only come from its being zipped.
    const test::Motion wave{.bones = {{"左腕", 0}, {"左腕", 10, {}, Quat::Euler(0, 0, 40)}}};
    Import(pb::MMD_Anim, PickedZip("wave.zip", {{"wave.vmd", std::string(AsText(test::WriteMotion(wave)))}}));
    AwaitOperations();
    EXPECT_THAT(World::Com<ModelImportCom>()->GetLocalAssetNames(pb::Kuvo_CamAnim), ElementsAre("pan"));
    EXPECT_FALSE(fs::exists(Store("MmdAnim") / "wave"));
    // The host hears which picked file was refused, by the path it sent.
    EXPECT_EQ(Await<pb::LoadAssetError>().assetpath(), (picked / "wave.zip").string());

    const int before = Ask<pb::GetProjectInfo>().camera();
    Load(pb::Kuvo_CamAnim, "pan");
    EXPECT_EQ(Ask<pb::GetProjectInfo>().camera(), before + 1);
    TakeErrors();
}

/// A skeleton of standard proportions whose bones are named as the bone table `table` names them first.
std::string FigureNamedBy(std::string_view table) {
    // The skeleton asks for a name for each humanoid bone, and the first candidate of the table is
    // given. The engine reads the same table when it maps a figure, so the result fits exactly the
    // kind of character that the table describes.
    const platform::HumanoidMapper names = platform::HumanoidMapper::Load(table);
    return platform::test::FbxMotion(platform::test::FbxHumanoid([&](const std::string& bone) {
                                         return names.Candidates(*FindHumanBone(bone)).front();
                                     }),
                                     {});
}

// Each figure kind expects bones of its own naming. When they are absent, the message goes by the
// skeleton that was found: another kind to choose, import as a prop, or import as an animation.
TEST_F(ModelImport, AHumanoidKindWithoutAHumanoidSkeletonAddsNothingAndSaysWhatTheModelIs) {
    std::vector<std::string> tips;
    EventManager::AddEventListener(UIEvent::SHOW_TIPS, [&tips](const std::string& text) { tips.push_back(text); });
    const struct {
        pb::ImportAssetType kind;
        std::string file, content, said;
    } kRefused[] = {
        {pb::CC_Actor, "box.fbx", ReadFileText("/usr/share/assimp/models/FBX/box.fbx"),
         "“box.fbx”不能作为CC角色：找不到CC角色的骨骼“CC_Base_Pelvis”"},
        {pb::CC_Actor, "hero.fbx",
         platform::test::FbxWithTriangle(FigureNamedBy("Mappers/Avatar/MixamoAndBipedByNameHumanoidAvatarMapper")),
         "角色里没有这一类；请把它作为道具导入，骨骼可以逐根摆姿势"},
        // A dance of a rigging service has those bones and no mesh, so no prop takes it either.
        {pb::CC_Actor, "dance.fbx", FigureNamedBy("Mappers/Avatar/MixamoAndBipedByNameHumanoidAvatarMapper"),
         "角色里没有这一类；文件里只有骨骼和动作，没有可以显示的模型，请把它作为动画导入"},
        {pb::CC_Actor, "doll.fbx", FigureNamedBy("Mappers/Avatar/DazByNameHumanoidAvatarMapper"),
         "它的骨骼是Daz角色的，请选择“Daz”重新导入"},
        {pb::Daz_Actor, "actor.fbx", FigureNamedBy("Mappers/Avatar/iCloneByNameHumanoidAvatarMapper"),
         "“actor.fbx”不能作为Daz角色：找不到Daz角色的骨骼"},
    };
    for (const auto& [kind, file, content, said] : kRefused) {
        SCOPED_TRACE(file);
        tips.clear();
        received.clear();
        // The load is sent right behind the import without waiting. Operations run in the order
        // they came, and whichever of the two refuses the model, the wait below ends with it.
        Import(kind, Picked(file, content));
        Load(kind, fs::path(file).stem().string());
        RunUntil([&] { return std::ranges::count(ReceivedMethods(), "LoadAssetError") > 0; }, "the refusal");
        EXPECT_THAT(TakeErrors(), testing::Contains(testing::HasSubstr("no humanoid")));
        EXPECT_THAT(Await<pb::CatchedError>().errmsg(), testing::HasSubstr(file + " has no humanoid skeleton"));
        EXPECT_THAT(tips, testing::Contains(testing::HasSubstr(said)));
        // Both counts matter: a figure that is refused may not come in as a prop in its place.
        EXPECT_EQ(Actors(), 0);
        EXPECT_EQ(Props(), 0);
    }
}

TEST_F(ModelImport, AnAvatarThatCannotBeReadAddsNothing) {
    Import(pb::Vriod_Actor, Picked("broken.vrm", "glTF junk"));
    const int before = Actors();
    Load(pb::Vriod_Actor, "broken");
    // Taking the errors empties the log's list, so each poll saves what it took. Without this the
    // condition itself would consume the error that is checked afterwards.
    std::vector<std::string> errors;
    RunUntil([&] {
        for (std::string& error : TakeErrors()) errors.push_back(std::move(error));
        return !errors.empty();
    });
    EXPECT_THAT(errors, testing::Contains(testing::HasSubstr("broken.vrm")));
    EXPECT_EQ(Actors(), before);
}

// Each import uses the name of an item that is already stored. The earlier item may only be
// replaced once the new one is complete, so whatever goes wrong on the way has to leave the old
// files as they were.
TEST_F(ModelImport, AFailedImportKeepsTheEarlierItemAndLeavesNothingNew) {
    Picked("x", platform::test::TriangleBuffer());
    Import(pb::GLB_Prop, Picked("car.glb", platform::test::Glb(platform::test::GltfTriangle("x"), "")));
    const fs::path stored = Store("GlbProp") / "car" / "car.glb";
    ASSERT_TRUE(fs::is_regular_file(stored));
    const test::Motion wave{.bones = {{"左腕", 0}, {"左腕", 10, {}, Quat::Euler(0, 0, 40)}}};
    Import(pb::MMD_Anim, Picked("wave.vmd", test::WriteMotion(wave)));
    // A motion is converted over frames, so its file is in the store only after the operations
    // have ended. The model above was there at once.
    AwaitOperations();
    const fs::path motion = Store("MmdAnim") / "wave" / "wave.bytes";
    ASSERT_TRUE(fs::is_regular_file(motion));
    // Keeps the converted content for the comparison at the end, since a file that merely still
    // exists could have been overwritten.
    const std::string converted = ReadFileText(motion);

    struct Case {
        pb::ImportAssetType type;
        std::string file;
        Bytes content;
    };
    const Bytes junk = {'j', 'u', 'n', 'k'};
    // The cases go from a wrong extension, through unreadable content and archives, to a motion
    // that reads well and fails in its conversion, which is the latest point at which an import
    // can stop.
    const Case kRefused[] = {
        {pb::GLB_Prop, "car.png", junk},
        {pb::GLTF_Prop, "car.gltf", junk},
        {pb::GLB_Prop, "car.zip", junk},
        {pb::MMD_Anim, "car.zip", junk},
        // A readable motion whose conversion fails: it keys no bone of the figure.
        {pb::MMD_Anim, "wave.vmd", test::WriteMotion({.bones = {{"no such bone", 10}}})},
    };
    for (const Case& refused : kRefused) {
        SCOPED_TRACE(refused.file);
        Import(refused.type, Picked(refused.file, refused.content));
    }
    Import(pb::GLB_Prop, picked / "missing" / "car.glb");
    // The standard library takes the leading dot as part of the stem, so ".glb" is a name without
    // an extension and not a model with an empty name.
    Import(pb::GLB_Prop, Picked(".glb", "junk"));
    AwaitOperations();
    TakeErrors();
    EXPECT_TRUE(fs::is_regular_file(stored));
    EXPECT_FALSE(fs::exists(Store("GltfProp") / "car"));
    // Exactly one folder may remain, which also rules out copies under a second name and leftovers
    // of the staging.
    EXPECT_THAT(Names(Store("GlbProp")), ElementsAre("car"));
    EXPECT_THAT(Names(Store("MmdAnim")), ElementsAre("wave"));
    EXPECT_THAT(Names(Store("MmdAnim") / "wave"), ElementsAre("wave.bytes"));
    EXPECT_EQ(ReadFileText(motion), converted) << "the earlier motion is kept as it was";
}

// Saving an item under a new name writes to the "self" folder beside the import store and renames
// the main file to match its new folder: "e.bytes" becomes "mine/mine.bytes".
TEST_F(ModelImport, CreateDiyRenamesOnlyTheMainFile) {
    pb::DIYNode node;
    node.mutable_node()->set_name("e");
    std::string bytes;
    node.SerializeToString(&bytes);
    Import(pb::Kuvo_Prop, Picked("e.bytes", bytes));
    pb::ImportSaveDiyExt name;
    name.set_savename("mine");
    Operate(pb::ImportAssetOperation::CreateDiy, pb::Kuvo_Prop, "e", &name);
    EXPECT_TRUE(fs::is_regular_file(dataFolder / "self" / "KuvoProp" / "mine" / "mine.bytes"));

    // Neither the import nor the copy sends the host a message when it succeeds, so whatever
    // arrived here would be an error.
    EXPECT_TRUE(received.empty());

    // These names would give the target folder itself, its parent or a nested folder instead of
    // one new item. The same message object is reused, with the name replaced each time.
    for (const char* bad : {"", ".", "..", "a/b"}) {
        name.set_savename(bad);
        Operate(pb::ImportAssetOperation::CreateDiy, pb::Kuvo_Prop, "e", &name);
        const auto refused = Await<pb::LoadAssetError>();
        EXPECT_EQ(refused.assetid(), "e") << bad;
    }
    // None of the refused names left a folder behind.
    EXPECT_THAT(Names(dataFolder / "self" / "KuvoProp"), ElementsAre("mine"));
}

/// One second of silence at 8000 samples a second, 16 bits, one channel.
std::string OneSecondWav() {
    std::string wav = "RIFF";
    // Appends a number with its lowest byte first, as WAV files store them. 8000 is 0x1F40, so in
    // four bytes it becomes 40 1F 00 00.
    const auto word = [&wav](uint32_t value, int size) {
        for (int i = 0; i < size; ++i) wav += static_cast<char>((value >> (8 * i)) & 0xff);
    };
    // The size after "RIFF" counts what follows it: 36 more header bytes and 8000 samples of 2
    // bytes, which is 16000.
    word(36 + 16000, 4);
    wav += "WAVEfmt ";
    word(16, 4), word(1, 2), word(1, 2), word(8000, 4), word(16000, 4), word(2, 2), word(16, 2);
    wav += "data";
    word(16000, 4);
    wav += std::string(16000, '\0');
    return wav;
}

// The callback has to be called exactly once per request, with a clip or with null. For an absent
// file it is called before the request returns; for files that exist it comes in a later frame.
TEST_F(ModelImport, AnAudioClipIsHandedOverOnceLaterOrAtOnceWhenThereIsNoFile) {
    ModelImportCom& service = *World::Com<ModelImportCom>();
    std::vector<float> lengths;
    // Notes -1 for a null clip, a length that no real sound has, so failures and sounds can be
    // told apart in one list.
    const auto note = [&](Shared<platform::AudioClip> clip) { lengths.push_back(clip ? clip->Length() : -1); };
    service.LoadAudioClip((picked / "none.wav").string(), 0, note);
    // No frame has run since the request, which proves that the callback came from inside the
    // call.
    EXPECT_THAT(lengths, ElementsAre(-1));
    service.LoadAudioClip(Picked("tone.wav", OneSecondWav()).string(), 0, note);
    service.LoadAudioClip(Picked("noise.wav", "not a sound").string(), 0, note);
    RunUntil([&] { return lengths.size() == 3; });
    // Runs on after the third call, so a callback that came twice would lengthen the list before
    // it is checked.
    RunFrames(5);
    // Tone and noise are read independently and may finish in either order, so the order is left
    // open.
    EXPECT_THAT(lengths, testing::UnorderedElementsAre(-1, 1, -1));
    EXPECT_EQ(lengths.size(), 3u);
    // The absent file is answered by the null clip alone. Only the file that exists and cannot be
    // decoded leaves an error in the log.
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("noise.wav")));
}

// Listing also tidies up: a folder without the main file named after it cannot be loaded, so it is
// removed. "half" holds a model, but not "half.obj", and goes like the empty folder.
TEST_F(ModelImport, ListingKeepsItemsWithTheirMainFileAndDeletesTheRest) {
    Import(pb::OBJ_Prop, Picked("cube.obj", platform::test::ObjTriangle()));
    platform::test::Write(Store("ObjProp") / "half" / "other.obj", platform::test::ObjTriangle());
    fs::create_directories(Store("ObjProp") / "empty");
    EXPECT_THAT(World::Com<ModelImportCom>()->GetLocalAssetNames(pb::OBJ_Prop), ElementsAre("cube"));
    // Has to come after the listing, which is what removes the two folders.
    EXPECT_THAT(Names(Store("ObjProp")), ElementsAre("cube"));
    // Nothing was imported for this kind, and the list comes back empty instead of failing.
    EXPECT_THAT(World::Com<ModelImportCom>()->GetLocalAssetNames(pb::FBX_Prop), testing::IsEmpty());
}

// Both sounds name the same track index, so the first load creates the track and the second
// appends to it, starting where the earlier clip ends.
TEST_F(ModelImport, SoundsLoadedTwiceFollowEachOtherOnOneTrack) {
    Import(pb::WAV_Audio, Picked("tone.wav", OneSecondWav()));
    pb::ImportedAudioExt track;
    track.set_audiotrackindex(-2);
    for (int i = 0; i < 2; ++i) {
        // Each load is awaited before the next is sent, so the second sound finds the first clip
        // already in place.
        Operate(pb::ImportAssetOperation::Load, pb::WAV_Audio, "tone", &track);
        // The sound is decoded on a worker, and the first decoding also loads the decoders.
        RunUntil([&] { return SoundClips() == i + 1; }, "the sound to reach its track");
    }
    std::vector<std::pair<float, float>> clips;
    const pb::KuvoScene scene = SavedScene();
    // The saved timeline holds its tracks in entries of key and value at each level, which is why
    // `value()` is asked for at every step.
    for (const auto& tracks : scene.timelineasset().scenetracks()) {
        for (const auto& each : tracks.value().tracks()) {
            if (each.value().type() != pb::SoundTrack) continue;
            EXPECT_EQ(each.value().trackname(), "Audio2");
            for (const auto& clip : each.value().clips()) clips.emplace_back(clip.value().begin(), clip.value().end());
        }
    }
    // The sound lasts one second, so the clips run from 0 to 1 and from 1 to 2, with neither a gap
    // nor an overlap.
    EXPECT_THAT(clips, ElementsAre(std::pair(0.0f, 1.0f), std::pair(1.0f, 2.0f)));
}

// The track's name is "Audio" followed by the negated index, whatever its sign: -2 gives "Audio2"
// and 3 gives "Audio-3". The lowest 32-bit index is included because its negation, 2147483648,
// does not fit into 32 bits.
TEST_F(ModelImport, ASoundTrackIsNamedAfterTheNegatedIndexOfAnyTrack) {
    Import(pb::WAV_Audio, Picked("tone.wav", OneSecondWav()));
    const std::pair<int32_t, std::string> kTracks[] = {
        {-2, "Audio2"}, {3, "Audio-3"}, {std::numeric_limits<int32_t>::min(), "Audio2147483648"}};
    for (const auto& [index, name] : kTracks) {
        pb::ImportedAudioExt track;
        track.set_audiotrackindex(index);
        // The tracks of the earlier cases keep their clips, so each case waits for one more and
        // not for a fixed number.
        const int before = SoundClips();
        Operate(pb::ImportAssetOperation::Load, pb::WAV_Audio, "tone", &track);
        RunUntil([&] { return SoundClips() == before + 1; }, "the sound to reach its track");
        // Looked up by index and type, so the name is read from the track that this load used and
        // not from whichever was added last.
        const TimeLineTrackNode* added = World::Com<TimeLineCom>()->GetTrack(index, pb::SoundTrack);
        ASSERT_TRUE(added) << index;
        EXPECT_EQ(added->GetData().trackname(), name);
    }
}

// The host's operations run in the order they came: a delete right behind a sound's load waits until the sound is
// read, and then leaves nothing of the item in the store.
TEST_F(ModelImport, ADeleteBehindASoundsLoadWaitsForTheSoundAndKeepsOnlyWhatTheTimelinePlays) {
    Import(pb::WAV_Audio, Picked("tone.wav", OneSecondWav()));
    // The import takes this file although it holds no sound; decoding happens at the load, which
    // is where the error appears.
    Import(pb::WAV_Audio, Picked("noise.wav", "not a sound"));
    pb::ImportedAudioExt track;
    track.set_audiotrackindex(-2);
    for (const std::string item : {"tone", "noise"}) {
        Operate(pb::ImportAssetOperation::Load, pb::WAV_Audio, item, &track);
        // Sent without waiting for the load, so the sound is still being read when the delete
        // arrives.
        Operate(pb::ImportAssetOperation::Delete, pb::WAV_Audio, item);
    }
    AwaitOperations();
    EXPECT_EQ(SoundClips(), 1);
    // "No such file" would show that the delete had overtaken the load and removed the file under
    // it. The list has this one entry, so the delete of "tone", which is turned down, logs no
    // error.
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::AllOf(testing::HasSubstr("noise.wav could not be decoded"),
                                                         testing::Not(testing::HasSubstr("No such file")))));
    // The sound that reached the timeline keeps its file, which the saved work plays; the other one is gone.
    EXPECT_THAT(Names(Store("WavAudio")), ElementsAre("tone"));
    // Gives a late removal or a second arrival some frames in which to show itself.
    RunFrames(5);
    EXPECT_EQ(SoundClips(), 1);
}

// The scene keeps no copy of what it reads from the store: an item stays while its figure, its prop or its sound is in
// the scene, so that the saved work still finds it, and goes once nothing there reads it.
TEST_F(ModelImport, AnItemIsNotDeletedWhileTheSceneReadsItSoTheSavedWorkKeepsIt) {
    Import(pb::OBJ_Prop, Picked("cube.obj", platform::test::ObjTriangle()));
    Import(pb::Vriod_Actor, Picked("figure.vrm", platform::test::VrmHumanoid()));
    Import(pb::WAV_Audio, Picked("tone.wav", OneSecondWav()));
    pb::ImportedAudioExt track;
    track.set_audiotrackindex(-2);
    Load(pb::OBJ_Prop, "cube");
    Load(pb::Vriod_Actor, "figure");
    Load(pb::WAV_Audio, "tone", &track);
    // The three loads finish at different times, and an item counts as in use only once its object
    // is in the scene, so all of them have to be there before the deletes.
    RunUntil([&] { return Props() == 1 && Actors() == 1 && SoundClips() == 1; }, "the items to reach the scene");
    const struct {
        pb::ImportAssetType kind;
        std::string item, store;
    } kItems[] = {{pb::OBJ_Prop, "cube", "ObjProp"},
                  {pb::Vriod_Actor, "figure", "VriodActor"},
                  {pb::WAV_Audio, "tone", "WavAudio"}};
    std::vector<std::string> tips;
    EventManager::AddEventListener(UIEvent::SHOW_TIPS, [&tips](const std::string& text) { tips.push_back(text); });
    for (const auto& [kind, item, store] : kItems) {
        SCOPED_TRACE(item);
        Operate(pb::ImportAssetOperation::Delete, kind, item);
        AwaitOperations();
        // The refusal is told three times: in words for the log of the host, as an error that
        // names the item, and as a sentence on the screen.
        EXPECT_THAT(Await<pb::CatchedError>().errmsg(), testing::HasSubstr("the scene still reads it"));
        const pb::LoadAssetError error = Await<pb::LoadAssetError>();
        EXPECT_EQ(error.assetid(), item);
        // The path is that of the item's folder in the store, as the folder is what would have
        // been deleted.
        EXPECT_EQ(error.assetpath(), (Store(store) / item).string());
        EXPECT_TRUE(fs::is_directory(Store(store) / item));
        EXPECT_THAT(tips,
                    ElementsAre(fmt::format("“{}”还在场景里，没有删除：保存的作品要用它，请先把它从场景里删掉", item)));
        // Emptied for the next item, because the check above allows exactly one tip.
        tips.clear();
    }

    SavedScene();
    OpenScene((dataFolder / "saved.scene").string());
    // The real purpose of the refusals: the saved scene reads the three items from the store when
    // it is opened, and finds them.
    RunUntil([&] { return Props() == 1 && Actors() == 1 && SoundClips() == 1; }, "the saved work to come back whole");

    OpenScene();
    // The same deletes as before, now with an empty scene. They succeed, although the saved file
    // still names the items: the open scene alone decides.
    for (const auto& [kind, item, store] : kItems) {
        Operate(pb::ImportAssetOperation::Delete, kind, item);
        AwaitOperations();
        EXPECT_FALSE(fs::exists(Store(store) / item)) << item;
    }
    // A delete that works says nothing on the screen.
    EXPECT_THAT(tips, testing::IsEmpty());
}

TEST_F(ModelImport, AVrmAvatarBecomesAnActorThatASavedSceneImportsAgain) {
    Import(pb::Vriod_Actor, Picked("figure.vrm", platform::test::VrmHumanoid()));
    const int before = Actors();
    Load(pb::Vriod_Actor, "figure");
    RunUntil([&] { return Actors() == before + 1; }, "the avatar to be added");

    SavedScene();
    OpenScene();
    // The new scene has to be empty first, or the count after the reopening could include the
    // actor from before.
    ASSERT_EQ(Actors(), 0);
    OpenScene((dataFolder / "saved.scene").string());
    EXPECT_EQ(Actors(), 1);
}

/// The renderers of the newest prop, and how many of them are switched on.
std::pair<int, int> PropRenderers() {
    // Renderers on inactive objects are asked for too, so a hidden part raises the first number
    // and not the second. Equal numbers therefore mean that nothing is switched off.
    const std::vector<Ref<ArchiveProp>> props = SceneObject::FindAll<ArchiveProp>();
    // With no prop the pair is zero and zero, so a test fails on its comparison instead of
    // dereferencing the end of the list.
    if (props.empty()) return {0, 0};
    const Ref<ArchiveProp> newest = *std::ranges::max_element(props, {}, [](const auto& prop) { return prop->index; });
    const auto renderers = newest->GetObject().GetComponentsInChildren<Renderer>(Inactive::Include);
    return {static_cast<int>(renderers.size()),
            static_cast<int>(std::ranges::count_if(renderers, [](const auto& r) { return r->IsEnabled(); }))};
}

TEST_F(ModelImport, AnAvatarLoadedAsAPropIsDrawnThenAndWhenTheSceneIsOpenedAgain) {
    const fs::path vrm = Picked("avatar.vrm", platform::test::VrmHumanoid(true, true));
    Send(Msg<pb::BeginImportModel>(fmt::format(R"({{"path": "{}", "assetMark": "v"}})", vrm.string())));
    EXPECT_EQ(Await<pb::ImportModelDone>().message(), pb::ImportModelDone::Succeed);
    // A cube on each of the 19 bones, every one of them shown.
    EXPECT_EQ(PropRenderers(), std::pair(19, 19));
    EXPECT_GT(DrawnHeight(), 1.5f);

    // The prop is built again from its file, so the visibility has to come out the same by that
    // path as by the first load.
    SaveAndReopenScene();
    EXPECT_EQ(PropRenderers(), std::pair(19, 19));

    // The same avatar kept in the store as a GLB prop is shown whole when it is loaded.
    Import(pb::GLB_Prop, Picked("avatar.glb", platform::test::VrmHumanoid(true, true)));
    // This goes by the third way in, from the store, which has to show the avatar like the other
    // two.
    Load(pb::GLB_Prop, "avatar");
    AwaitAdded();
    EXPECT_EQ(PropRenderers(), std::pair(19, 19));
}

// Such a file parses well, so the check for something to draw has to catch it. The tip then
// directs the user to import it as an animation.
TEST_F(ModelImport, AFileOfMotionsAloneIsAWrongModelAndAddsNothing) {
    std::vector<std::string> tips;
    EventManager::AddEventListener(UIEvent::SHOW_TIPS, [&tips](const std::string& text) { tips.push_back(text); });
    // Bones and a take, as motion sites export a dance; and a motion capture, which the library would draw as pyramids.
    const std::pair<std::string, std::string> kMotions[] = {
        {"wave.fbx", platform::test::FbxMotion({{"Hips", -1, 0, 100, 0}, {"Spine", 0, 0, 10, 0}},
                                               {{1, 'R', 2, {{0, 0}, {1, 90}}}}, "Wave", 1)},
        {"wave.bvh", platform::test::BvhWave()},
    };
    for (const auto& [file, content] : kMotions) {
        SCOPED_TRACE(file);
        tips.clear();
        received.clear();
        const fs::path motion = Picked(file, content);
        // Counts every transform and not only props, so bones that were built before the refusal
        // and left in the scene would be noticed.
        const size_t objectsBefore = SceneObject::FindAll<Transform>().size();
        Send(Msg<pb::BeginImportModel>(fmt::format(R"({{"path": "{}", "assetMark": "w"}})", motion.string())));
        const auto done = Await<pb::ImportModelDone>();
        EXPECT_EQ(done.message(), pb::ImportModelDone::WrongModel);
        EXPECT_EQ(done.assetmark(), "w");
        EXPECT_THAT(TakeErrors(), testing::Contains(testing::HasSubstr("holds no mesh to draw")));
        ASSERT_THAT(ReceivedMethods(), testing::Contains("CatchedError"));
        const auto fault = Await<pb::CatchedError>();
        EXPECT_EQ(fault.errcode(), 2);
        EXPECT_THAT(fault.errmsg(), testing::HasSubstr(file + " holds no mesh to draw"));
        // The screen says it as a person would.
        EXPECT_THAT(tips, ElementsAre(fmt::format(
                              "“{}”无法读取：文件里只有动作，没有可以显示的模型。请把它作为动画导入", file)));
        EXPECT_EQ(Props(), 0);
        // Lets a frame pass before the recount, so the comparison is made on a scene that has
        // settled after the refusal.
        RunFrames();
        EXPECT_EQ(SceneObject::FindAll<Transform>().size(), objectsBefore);
        EXPECT_FALSE(Ask<pb::ImportModelState>().isimporting());
    }
}

TEST_F(ModelImport, AModelWhoseMotionRunsAFramePastItsEndComesWithTheMotionCutAndSaysSo) {
    std::vector<std::string> tips;
    EventManager::AddEventListener(UIEvent::SHOW_TIPS, [&tips](const std::string& text) { tips.push_back(text); });
    const fs::path walker = Picked("walk.b3d", platform::test::B3dKeyPastTheEnd());
    Send(Msg<pb::BeginImportModel>(fmt::format(R"({{"path": "{}", "assetMark": "w"}})", walker.string())));
    EXPECT_EQ(Await<pb::ImportModelDone>().message(), pb::ImportModelDone::Succeed);
    const auto told = Await<pb::CatchedError>();
    // The code differs from the one for absent files, so a host can tell a shortened motion from a
    // missing picture. The load itself has succeeded.
    EXPECT_EQ(told.errcode(), kCutMotionError);
    EXPECT_THAT(told.errmsg(), testing::HasSubstr("walk.b3d: the motion \"Take 001\" had keys 1 frame past its end"));
    EXPECT_THAT(tips, testing::Contains("“walk.b3d”的动作“Take 001”多了一帧，已截去"));
    EXPECT_EQ(Props(), 1);
    TakeErrors();
}

// A CC figure carries a mesh that shades the corners of its eyes, for a shader of its own; drawn as any other mesh it
// would lie over the eyes, so the figure comes without it.
TEST_F(ModelImport, ACcFigureComesWithoutTheMeshThatShadesItsEyes) {
    std::string figure = FigureNamedBy("Mappers/Avatar/iCloneByNameHumanoidAvatarMapper");
    // Inserted before the brace that closes the section of objects, the one followed by
    // "Connections:". The triangle's last corner is written as -3 because FBX marks the end of a
    // polygon by the bitwise complement: ~2 is -3, so it means corner 2.
    figure.insert(figure.find("}\nConnections:"),
                  "\tGeometry: 2000, \"Geometry::tri\", \"Mesh\" {\n\t\tVertices: *9 {\n\t\t\ta: 0,0,0,10,0,0,0,10,0\n"
                  "\t\t}\n\t\tPolygonVertexIndex: *3 {\n\t\t\ta: 0,1,-3\n\t\t}\n\t}\n"
                  "\tModel: 1900, \"Model::CC_Base_EyeOcclusion\", \"Mesh\" {\n\t\tVersion: 232\n\t}\n");
    // The last brace closes the connections. These two lines hang the mesh object 1900 under the
    // root, 0, and its geometry 2000 under that object; unconnected, they would not be part of the
    // scene.
    figure.insert(figure.rfind('}'), "\tC: \"OO\",1900,0\n\tC: \"OO\",2000,1900\n");
    Import(pb::CC_Actor, Picked("hero.fbx", figure));
    AwaitOperations();
    Load(pb::CC_Actor, "hero");
    RunUntil([&] { return Actors() == 1; }, "the figure");
    // Looks the mesh object up anew at each call, since reopening the scene replaces the actor.
    // The expectation inside tells an object that is absent from one that is switched off, as both
    // give false.
    const auto eyesShow = [] {
        const Ref<Transform> eyes = KuvoUtils::FindDeepChild(Newest().GetTransform(), "CC_Base_EyeOcclusion");
        EXPECT_TRUE(eyes);
        return eyes && eyes->GetObject().IsActive();
    };
    EXPECT_FALSE(eyesShow());
    // The figure is imported again from the store, so the mesh has to be hidden again on that
    // path.
    SaveAndReopenScene();
    ASSERT_EQ(Actors(), 1);
    EXPECT_FALSE(eyesShow()) << "nor when the saved work is opened again";
}

TEST_F(ModelImport, ARiggedCharacterThatNoFigureKindTakesComesInAsAPropWithItsHumanoidBones) {
    // A skeleton named as a rigging service names it, with a triangle on its hips to be seen by.
    std::string hero = FigureNamedBy("Mappers/Avatar/MixamoAndBipedByNameHumanoidAvatarMapper");
    hero.insert(hero.find("}\nConnections:"),
                "\tGeometry: 2000, \"Geometry::tri\", \"Mesh\" {\n\t\tVertices: *9 {\n\t\t\ta: 0,0,0,10,0,0,0,10,0\n"
                "\t\t}\n\t\tPolygonVertexIndex: *3 {\n\t\t\ta: 0,1,-3\n\t\t}\n\t}\n"
                "\tModel: 1900, \"Model::body\", \"Mesh\" {\n\t\tVersion: 232\n\t}\n");
    // The mesh object is connected to 1000, the hips, and not to the root, so it moves with the
    // skeleton.
    hero.insert(hero.rfind('}'), "\tC: \"OO\",1900,1000\n\tC: \"OO\",2000,1900\n");
    const fs::path file = Picked("hero.fbx", hero);
    Send(Msg<pb::BeginImportModel>(fmt::format(R"({{"path": "{}", "assetMark": "h"}})", file.string())));
    ASSERT_EQ(Await<pb::ImportModelDone>().message(), pb::ImportModelDone::Succeed);
    const std::vector<Ref<ArchiveProp>> props = SceneObject::FindAll<ArchiveProp>();
    ASSERT_EQ(props.size(), 1u);
    // Its bones are mapped by their names, for constraints to find them.
    const Ref<platform::Animator> animator = props[0]->GetComponentInChildren<platform::Animator>();
    // Both are asserted because the bone lookups below need an animator that has a humanoid
    // mapping.
    ASSERT_TRUE(animator);
    ASSERT_TRUE(animator->IsHuman());
    EXPECT_EQ(animator->GetBone(HumanBone::Hips)->GetName(), "mixamorig:Hips");
    EXPECT_EQ(animator->GetBone(HumanBone::LeftHand)->GetName(), "mixamorig:LeftHand");
    TakeErrors();
}

// An offer is an event with the prop's index, its name, its longest side and a proposed scale. It
// leaves the prop as it is, so the test collects the events and checks them against the newest
// prop.
TEST_F(ModelImport, AModelFarLargerOrSmallerThanAFigureIsOfferedAScaleByEitherRoute) {
    struct Offer {
        int index;
        std::string name;
        float side, scale;
    };
    std::vector<Offer> offers;
    EventManager::AddEventListener(ModelSizeEvent::OUT_OF_SCALE,
                                   [&](int index, const std::string& name, float side, float scale) {
                                       offers.push_back({index, name, side, scale});
                                   });
    // Gives the index of the prop added last. There has to be one, so it is called after a load
    // has ended.
    const auto newest = [] {
        const std::vector<Ref<ArchiveProp>> props = SceneObject::FindAll<ArchiveProp>();
        return (*std::ranges::max_element(props, {}, [](const auto& prop) { return prop->index; }))->index;
    };
    // Millimetres through the host's route: the triangle's side is 743 m, a thousandth of which suits a figure.
    Send(Msg<pb::BeginImportModel>(fmt::format(R"({{"path": "{}", "assetMark": "mm"}})",
                                               Picked("engine.glb", platform::test::ScaledTriangle(743)).string())));
    ASSERT_EQ(Await<pb::ImportModelDone>().message(), pb::ImportModelDone::Succeed);
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].index, newest());
    EXPECT_EQ(offers[0].name, "engine");
    EXPECT_NEAR(offers[0].side, 743, 0.01);
    // 743 m times 0.001 makes 0.743 m. The scale is a power of ten and not the exact ratio, which
    // suits models that were made in another unit.
    EXPECT_FLOAT_EQ(offers[0].scale, 0.001f);

    // A figure's size is left alone.
    Send(Msg<pb::BeginImportModel>(fmt::format(R"({{"path": "{}", "assetMark": "m"}})",
                                               Picked("chair.glb", platform::test::ScaledTriangle(0.9f)).string())));
    ASSERT_EQ(Await<pb::ImportModelDone>().message(), pb::ImportModelDone::Succeed);
    // The count stays at one: a side of 0.9 m raises no offer.
    EXPECT_EQ(offers.size(), 1u);

    // A tenth of a millimetre through the store: a hundred thousand times that is a figure's world.
    Import(pb::GLB_Prop, Picked("bead.glb", platform::test::ScaledTriangle(0.0001f)));
    Load(pb::GLB_Prop, "bead");
    RunUntil([&] { return offers.size() == 2; }, "the offer for the bead");
    EXPECT_EQ(offers[1].index, newest());
    // 0.0001 m times 10000 gives a side of 1 m, so small models are scaled by powers of ten just
    // as large ones are.
    EXPECT_FLOAT_EQ(offers[1].scale, 10000);
}

// The clip in the file has to arrive on the prop whether it is loaded directly or from the store.
// Seeking and playing are both tried, since a clip can be listed without moving the nodes.
TEST_F(ModelImport, AGltfsOwnMotionPlaysOnItsPropByEitherRoute) {
    const fs::path glb = Picked("walk.glb", platform::test::GltfWalk());
    // Asks for the newest prop's animation state. The answer comes under the command
    // `GetCurSelectArchiveNodes` and not under the name of the request, so it is awaited by
    // command and unpacked from its details.
    const auto data = [&] {
        const std::vector<Ref<ArchiveProp>> props = SceneObject::FindAll<ArchiveProp>();
        const Ref<ArchiveProp> newest =
            *std::ranges::max_element(props, {}, [](const auto& prop) { return prop->index; });
        pb::PropAnimationOperation ask;
        ask.set_index(newest->index);
        ask.set_opertpye(pb::PropAnimationOperation::GetData);
        Send(ask);
        return Unpack<pb::PropAnimationOperation>(Await(pb::Command::GetCurSelectArchiveNodes).details());
    };
    // The newest prop's walk, sought to a place and then played: the triangle slides along and its arm turns at 1 s.
    const auto expectItWalks = [&](std::string_view route) {
        SCOPED_TRACE(route);
        const std::vector<Ref<ArchiveProp>> props = SceneObject::FindAll<ArchiveProp>();
        const Ref<ArchiveProp> prop = *std::ranges::max_element(props, {}, [](const auto& p) { return p->index; });
        Ref<Transform> tri, arm;
        // Finds the two animated nodes by the names they have in the file, among the inactive ones
        // too.
        for (const Ref<Transform>& node : prop->GetComponentsInChildren<Transform>(Inactive::Include)) {
            if (node->GetObject().name == "tri") tri = node;
            if (node->GetObject().name == "arm") arm = node;
        }
        ASSERT_TRUE(tri && arm) << "the file's nodes are on the prop";
        pb::PropAnimationOperation request;
        request.set_index(prop->index);
        request.set_opertpye(pb::PropAnimationOperation::SetProgress);
        request.set_progress(0.25f);
        Send(request);
        // Read right after the request, without waiting for more frames: seeking poses the prop at
        // once.
        const Vec3 slidQuarter = tri->LocalPosition();
        const Quat turnedQuarter = arm->LocalRotation();
        request.set_progress(0.75f);
        Send(request);
        const Vec3 slidThreeQuarters = tri->LocalPosition();
        EXPECT_GT(Length(slidThreeQuarters - slidQuarter), 1e-3f) << "seeking slides the triangle";
        // The arm turns at 1 s, which lies between the two places sought, so its rotation has to
        // differ by the full 90 degrees.
        EXPECT_NEAR(Angle(turnedQuarter, arm->LocalRotation()), 90, 0.5) << "and turns its arm past 1 s";
        // Progress is sent as a fraction and reported in percent: 0.75 comes back as 75.
        EXPECT_NEAR(data().progress(), 75, 0.5);

        request.set_progress(0.1f);
        // Goes back near the start, so the frames played next lie well inside the clip and the
        // triangle has somewhere to slide.
        Send(request);
        const Vec3 before = tri->LocalPosition();
        // The same message is turned into a request to play, with the prop's index kept from
        // above.
        request.set_opertpye(pb::PropAnimationOperation::SetPlaying);
        request.set_isplaying(true);
        Send(request);
        RunFrames(12);
        EXPECT_GT(Length(tri->LocalPosition() - before), 1e-3f) << "playing slides it on";
        EXPECT_TRUE(data().isplaying());
    };
    Send(Msg<pb::BeginImportModel>(fmt::format(R"({{"path": "{}", "assetMark": "g"}})", glb.string())));
    ASSERT_EQ(Await<pb::ImportModelDone>().message(), pb::ImportModelDone::Succeed);
    // The clip's name has to be the file's own, "Walk", since that is what the host lists for the
    // user to choose from.
    const pb::PropAnimationOperation direct = data();
    EXPECT_TRUE(direct.hasanimation());
    EXPECT_THAT(direct.clips(), ElementsAre("Walk"));
    expectItWalks("BeginImportModel");

    Import(pb::GLB_Prop, glb);
    Load(pb::GLB_Prop, "walk");
    AwaitAdded();
    // The store's prop is now the newest, so the same helpers turn to it although the first prop
    // is still in the scene.
    const pb::PropAnimationOperation stored = data();
    EXPECT_TRUE(stored.hasanimation());
    EXPECT_THAT(stored.clips(), ElementsAre("Walk"));
    expectItWalks("the store");
}

}  // namespace
}  // namespace Kuvo3
