#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "animation/staging/diy_preposing2.h"
#include "core/world/com_singleton.h"
#include "messages/Operation.pb.h"
#include "messages/Resources.pb.h"
#include "platform/base/ordered_map.h"

namespace Kuvo3 {

/// Keeps the storyboard presets: records the staged part of the scene into named frames, files each preset as a
/// ".kvm" file of its own, loads presets from such files or from library packages, and stages a frame back, either by
/// rebuilding the scene from it or by switching the objects that a frame staged before. Carries out the host's
/// `PreposingOperation`, which the bus takes at most one of per frame.
///
/// Objects that a frame records or builds carry a `Preposign::PreposignMember`; only those are reused by `PlayPrePose`.
class PreposingCom final : public ComSingleton<PreposingCom> {
public:
    /// The folder that holds one folder per preset, made when the service starts.
    std::filesystem::path rootPath;
    pb::DIYFrame curFrame;            ///< The frame last staged or added.
    Shared<pb::DIYPreposing> curPre;  ///< Empty until a preset has been saved or loaded.
    /// Presets by id, as `GetPre` first loaded them. An id that changes leaves its entry.
    std::map<std::string, Shared<pb::DIYPreposing>> preDic;
    std::map<int, std::string> ids;  ///< The base ids of the last save.
    /// The kinds of object that a frame records.
    static constexpr pb::NodeType recordNode[] = {pb::Camera, pb::Light, pb::Constraint, pb::Actor,
                                                  pb::Prop,   pb::Scene, pb::Group,      pb::Point3D};

    /// The preset of that id: cached, else read from a ".kvm" file at `path` or from the package `pId` at `path`,
    /// with its frames put in name order. Empty, with an error in the log, when it cannot be loaded.
    Shared<pb::DIYPreposing> GetPre(const std::string& pId, const std::string& path);
    /// Makes it current and rebuilds the scene from its frame of that name, or its first.
    void LoadPreposing(Shared<pb::DIYPreposing> pre, const std::string& fName);
    /// Switches the scene to the frame, reusing the objects that earlier frames staged.
    void PlayPrePose(const pb::DIYFrame& frame);
    /// Clears the scene and builds it from the frame.
    void PlayDefaultPose(const pb::DIYFrame& frame);

    /// The staged part of the scene as a new frame, without a name. With `canCheckId`, objects that share an origin
    /// index are logged; they are recorded all the same.
    pb::DIYFrame GetSceneDIYFrame(bool canCheckId);
    pb::DIYFrame GetSceneFrame() { return GetSceneDIYFrame(false); }

    /// Removes every object but the ambient light and the cameras "c_0" and "c_1", which lose their keys and clips, and
    /// the sounds of the timeline.
    void ClearSceneEntitys();
    /// Gives each object that shares its origin index with another its own index instead, so that a capture can tell
    /// them apart; the one whose own index it is keeps it. Cameras, lights and constraints keep theirs.
    void RefreshOriginIndex();
    /// Writes the current preset to its file, and tells the host how that went. An id that is not a plain file name
    /// is not written. True when the file was written.
    bool SaveToLocal();
    /// The ids of the current preset and its frames' objects, as JSON.
    std::string GetNewPre() const;

    // ---- Authoring: what the presets' authors keep beside a preset's file. Each needs a current preset.

    /// Writes the ids, origin indexes and constraint sliders of every frame's objects to "配置数据.json".
    void SavaConfig();
    /// Takes the origin indexes and constraint sliders of "配置数据.json" back into the preset's nodes, by position, in
    /// memory only. A file that is missing or unreadable changes nothing.
    void LoadConfig();
    /// Lifts every channel limit of every actor of every frame, and saves.
    void ClearLimit();
    /// Writes the parent-constraint links of every frame into the project folder of the library's pose `saveName`,
    /// beside its pose table "<saveName>.xlsx", which must be there already: the links as JSON in "约束数据.xlsx", and
    /// the table rewritten as a workbook with one row a frame, its name and then its links.
    void OnSaveCst(const std::string& saveName);
    /// The project folder of the library's item with that id; empty for no name, or an id that the library lacks.
    std::filesystem::path GetPosePath(const std::string& saveName) const;
    void SaveCstToPoseConfig(const std::filesystem::path& path, const std::string& saveName,
                             const OrderedMap<std::string, std::vector<std::string>>& links) const;
    /// A constraint as the configuration file keeps it.
    static void SaveCst(const pb::ConstraintInfo& from, ConstraintInfo2& to);
    /// Takes the record's target and slider origins into the constraint: sliders by position, new ones appended with
    /// full weight. Nodes and sliders that the record lacks stay as they are.
    static void LoadCst(const ConstraintInfo2& from, pb::ConstraintInfo& to);
    void ResetGlobalVolumeProfile() {}

    /// Queues a plain page as wide and high as the preset's mask ratio asks, fitted to the screen; the whole screen
    /// when either term is 0.
    void SendOpenPainting(int maskH, int maskW);

    /// The file of the preset with that id; nothing for an id that is not a plain file name.
    std::optional<std::filesystem::path> PresetFile(const std::string& pId) const;

private:
    void OnCreate() override;
    void InitRootPath();
    void OnPreposingOpt(pb::PreposingOperation request);
    /// False when the operation needs a preset and there is none: it ends without a reply.
    bool Operate(pb::PreposingOperation& request);
    void Tip(const std::string& text) const;
    /// The first frame of the current preset with that name; null for none.
    pb::DIYFrame* FindFrame(const std::string& fName) const;
    /// Sets the play range from an animated frame.
    static void ApplyAnimatedRange(const pb::DIYFrame& frame);
    /// The frame's storyboard contents become the content points' contents.
    static void LoadFrameContents(const pb::DIYFrame& frame);
    /// The id changes: the cached entry of the old id would hand out the renamed preset.
    void ForgetCached(const std::string& pId);
};

/// Plain operations on presets.
struct PreposingTools {
    /// The parent-constraint links of each frame, by frame name in frame order, each as
    /// "source id_source origin&bone&target id_target origin". A link whose target or source is not in the frame is
    /// left out.
    static OrderedMap<std::string, std::vector<std::string>> GetCst(const pb::DIYPreposing& preset);
    /// The links of one constraint, with the frame's top-level nodes by origin index.
    static std::vector<std::string> GetCstInfo(const std::map<int, const pb::ArchiveNode*>& nodes,
                                               const pb::ConstraintInfo& constraint);
};

}  // namespace Kuvo3
