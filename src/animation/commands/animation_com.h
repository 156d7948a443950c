#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "animation/curves/animation_layer.h"
#include "animation/keys/anim_com.h"
#include "core/world/com_singleton.h"
#include "messages/Operation.pb.h"
#include "platform/base/ordered_map.h"

namespace Kuvo3 {

class ArchiveBase;
class IOperCommit;

/// One object's layer as it stood before a key edit: what one key undo or redo puts back.
struct AnimationSaveData {
    int index = 0;         ///< The object's entity index.
    int layerIndex = 0;    ///< The layer that the edit touched; the only one that is put back.
    int baseOwner = 0;     ///< For the base layer, whose keys it held then (`AnimCom::BaseLayerOwner`).
    bool hadLayer = true;  ///< False when the object had no such layer then: putting the record back removes it.
    AnimationLayer anim;
};

/// Carries out the host's and the editor's animation commands on the objects' `AnimCom`s: whole animations, keys over
/// frame ranges, single keys from the curve editor and animation layers. It also keeps the key undo history, whose
/// steps the scene's undo reaches, and answers the editor's questions about layers and keys.
///
/// Lives on the world object from boot on; main thread only.
class AnimationCom final : public ComSingleton<AnimationCom> {
public:
    using SaveState = std::vector<AnimationSaveData>;

    bool isRecording = false;  ///< A timeline recording runs.
    bool isAll = false;        ///< The curve editor lists every object's nodes, not only the selection's.
    /// Newest last. Both are emptied when another scene is loaded, since their indexes then name other objects.
    std::vector<SaveState> undoKeyStack, redoKeyStack;
    std::vector<int> editingLayers{0};  ///< The layers that keying writes into.

    // ---- The commands, also called directly by the timeline and the curve editor

    void AnimationOperation(const pb::AnimationOperation& request);
    /// Changes one key, and answers with `AnimationCurveOperationCallBack` for each layer it changed.
    void CurveOperation(const pb::AnimationCurveOperation& request);
    void KeyOperation(const pb::AnimationKeyOperation& request);
    void AnimationLayerOperation(const pb::AnimationLayerOperation& request);
    /// Clears every layer of the objects with those indexes; one undo gives them all back. Objects without
    /// animation are left alone, and nothing is recorded when none of them had any.
    void ClearAnimations(std::span<const int> indexes);
    /// Merges every layer of the object and the clips of its animation track into its base layer. One undo gives back
    /// the layers and the clips as they were; an object without animation is left alone.
    void CombineAnimations(int index);

    /// Readies the animations of the selection for keying: events heard, automatic keying as the editor has it.
    void CheckAnimation(bool isForcebind);
    /// One key operation on one component, in each unlocked layer of the request's index, as a step back of its own.
    void KeyOperation2(const pb::AnimationKeyOperation& request, AnimCom& component, Ref<Transform> target);

    // ---- Key undo

    /// Pushes a step and records it with the scene's undo, whose undo and redo run `UndoKey` and `RedoKey`.
    void AddUnDo(SaveState states);
    /// Pushes the selected object's base layer as a step.
    void SaveUndo();
    /// Pushes one step holding these (object index, layer) pairs as they are now, each once; false, pushing nothing,
    /// when none of the objects is animated.
    bool AddUnDoOf(std::span<const std::pair<int, int>> layers);
    /// Runs `change` and pushes one step holding those of these layers whose keys it changed, as they were before;
    /// false, pushing nothing, when it changed none.
    bool AddUnDoOf(std::span<const std::pair<int, int>> layers, const std::function<void()>& change);
    void UndoKey();
    void RedoKey();

    // ---- Questions of the editor

    /// 0 when no object has that index.
    int GetLayerWeight(int objIndex, int layerIndex, int frame);
    /// None when no object has that index.
    std::optional<std::vector<pb::AnimationLayerData>> GetLayerData(int index);
    /// How the built-in clip of that prop plays; `hasAnimate` false for any other object.
    pb::TimeLineOperation GetAnimationData(int index);
    /// One per selected item, in selection order.
    std::vector<AnimationClipInfo> GetSelectedAnimationInfos(int layerIndex, std::span<const std::string> channels);
    /// One per animation in the scene.
    std::vector<AnimationClipInfo> GetAllAnimationInfo(int layerIndex);
    /// The nodes of that layer, of the selection or of every animated object in the ring. Valid until the layers
    /// change.
    std::vector<AnimationNode*> GetSelectedAnimationNodes(int layerIndex);
    std::vector<AnimationNode*> GetAllAnimationNodes(int layerIndex);

    /// Films the timeline from `startFrame` up to, not including, `endFrame` into an MP4 video in the data folder's
    /// "videos", posing and drawing each frame before taking it. The callback gets false at once while another
    /// recording runs, and false when the settings make no video or the file cannot be written; the editing aids come
    /// back however it ends. Run it with this service's `StartRoutine`, so that it stops with the service.
    Routine RecordTimeLine(int startFrame, int endFrame, int frameRate, std::string savePath,
                           std::function<void(bool)> callback);
    /// Ends a running timeline recording after its current frame.
    void StopRecording() { isRecording = false; }
    /// What the timeline's record button does: ends a running recording; otherwise films the play range up to, not
    /// including, its stop frame, at the animation's frame rate, names the recording after the local time, and tells
    /// the user "录制成功" with that name, or "录制失败".
    void ToggleTimeLineRecording();

    // ---- The user's own animation files, in "self/<dirName>" of the data folder

    /// Names without extension, in the order the folder lists them; empty for a missing folder.
    static std::vector<std::string> GetLocalDiyFiles(const std::string& dirName);
    /// Each animation's name and its preview picture, in the order the folder lists them.
    static OrderedMap<std::string, std::string> GetLocalDiyFilesWithImage(const std::string& dirName);
    /// Each animation's name and the video beside it, if there is one, in the order the folder lists them.
    static OrderedMap<std::string, std::optional<std::string>> GetLocalDiyFilesWithVideo(const std::string& dirName);
    /// Deletes the animation's file, but not its video. A name that would leave the folder deletes nothing.
    static void DeleteLocalAnim(const std::string& dirName, const std::string& animName);

private:
    void OnCreate() override;
    void OnDestroy() override;

    /// A key command from the queue. The editor's key tools send one for each selected object and editing layer at a
    /// press, and those that one frame carries make one step back; each of the host's commands is a step of its own.
    void OnKeyOperation(const pb::AnimationKeyOperation& request, CommandSource source);
    /// Pushes the step of a key command, or adds its records to the step that the editor's commands of this frame
    /// began.
    void AddKeyStep(SaveState step);

    /// `KeyOperation2`, whose undo record, when the request asks for one, goes into `step` when there is one, and is
    /// pushed as a step of its own otherwise.
    void KeyOne(const pb::AnimationKeyOperation& request, AnimCom& component, Ref<Transform> target, SaveState* step);
    /// Restores each record's layer, and returns the layers as they were before.
    SaveState Restore(const SaveState& state);
    /// Restores a base-layer record taken while the base layer held other keys than it holds now, and returns what
    /// it replaced.
    static AnimationSaveData RestoreAside(const AnimationSaveData& record, AnimCom& animation);
    /// The animation's layer as it is now, for an undo step.
    static AnimationSaveData Snapshot(int index, const AnimCom& component, int layerIndex);

    bool joinsFrameStep_ = false;  ///< The running key command comes from the editor.
    /// The step that the editor's key commands of `joinedFrame_` pushed, while it is the newest of the history.
    Shared<IOperCommit> joinedCommit_;
    int64_t joinedFrame_ = -1;
    Shared<IOperCommit> lastCommit_;  ///< The scene history's commit of the newest step that `AddUnDo` pushed.
};

}  // namespace Kuvo3
