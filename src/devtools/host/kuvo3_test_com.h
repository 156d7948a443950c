#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "animation/curves/anim_chanel.h"
#include "core/prelude.h"
#include "core/world/world.h"
#include "messages/Painting.pb.h"
#include "platform/animation/curve.h"
#include "platform/base/bytes.h"
#include "platform/base/ordered_map.h"
#include "platform/input/key.h"
#include "platform/math/shapes.h"
#include "platform/runtime/worker.h"
#include "viewport/shortcuts/editor_panels.h"

namespace platform {
class Texture;
class AnimationClip;
}  // namespace platform

namespace Kuvo3 {
class ArchiveBase;
class GoEntity;
}  // namespace Kuvo3

namespace KuvoLab {
class KuvoLabArchiveCom;
struct ResObject;
enum class ButtonState;
}  // namespace KuvoLab

namespace KuvoLab {

/// Stands in for the host application while the editor runs without one: starts the editor once the empty scene has
/// loaded, keeps the scene in a local file and in rotating autosaves, keeps playback on time, and turns the engine's
/// notices to the host into the editor's events. It lives on the world, beside the editor's starter, and only where the
/// editor was asked for; everything it asks of the engine it queues as commands, as a host would.
class Kuvo3TestCom final : public TestHarness {
public:
    static Ref<Kuvo3TestCom> Get() { return World::Com<Kuvo3TestCom>(); }

    /// The folder beside the data folder where the developer tools write their files; made by whoever writes there.
    static std::filesystem::path OutputFolder();
    /// A path relative to the data folder, such as "/../Output/A.kuvo3d", tidied.
    static std::filesystem::path BesideData(std::string_view rest);
    /// The local scene file: "Output/A.kuvo3d" beside the data folder.
    std::filesystem::path scenePath;
    bool isDataLoaded = false;  ///< The built-in 2D test pages have all been read.
    std::string fileKey = "0";  ///< The 2D test page of the next painting; "0" is the blank page.
    float pageScale = 0.8f;
    int saveIndex = 0, saveIndexMax = 0;  ///< The comic-page slot in use, and the highest one.
    int lastFrame = -1;
    float realTime = 0;  ///< The playback clock of `FixAnimationDelay`, in seconds.

    bool ShowDebugPannel() const override { return showDebugPannel_; }
    /// Whether a key of the developers' tools acts this frame: only behind the developer switch, and never while a
    /// text field has the keyboard.
    static bool DebugKeyPressed(platform::Key key);
    static bool DebugKeyHeld(platform::Key key);
    /// Also posts `EVENT_SHOW_DEBUG_PANNEL`, on which the mini view shows or hides its debug button.
    /// The debug keys and the developers' test panels are there only while it is on.
    void SetShowDebugPannel(bool show) override;
    /// Shows the test button panel and the test panel, or hides them.
    void ShowTestPanels(bool show);
    const std::string& GetLabVersion() const { return labVersion; }

    /// Queues an empty `LoadAsset`, which the engine answers with `LoadAssetFinished`.
    void LoadAssets();

    /// While the timeline plays, jumps it forward to the clock once it lags 6 frames or more, never past the play
    /// range.
    void FixAnimationDelay();
    void ResetPlayTime() override;
    /// Sends the view mode again for the orientation that the editor has laid itself out for.
    void AfterWaitForOrientation() override;

    // ---- Scene files

    /// Loads the local scene file; a new empty scene when there is no file. A file that cannot be read is reported, and
    /// an empty scene starts without touching it.
    void LoadKuvoScene() override;
    /// The ids of new scenes come from a random source seeded anew in each run; a run that has to repeat exactly, on a
    /// clock that it steps itself, seeds it with a fixed value instead.
    void SeedArchiveIds(uint32_t seed);
    /// Opens an empty scene with a new id for a new work. Never a scene file, so no existing work is re-opened.
    void LoadNewScene() override;
    /// Asks, as the editor's own new work does, before a work with unsaved changes gives way.
    void ReplaceWorkThen(std::string action, std::function<void()> replace) override;
    /// Saves the scene into the local file; refused while that file holds a scene that could not be read.
    void SaveKuvoScene() override;
    /// Saves the scene into the autosave folder, under the day and time, and deletes the oldest of 11.
    void AutoSaveKuvoScene();
    /// The folder of the autosaves; it keeps its double slash.
    std::string AutoSaveFolder() const;

    /// The scratch scene of the test panel.
    void LoadTmpScene();
    void SaveTmpScene();

    // ---- Comic-page slots: a scene and its picture per slot, numbered from 0 in each run

    void SaveManga();
    void LoadManga(int index);
    /// Queues a capture of the screen as the slot's picture.
    void SaveMangaPic();
    /// The picture of a slot; none out of range or without a file.
    Shared<Texture> LoadSaveFilePic(int index) const;
    /// Each leaves the current page in its slot first.
    void CreateNewManga();
    void PreMangaIndex();
    void AddMangaIndex();

    /// Writes a scene's ids and top-level nodes to the log.
    static void DumpScene(const pb::KuvoScene& scene);

    /// Takes one command that the engine sent to the host. Commands are taken in the order sent, after the commands of
    /// the frame have run.
    void Recv(std::string_view data);
    /// Tells the panels that the selection has changed.
    void UpateSelectUIShow();

    // ---- The 2D test pages, the blank page of a new work, and page fitting

    using PaintingType = pb::OpenPainting::PaintingType;
    /// A table of test pages by name, in the order they were read.
    using PageTable = std::vector<std::pair<std::string, pb::KuvoLayer2D>>;

    PaintingType paintingType = pb::OpenPainting::Normal;  ///< The kind of the test page `fileKey` names.
    PageTable normalData, mangaData;

    /// The blank page that the next open of page "0" shows, kept from the last restart; one per engine.
    static std::optional<pb::OpenPainting>& rstOpenPaintingMsg();

    /// Starts reading the built-in test pages; `isDataLoaded` turns true after the last.
    void ScanTest2dKuvoLayers();
    /// The test page that the next painting opens.
    void Set2DTestFile(PaintingType type, const std::string& key) override;
    /// The names of the test pages of that kind, in the order they were read; none for another kind.
    std::vector<std::string> Get2DTestFileList(PaintingType type) override;
    /// Opens test page `key`, or the blank page when it is "0". An unknown page or kind is refused aloud.
    void SendOpenPainting3(const std::string& key);
    /// Keeps the blank page of a new work of that many pixels, replacing any kept one.
    void SetOpenPaintingMsgByRestart(int width, int height) override;
    std::optional<Vec2Int> PreparedCanvas() const override;
    /// That blank page, fitted to the screen as it is now.
    pb::OpenPainting OpenPaintingMsgByRestart(int width, int height) const;
    /// Two fixed opens of the test resource "OUTPUT": a wide page, and a tall one with a green background.
    void SendOpenPainting();
    void SendOpenPainting2();

    /// Where a page of that many pixels lies on the screen as it is now; see render/page_fitting.
    Rect ResizePagesizePortrait(int width, int height) const;
    Rect ResizePagesizeLandscape(int width, int height) const;
    Rect ResizePagesizeLandscape2(int width, int height) const;
    Rect ResizePagesizeFocus() const { return {}; }
    /// The rectangle of the open page, or of its current panel in focus mode; empty while no page is open.
    Rect ResizePagesize() const;

    void SetFocusMode(bool focus) { forcusMode = focus; }
    /// Toggles the page focus and, in camera view, sends the view rectangle again.
    void ChangeFocusMode();
    /// A small mixed view in the top right corner.
    void SendSetViewMode();
    /// A capture of the open page to "Output/Shotcut.png" beside the data folder.
    void Capture();
    /// Starts a new work: the top row loses its second row, the selection clears and the scene resets.
    void OnRestart(const std::string& typeStr, const std::string& oriStr, const std::string& sizeKey);
    /// Scales every mask of the tree by `pageScale` in place and logs each node.
    void DecodeKuvoLayerNode(pb::KuvoLayer2D& node) const;

    // ---- Rig, bone and render tools for developers

    /// One dump write in the background: the encoded picture and its file.
    struct DumpTexJob {
        std::shared_ptr<Bytes> data;
        std::filesystem::path path;
        bool Execute() const;
    };

    bool isDump = false;  ///< Whether `TexDump` writes.
    int texIndex = 0;     ///< The number of the last dump file.
    /// The dump writes not yet completed, with their buffers and files.
    std::vector<std::shared_ptr<Task<bool>>> tmpJobs;
    std::vector<std::shared_ptr<Bytes>> tmpData;
    std::vector<std::filesystem::path> tmpPath;

    /// The displacements of the named bones of a proportion rig from their neutral places, its clip sampled at
    /// `scale`; a bone that either lacks adds nothing.
    std::vector<Vec3> AddPos(const std::vector<std::string>& names, Transform& mixRoot, Transform& targetRoot,
                             float scale, const std::map<std::string, Vec3>& normalDic);
    /// Puts each named bone at its neutral place plus the displacements of all the rigs.
    void AddPos(const std::vector<std::string>& names, const std::vector<Ref<Transform>>& mixBones,
                Transform& targetRoot, float scale, const std::map<std::string, Ref<Transform>>& targetDic,
                const std::map<std::string, Vec3>& normalDic);
    /// Gives each named bone below `targetRoot` the local position of its first namesake below `mixRoot`.
    void CopyBones(Transform& targetRoot, Transform& mixRoot, const std::set<std::string>& names);
    /// Copies the named bones of a rig, sampled at `scale`, onto their namesakes below `targetRoot`.
    void OverridePos(const std::vector<std::string>& names, Transform& mixRoot, Transform& targetRoot, float scale,
                     bool isLocal);
    /// Writes the channel limits of the actors' bones to "Output/TestLimit.kuvoLimit"; the last actor's remain.
    void SaveActorLimit();
    /// Installs the limits of that file on every actor; nothing without the file.
    void LoadActorLimit();
    /// Fits the hair bones of every actor's base body to its body sizes again, by the reference "hairs".
    void ResetHairBone() override;
    /// The body sizes of the figure whose hair was fitted last.
    OrderedMap<std::string, float> ScaleDic;
    /// Maps the vertices of the skinned meshes below `target` to their bones, on an object of its own.
    static void CombineBS(Transform& target);
    /// 0 switches the lens distortion of every volume off; 1 and 2 switch it on, more or less strong.
    void SelectLens(int len);
    /// Switches the pipeline's ambient occlusion on.
    void ModifyRenderFeature();
    void ChangeShadowDistance(float distance);
    /// With `isDump`, writes a PNG of the texture as "Output/TexDump/<n>.png" in the background.
    void TexDump(const Shared<Texture>& rt);
    /// Waits for every dump write, and lets go of their buffers.
    void TexDumpComplete();
    /// Gives the selected figure the reference skeleton's pose, sampled where the build of its body stands.
    void TestBinding();
    /// Nothing; the re-bind button of the customisation view calls it.
    void TestVroidBinding() override {}

    // ---- Typed Euler angles and the clip tools

    /// The simulator's one clip, on the sampled object itself; made on first use.
    Shared<AnimationClip> clip;
    /// The keys recorded per channel, by frame, in the order first recorded.
    std::map<ANIM_CHANEL, std::vector<std::pair<int, float>>> curves;
    /// The curve last built from each channel's keys.
    std::map<ANIM_CHANEL, Curve> animCuves;

    AnimationClip& GetCurClip();
    /// Turns `tran` to the Euler angles `e`, in degrees, through the clip's Euler channels. The clip's other curves are
    /// sampled with them.
    void SetRotation(Transform& tran, Vec3 e);
    /// Records the typed angle of one channel at a frame and rebuilds that channel's curve on the clip.
    void Key(Transform& target, int frame, ANIM_CHANEL chanel, std::span<const ANIM_CHANEL> mask_chanel);
    /// The same for all three Euler channels with `ALL`.
    void KeyObj(Transform& target, int frame, ANIM_CHANEL chanel, std::span<const ANIM_CHANEL> mask_chanel);
    void ResetClip();
    /// A keyed channel's value at a time in seconds; 0 for a channel without keys.
    float GetCurveV(ANIM_CHANEL chanel, float time) const;
    /// Samples the clip on the selected object that has typed angles.
    void PlayWithFrame(float frame);
    /// Plays the clip on the selected object, as "t1".
    void TestPlay();
    /// Turns the selected object to 45 degrees about z, halfway through a clip of its own.
    void TestAnimation();
    /// Refreshes the bottom menu for the selected camera, light, figure or path-bound object, once per frame.
    void UpdateUIWhenAnimation(int frame);
    /// A button of the bottom menu, by its id in a row counted from the camera pages' first.
    static void UpdateBtnButtonState(int row, const std::string& btnName, ButtonState st);
    static void UpdateBtnText(int row, const std::string& btnName, const std::string& v);

    // ---- Test commands and debug keys

    Ref<GoEntity> curEntity;  ///< The selected entity as last seen by `DetectSelectTarget`.
    /// Two skeletons that the Z key compares; only a test scene sets them.
    Ref<Transform> footSkeleton, curSkeleton;

    /// Adds the figure of a library item, from the library's cache.
    void AddActor(const ResObject& resObject);
    /// A body pose, or a hand of the left or right, from the test pose file.
    void PlayPose(const std::string& code);
    void PlayHand(const std::string& code, bool isLeft);
    /// The second expression of the selected figures.
    void SwitchFace();
    void DelTarget(const GoEntity& entity);
    /// Remembers the selected entity in `curEntity` when it is another one.
    void DetectSelectTarget();
    /// Writes the selected figure's pose to "Output/PoseTmp.pose" beside the data folder.
    void SaveCurActorPose();
    /// Reports every node of the scene's tree, a parent (1) before its children, with its depth; a leaf is 0.
    using TreeVisitor = std::function<void(int isParent, int depth, const pb::ArchiveNode& node)>;
    void SceneTree(const TreeVisitor& cb);
    /// The same below any root, which is not reported.
    static void VisitTree(const pb::ArchiveNode& root, const TreeVisitor& cb);
    /// The same over the live objects below `ar`: archive objects below a plain one are not reached.
    using ArchiveVisitor = std::function<void(int isParent, int depth, ArchiveBase& node)>;
    static void ScanSceneTree(const ArchiveVisitor& cb, ArchiveBase& ar, int index);
    /// The file of the test poses; hands keep theirs in a folder of another case.
    static std::filesystem::path TestPoseFile(bool isHand);
    /// Left Ctrl and a key, only while the developer switch is on; the first key of the table pressed acts.
    void DebugKeys();

private:
    void OnCreate() override;
    void Update() override;
    void OnDestroy() override;
    void OnFinLoadScene(const std::string& name);

    Routine Initialise();
    Routine ReadVersion();
    Routine AutoSaveCycle();
    Routine LoadKuvo2DLayer();
    /// Once the test pages are read: opens the chosen page, and when the engine has opened it, shows the view for it.
    Routine OpenTestPage();
    void ForgetBlankPage() { lastBlankPage_.reset(); }
    /// Opens the blank page in place of a test page that the index lacks, and keeps it for later loads.
    void RefuseTestPage();
    /// A frame later, the masks of the camera and of the mini view, and the orientation cube, follow the page.
    Routine CheckHollowMask();
    /// Loads the saved scene that the store marks as current.
    void LoadMarkedScene(KuvoLabArchiveCom& store);
    /// Keeps the current page in its slot, then opens an empty page in a new slot.
    Routine NewManga();
    /// Keeps the current page in its slot, then opens the page of slot `index`.
    Routine LoadIndexManga(int index);
    /// Both, one step per frame end: the page with none opens a new one.
    Routine SwitchManga(std::optional<int> index);

    std::filesystem::path TmpScenePath() const;
    std::filesystem::path MangaScenePath(int index) const;
    std::filesystem::path MangaPicPath(int index) const;

    std::string NewArchiveId();
    /// What the user reads once a save has been answered: on success, and on failure.
    struct SaveOutcome {
        std::string written, failed;
    };
    /// Queues the save; with an outcome, the user is told of it when the engine answers for that file.
    void QueueSave(const std::string& path, const std::string& archiveId, std::optional<SaveOutcome> told = {});
    void OnSaveKuvoSceneDone(const pb::SaveKuvoSceneDone& done);
    /// Shows a tip on the editor's feedback line, or keeps it until the editor has started.
    void Tell(std::string tip);

    std::deque<std::string> replies_;  // Sent to the host, not yet taken.
    std::mt19937 archiveIds_{std::random_device{}()};
    std::vector<std::string> untold_;  // Tips kept until the editor has started.
    bool showDebugPannel_ = false;
    std::optional<pb::OpenPainting> lastBlankPage_;  // The blank page opened last, until the next new work.
    int pagesOpened_ = 0;                            // The pages that the engine has reported open.
    RoutineHandle pageOpener_;
    // The saves to be told of that are not yet answered, oldest first, with their files.
    std::deque<std::pair<std::string, SaveOutcome>> savesUnanswered_;
    /// The scene on screen that the local scene file holds, as `ArchiveCom::DocumentsLoaded` counted it when it was
    /// loaded from the file or saved into it; none while the file holds another work, or none that this run has seen.
    std::optional<uint64_t> fileWork_;
    /// A load of the local scene file was asked for and has not been answered yet.
    bool fileLoadAsked_ = false;
    /// The selection changed without a report from the view, as a host's selection does, and the channel box has not
    /// been shown it yet.
    bool selectionUnshown_ = false;
};

}  // namespace KuvoLab
