#pragma once

#include <any>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "animation/curves/anim_chanel.h"
#include "animation/curves/animation_layer.h"
#include "common/vocabulary/ik_type.h"
#include "core/prelude.h"
#include "messages/Common.pb.h"
#include "messages/Resources.pb.h"
#include "platform/animation/clip_sampler.h"
#include "platform/base/engine_local.h"
#include "platform/base/ordered_map.h"

namespace kuvo3 {
class KuvoTimeLineClip;
}

namespace platform {
class AnimationClip;
class Animator;
class AudioClip;
class BipedIk;
class ClipPlayer;
class FullBodyIk;
class ParticleEmitter;
}  // namespace platform

namespace KuvoLab {
class AnimIkCtrl;
class IKComponent;
}  // namespace KuvoLab

namespace Kuvo3 {

class AnimContainer;
class TolvanePlayer;
class ArchiveBase;
class EventParam;

/// What the timeline shows of an object's keys.
struct AnimationClipInfo {
    std::vector<int> frameList;  ///< The keyed frames found, in the order found.
    bool isPlaying = false;
    float total_time = 0;  ///< Of the current clip, in seconds.
    std::string clipName;
    std::string goName;  ///< The transform asked about, or the control that stands in for it.
};

/// The keyframe animation of one scene object: its layers of keys, how they are keyed and edited, and how the object
/// is posed from them at a frame.
///
/// The component sits on the object that carries the `ArchiveBase`, and every service reaches it through
/// `CheckAnimation`. Keys live in layers (`animationLayers`, by ascending index): -1 is the clip layer, 0 the base
/// layer, 1 and up are the user's. A layer holds one node per animated transform, and a node one curve per channel.
/// All of it runs on the main thread.
class AnimCom final : public Component {
public:
    Ref<FullBodyIk> animateik;   ///< An actor's second solver, which keys drive. Empty until that is set up.
    Ref<BipedIk> bik;            ///< The rig's, for its pelvis constraint.
    Ref<IKComponent> ikCom;      ///< The actor's rig; empty for other objects.
    Ref<TolvanePlayer> mmd_vmd;  ///< The MMD motion that the timeline drives on this object; empty without one.
    Ref<Animator> _animator;     ///< At or below the object; see `GetAnimator`.
    Ref<ClipPlayer> _animCom;    ///< The player of the component's own clips; see `GetAnimationCom`.
    Shared<AnimationClip> currentClip;
    Shared<AnimationClip> blendShapeClip;
    Ref<Transform> ikroot;                        ///< The parent of the animation's IK controls.
    NodeMap blendAnimDic;                         ///< What `ReadAnimByBlendshap` shows.
    std::map<int, Shared<AudioClip>> musicFrame;  ///< Sounds keyed by frame.

    bool isPlaying = false;
    bool isLegacy = false;  ///< Set by every key, so that the object's own keys are known to pose it.
    bool isHuman = false;
    bool isListen = false;  ///< The key events are heard.
    KuvoAnimationType animType = KuvoAnimationType::Obj;
    AnimTangentMode oldTangentMode = AnimTangentMode::AUTO;  ///< What a key asked for in `AUTO` gets instead.

    OrderedMap<IKtype, Ref<AnimIkCtrl>> animIks;
    std::map<int, AnimationLayer> animationLayers;  ///< By index; every walk over them goes in ascending order.
    OrderedMap<std::string, Ref<AnimContainer>> insideClips;
    /// The clips that the object's model brought along, by name, as its clip player holds them.
    OrderedMap<std::string, Shared<AnimationClip>> insideAnimatorClips;
    bool isInitlize = false, isInitAnimIks = false, isglobalListen = false, hasAutoListen = false;
    Vec3 leftFootStart, rightFootStart;  ///< Where the rig's feet were pinned when the animation took it over.
    int count = 0;                       ///< How many times the rig was given back to posing.
    float time = 0;                      ///< Where playback is, in seconds.
    RoutineHandle playCoro;
    int command_count = 0;  ///< What the last key or edit command touched, for its short report.

    /// Frames per second, for every animation.
    static int& frameRate() { return EngineLocal<Settings>().frameRate; }

    // ---- Set-up and events

    /// The animation of the scene object that `target` belongs to, added when it has none, with its key events heard.
    /// Empty, with a warning, when no scene object holds `target`.
    static Ref<AnimCom> CheckAnimation(Transform& target);
    /// Gives an object that plays clips or effects of its own (a clip player, an animator or a particle system at or
    /// below it) an animation that follows the timeline. Does nothing for other objects, or when it has one.
    static void CheckInsideAnimation(Transform& target);
    /// -1 when `t1` is `t2` or lies below it, 1 when `t2` lies below `t1`, else 0: deeper transforms sort first.
    static int CompareTransforms(Ref<Transform> t1, Ref<Transform> t2);
    /// Sets the frame that the timeline shows and poses every animated object there, as dragging the playhead does.
    static void Seek(float frame);
    /// Makes the timeline reach `lastFrame`, for a motion that has just been put on something: when it ends earlier,
    /// its end and the play range's end both move there, up to `AnimModel::kLastFrame`. A timeline that reaches it
    /// already is left as it is.
    static void CoverFrame(int lastFrame);

    /// Runs once, when the component is made; calling it again costs nothing.
    void Init();
    /// Finds the object's rig and, for an actor, sets up the controls that keys drive.
    void InitAnimIK();
    /// The rig at or below the object that no other scene object below it owns: a group that holds an actor animates
    /// the group, while the actor's own component keys its rig.
    Ref<IKComponent> OwnRig() const;
    void SetupHuman();
    /// Makes the animation's control of that part of the actor, under `ikroot`, following its bone.
    void CreateAnimIKs(IKtype type);
    /// The humanoid animator at or below the object, kept once found; empty without one.
    Ref<Animator> GetAnimator();
    /// The clip player that plays the component's own clips: the first one at or below the object, else a new one on
    /// the object. It never starts a clip by itself.
    Ref<ClipPlayer> GetAnimationCom();
    /// The animation's control for that part of an actor; empty when there is none.
    Ref<AnimIkCtrl> GetIK(IKtype type) const;
    /// A clip of 24 frames a second that plays once.
    static Shared<AnimationClip> CreateNewClip(const std::string& name);
    Shared<AnimationClip> GetCurrentClip();
    /// The clip that the object's own nodes write their curves into: the current clip, unless that is a chosen
    /// built-in clip, which plays as it is and is never written into.
    Shared<AnimationClip> KeysClip();
    /// Whether the current clip is one of the object's built-in clips.
    bool PlaysBuiltInClip() const;

    /// Follows the timeline, also while the object is hidden.
    void BindGlobalEvent();
    void UnBindGlobalEvent();
    /// Hears the editing events while its object is the one being posed.
    void BindEvent();
    void UnBindEvent();
    /// Records edits at the current frame while on, and while the key events are heard.
    void SetAutoRecord(bool IsAuto);

    // ---- Keying

    /// The node of the transform in that layer, made when missing. Empty for no transform or no such layer.
    AnimationNode* GetNode(int layer, Ref<Transform> transform);
    /// A node for the transform that belongs to no layer, for scratch work.
    std::optional<AnimationNode> CreateNode(Ref<Transform> transform);

    /// Writes one key under the channel's own key name. `AUTO` becomes `oldTangentMode`.
    void OnAddKeyToCurve(AnimationNode& node, ANIM_CHANEL chanel, const std::string& type, float value, int frame,
                         AnimTangentMode mode);
    /// Writes one key under an explicit key name. `AUTO` becomes `oldTangentMode`.
    void OnAddKeyToCurveEx(AnimationNode& node, ANIM_CHANEL chanel, const std::string& keyName, const std::string& type,
                           float value, int frame, AnimTangentMode mode);

    /// Keys the present state of a transform at the frame: all its channels for `ALL`, else that one, leaving out
    /// those in `mask`.
    void KeyObj(int layer, Ref<Transform> transform, int frame, ANIM_CHANEL chanel,
                std::span<const ANIM_CHANEL> mask = {});
    /// Keys the whole of what the transform stands for, and reports how many keys that made.
    void OnKeyAll(int layer, Ref<Transform> transform, int frame, bool isAuto);
    void OnKeyAll(int layer, Ref<Transform> transform, int frame);
    /// Keys every transform of the object in every unlocked active layer at the current frame.
    void superKey();
    /// The channels that auto-record must leave out: all but those with a curve whose value has moved.
    std::vector<ANIM_CHANEL> CheckKeyObjChannels(int layer, Ref<Transform> transform, int frame);
    /// Whether the present value of the channel equals `value`.
    bool CheckKeyObjChannel(int layer, Ref<Transform> transform, ANIM_CHANEL chanel, float value);
    /// Whether the channel's last key before the frame is missing or equals the present value.
    bool CheckKeyObjChannelAt(int layer, Ref<Transform> transform, ANIM_CHANEL chanel, int frame);
    /// Re-keys, at the current frame, what the user has changed of the selection.
    void OnRecord();
    /// Keys the present state, while automatic keying is on and the object is selected.
    void RecordSelf();

    // ---- Keying an actor's rig and the extra channels. Every key goes to the current frame.

    /// Keys a control or bone of the actor with the controls and bones linked to it; `frame` is not used.
    void KeyHuman(int layer, Ref<Transform> transform, int frame, ANIM_CHANEL chanel);
    /// Keys the angles of every main bone, and the position of the hips.
    void KeyHumanBones(int layer);
    /// Keys every animation control and every main bone of the actor.
    void FullKey(int layer);
    /// Keys one extra channel from the values that its panel gives (their layout depends on the channel). Values of
    /// the wrong kind, or too few, write nothing and are logged. `node` may be null: the transform's node then.
    void OnAddExtrakey(int layer, Ref<Transform> transform, AnimationNode* node, ANIM_CHANEL chanel,
                       std::span<const std::any> values);
    /// The same on the animation of the transform's object, which is added when missing.
    static void AddExtraKey(int layer, Ref<Transform> transform, AnimationNode* node, ANIM_CHANEL chanel,
                            std::span<const std::any> values);

    // ---- Sampling

    /// Poses the object at the frame from its keys.
    void PlayWithFrame(float frame);
    /// The layer's weight in per cent at the frame; 0 when there is no such layer.
    int GetLayerWeight(int layerIndex, int frame) const;
    /// Stops playback; with `isSetplaying` also says that nothing plays.
    void CleanPlaying(bool isSetplaying);
    void Play(bool isPlay, int startFrame);
    /// The routine that `Play` starts: the current clip from `time` on, one step a fixed step, held at its end. A
    /// `isLegacy` clip is the component's own and plays on the clip player's object; a clip of the model plays on the
    /// animator's.
    RoutineHandle playControl(bool isLegacy);
    /// Applies one value of a camera's settings.
    void PlayCameraFrame(Transform& targetCam, const std::string& key, float value);
    /// Poses the given nodes at the frame through a scratch clip, blend shapes included. Changes no layer.
    void PlayWithFrameByBlendshap(NodeMap& nodes, float frame);

    // ---- Editing keys over frame ranges (both ends included)

    /// Marks a range of the covered curves for the next paste, and reports the number of nodes.
    void CopyFrame(int layer, Ref<Transform> transform, int start, int end, bool isCut, ANIM_CHANEL chanel);
    void OnCopyFrame(int layer, Ref<Transform> transform, int start, int end, bool isCut, ANIM_CHANEL chanel);
    /// Pastes what each covered curve marked onto the range; drops curves left empty.
    void PasteFrame(int layer, Ref<Transform> transform, int start, int end, ANIM_CHANEL chanel);
    void OnPasteFrame(int layer, Ref<Transform> transform, int start, int end, ANIM_CHANEL chanel);
    /// Deletes the keys of the range and shows the result.
    void OnDeleteFrame(int layer, Ref<Transform> transform, int start, int end, ANIM_CHANEL chanel);
    void OnDeleteKey(int layer, Ref<Transform> transform, int start, int end, ANIM_CHANEL chanel);
    /// Removes curves without keys from every node of the layer.
    void CheckNullCurve(int layer);
    /// Gives the keys of the range one tangent mode, which later `AUTO` keys take too.
    void SetCurveTangent(int layer, Ref<Transform> transform, int start, int end, AnimTangentMode mode,
                         ANIM_CHANEL chanel);
    void OnSetTangent(int layer, Ref<Transform> transform, int start, int end, AnimTangentMode mode,
                      ANIM_CHANEL chanel);
    /// Hands an actor's rig to the animation while the timeline is dragged or plays, and back.
    void OnStartDrag();
    void OnEndDrag();
    /// Ends the waits of `OnEndDrag` at once, and drops a refresh still due after an edit, so that a pose played on
    /// the rig is not taken over by them.
    void GiveRigBackNow();
    void PlayListen(bool on);

    // The same operations over a whole actor, or one part of it with its linked controls and bones.
    void FullCopy(int layer, Ref<Transform> transform, int start, int end, bool isCut, ANIM_CHANEL chanel);
    void OnCopyHuman(int layer, Ref<Transform> transform, int start, int end, bool isCut, ANIM_CHANEL chanel);
    void FullPaste(int layer, Ref<Transform> transform, int start, int end, ANIM_CHANEL chanel);
    void OnPasteHuman(int layer, Ref<Transform> transform, int start, int end, ANIM_CHANEL chanel);
    /// Deletes the range of that channel (all of them for `ALL`) in every node of the layer.
    void DeleteAllKeys(int layer, int start, int end, ANIM_CHANEL chanel = ANIM_CHANEL::ALL);
    void DelteHuman(int layer, Ref<Transform> transform, int start, int end, ANIM_CHANEL chanel);
    void DelAllKey(Ref<Transform>, int) {}
    void FullCurve(int layer, Ref<Transform> transform, int start, int end, AnimTangentMode mode, ANIM_CHANEL chanel);
    void SetHumanCurve(int layer, Ref<Transform> transform, int start, int end, AnimTangentMode mode,
                       ANIM_CHANEL chanel);
    /// The transforms that an edit of this one touches: itself first, then its linked controls and bones. A transform
    /// may be listed twice.
    std::vector<Ref<Transform>> GetModifyList(Ref<Transform> transform);
    /// The nodes that an edit of the transform concerns: all of the layer's for a whole actor.
    std::vector<AnimationNode*> GetSelectNode(int layer, Ref<Transform> transform);
    /// Whether the object has keys in some layer, or clips on the timeline.
    static bool HasAnyAnimationData(ArchiveBase& archive);

    /// Whether a node of layer 0 has a curve of that name.
    bool HasKey(const std::string& keyName);
    /// Whether that curve of that transform has a key at the frame.
    static bool HasFrame(Ref<Transform> transform, int layer, const std::string& keyName, int frame);
    /// -1 without such a curve, 0 when it has keys, 1 when one of them is at the current frame.
    int CheckKeyInfo(int layer, Ref<Transform> transform, const std::string& keyName);
    /// Whether the curve has keys, and whether one is at the current frame. No transform means the object's own.
    std::pair<bool, bool> GetKeyIsInAnimFrame(int layer, const std::string& keyName, Ref<Transform> transform);
    /// The keyed frames of the transform, or of the whole object when it is asked for and not the gizmo's target;
    /// only those of the listed key names when there are any. Empty until the object's keys have posed it.
    AnimationClipInfo GetInfo(int layer, Ref<Transform> transform, std::span<const std::string> keyNames = {});
    /// The object's own transform, then the rig's and its main bones for an actor.
    std::vector<Ref<Transform>> GetRecordBones() const;
    /// For a bake: keys in `node`, at the frame, the present value of every extra curve that the timeline's clips or
    /// a layer drive on the object itself. A curve that `node` already keys at the frame keeps its key. Does nothing
    /// without a node.
    void GetExtraKeys(int frame, AnimationNode* node);

    // ---- Layers

    /// Leaves only the clip layer and the base layer, both empty.
    void ReInitAnimationLayers();
    /// A new active layer, one above the highest index.
    AnimationLayer& AddLayer();
    std::vector<pb::AnimationLayerData> GetLayerDatas() const;
    void SetLayerName(int layerIndex, const std::string& name);
    void SetLayerActive(int layerIndex, bool isActive);
    void SetLayerIsLock(int layerIndex, bool isLock);
    void SetLayerColor(int layerIndex, float r, float g, float b, float a);
    /// At the current frame; the object shows the new weight at once.
    void SetLayerWeight(int layerIndex, int weight);
    void SetLayerWeight(int layerIndex, int frame, int weight);
    void RemoveLayerWeight(int layerIndex, int frame);
    /// Adds an inactive copy of the layer, one above the highest index.
    void CopyLayer(int layerIndex);
    /// Refuses the two base layers.
    void DeleteLayer(int layerIndex);
    /// Folds the listed unlocked layers into the lowest of them, each as its offset from the timeline's mix.
    void CombineLayers(std::span<const int> layerIndices);
    void GetFrameDatas() {}
    /// The clip layer (-1) or the base layer (0) as a new animation has it; throws for any other index.
    static AnimationLayer NewBaseLayer(int index);
    /// The layer's settings and weights, as the channel box lists them, without its keys.
    static pb::AnimationLayerData LayerDataOf(const AnimationLayer& layer);

    // ---- Whole animations

    /// Decodes the keys and loads them into the base layer, `offset` frames later: replacing it (wholly or the part
    /// that `animType` names) with `isClearOld`, else merging key by key. `isSelf` says that they were made on this
    /// very object, so an actor's bones are not retargeted.
    void ReadAnim(const pb::KuvoAnim& anim, bool isClearOld, bool isSelf, int offset, AnimType animType, bool playNow);
    /// The nodes of the stored keys, found below this object, `offset` frames later. Records that fail or find no
    /// transform are left out. Changes no layer.
    NodeMap DecodeAnim(const pb::KuvoAnim& anim, int offset, bool isSelf);
    /// The same for a motion converted from an outside format, whose paths start below the rig.
    NodeMap DecodeAnim2(const pb::KuvoAnim& anim, int offset);
    /// `DecodeAnim` over the following frames, for a routine to await: the keys are worked out on workers, and `nodes`
    /// takes the same nodes once they are ready. Fails, leaving `nodes` as it is, when this object is gone by then.
    Routine DecodeAnimOverFrames(std::shared_ptr<const pb::KuvoAnim> anim, int offset, bool isSelf, NodeMap& nodes);
    /// `ReadAnim` over the following frames, for a routine to await: the keys are worked out on a worker and the layer
    /// takes them when they are ready, with the same result. Fails, changing nothing, when this object is gone by
    /// then.
    Routine ReadAnimOverFrames(std::shared_ptr<const pb::KuvoAnim> anim, bool isClearOld, bool isSelf, int offset,
                               AnimType animType, bool playNow);
    /// Makes the nodes the base layer, or the part of it that `animType` names; the layer takes the nodes themselves.
    void LoadAnim(NodeMap nodes, AnimType animType, bool playNow);
    /// Merges the nodes into the base layer; their keys win where both have one.
    void AddAnim(NodeMap nodes, AnimType animType, bool playNow);
    /// Shows the animation's pose at that share (0 to 100) of its length, without touching the layers.
    void ReadAnimByBlendshap(const pb::KuvoAnim& anim, float percent);
    /// Puts every curve of every layer into the current clip again.
    void ResetAllNodes();
    void AddVoiceKey(int frame, Shared<AudioClip> clip);
    void UpdateMusic();
    void PlayVoice(int) {}

    /// The stored form of the nodes, by default the object's own keys in the base layer (also while a clip is
    /// edited); nothing when neither is there.
    std::optional<pb::KuvoAnim> SaveAnim(const NodeMap* nodes = nullptr);
    /// What a saved object keeps of its animation: `SaveAnim` of the base layer, and in `layers` every other layer in
    /// index order, with its settings, its weights and its own keys. The two base layers are among them only once
    /// their settings differ from a new animation's, or the clip layer holds keys; the base layer's keys stay in
    /// `node_data`. Nothing when there is no base layer.
    std::optional<pb::KuvoAnim> SaveAnimWithLayers();
    /// Gives the object the layers that `SaveAnimWithLayers` wrote into `anim.layers`, replacing any layer of the same
    /// index, the base layer's keys excepted: those are read by `ReadAnim`. Entries below -1 are left out.
    void ReadLayers(const pb::KuvoAnim& anim);
    /// The same with an actor's bone keys re-expressed on the standard skeleton that all actors share.
    pb::KuvoAnim SaveAnimWithStandardSkeleton(const NodeMap* nodes = nullptr);
    /// The most frames that a bake writes, as many as an imported motion may hold (37.5 minutes).
    static constexpr int64_t kMaxBakeFrames = 54000;
    /// One key a frame of every curve, from the first keyed frame up to and including the last. Throws, writing
    /// nothing, when the keys span more than `kMaxBakeFrames`.
    pb::KuvoAnim BakeAnim(const NodeMap* nodes = nullptr);
    /// The timeline's clips of the object with every active layer weighed onto their keys; the base layer itself
    /// when the object has no clips.
    NodeMap CombineAllAnimations();
    /// Makes that merge the object's only animation: its animation track is removed, and the merged keys become the
    /// base layer, shown at once.
    void CombineAllToBaseLayer();
    /// The object's own blend-shape curves, for a face-drive clip, with their time range in seconds.
    struct FaceDrive {
        std::optional<pb::KuvoTransform> record;
        float begin = std::numeric_limits<float>::max(), end = -std::numeric_limits<float>::max();
    };
    FaceDrive SaveFaceDrive();
    NodeMap GenerateAllAnimations() { return {}; }
    pb::KuvoAnim InsideClipToAnim() { return {}; }
    /// Reloads the base layer from its own nodes and shows it.
    void ResetAnim();
    /// Forgets every key and layer.
    void DeleteAnim();
    /// Empties the clip layer and the base layer, as `DeleteAnim` does, and leaves the layers above as they are.
    void DeleteBaseAnim();
    /// Lets the typed angles of all that has keys follow its rotation.
    void UpdateEulerAngles();

    // ---- Built-in clips and effects

    /// Poses the object with one of its model's own clips.
    void PlayInsideClip(const std::string& name, float time);
    /// Simulates the object's particle systems to that time.
    void PlayParticles(float time, bool loop);
    /// A new list of the clips that the model's clip player holds; none without such a player.
    std::optional<std::vector<Shared<AnimationClip>>> GetInsideClips() const;
    /// The first particle system on the object or below it; empty without one.
    Ref<ParticleEmitter> GetMainParticle() const;

    // ---- Timeline clips

    /// From `EditAnimationClip` until `EndEditAnmationClip`, the base layer holds the clip's keys.
    bool isEditingAnimationClip = false;
    /// Sets the base layer's own keys aside and puts the clip's nodes there for editing. Refused while another clip is
    /// being edited.
    void EditAnimationClip(NodeMap clip_node_dic);
    /// The edited keys, and the base layer's own keys back in their place.
    NodeMap EndEditAnmationClip();
    /// Puts those nodes back into the base layer while editing.
    void RevertAnmationClip(NodeMap clip_node_dic);
    /// The edited keys so far; editing goes on.
    NodeMap SaveAnmationClip();
    /// Whose keys the base layer holds: 0 for the object's own, else the number of the clip edit under way. Each
    /// edit has a number of its own, so that a key undo taken in one edit is not put back into another.
    int BaseLayerOwner() const { return isEditingAnimationClip ? clipEdits_ : 0; }
    /// While a clip is edited, the object's own base-layer keys, waiting for the edit to end.
    NodeMap& SetAsideBase() { return setAsideBase_; }
    /// The object's keys as a timeline clip "frame_to_clip" that starts at its first key; none without keys.
    std::optional<pb::KuvoTimeLineClip> CovertToClip();
    /// The object's face drive as a clip "drive_to_clip"; none without face keys.
    std::optional<pb::KuvoTimeLineClip> CoverDriveToClip();

    /// Keys one value of `target` on `node` at the current frame, as the key buttons of the drive panels do.
    void AddKeyEx(Ref<Transform> target, AnimationNode& node, ANIM_CHANEL chanel, const std::string& key,
                  const std::string& type, float value, AnimTangentMode mode);
    struct HumanBoneFound {
        int depth = -1;    ///< How many names `path` holds.
        std::string path;  ///< From below the object down to the bone.
        Ref<Transform> bone;
        bool found = false;
    };
    /// The actor's bone of that humanoid name, whatever its case.
    HumanBoneFound CheckHumanBone(const std::string& humanPath) const;
    /// The transform that a stored path names below the object, with "ikcom_root" standing for an actor's rig object,
    /// and the path as resolved; no transform when none is there.
    std::pair<std::string, Ref<Transform>> GetTargetTransByPath(const std::string& path) const;

private:
    /// What loading or adding nodes ends with: the loaded transforms posed at the timeline's frame when `playNow`,
    /// and their inspector angles taken afresh.
    void FinishLoading(const std::vector<Ref<Transform>>& loaded, bool playNow);
    /// How the records of a stored animation meet this object, worked out on the main thread: `targets` holds what
    /// only the main thread may touch, and `keys` the plain data from which any thread works the keys out, one entry
    /// for each target.
    struct DecodePlan {
        struct Target;
        struct Record;
        struct Keys;
        /// What a worker needs.
        struct KeyWork {
            std::vector<Record> records;
            float shift = 0;  ///< Seconds added to every key.
            float hipsRatio = 1;
            std::string name;  ///< This object's, for the log.
        };
        std::vector<Target> targets;
        KeyWork keys;

        DecodePlan();
        DecodePlan(DecodePlan&&) noexcept;
        DecodePlan& operator=(DecodePlan&&) noexcept;
        ~DecodePlan();
    };
    DecodePlan PlanDecode(const pb::KuvoAnim& anim, int offset, bool isSelf);
    /// The keys of every planned record, from plain data only: any thread.
    static std::vector<DecodePlan::Keys> DecodeKeys(const pb::KuvoAnim& anim, const DecodePlan::KeyWork& work);
    NodeMap MakeNodes(const pb::KuvoAnim& anim, const DecodePlan& plan, std::vector<DecodePlan::Keys> decoded);
    /// `LoadAnim`; `decoded` says that the nodes come straight from `MakeNodes`, with their curves and frames made.
    void LoadNodes(NodeMap nodes, AnimType animType, bool playNow, bool decoded);

    struct Settings {
        int frameRate = 24;
    };

    void OnCreate() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Update() override;

    // The handlers of the animation events.
    void OnPlayFrame(float frame) { PlayWithFrame(frame); }
    void OnKeyAllEvent(int layer, Ref<Transform> transform, int frame);
    void OnKey(EventParam& param);
    void DeleteKey(EventParam& param);
    void OnReadInsideAnimation(const std::string& name);
    void OnSaveAnim();

    /// Whether the transform belongs to this component's object and not to another animated object below it.
    bool Owns(const Transform& transform) const;
    /// The layer with that index, or none.
    AnimationLayer* FindLayer(int layerIndex);
    /// Whether the layer is there and locked, which an edit that was not checked before is told in the log.
    bool IsLockedLayer(int layer);
    /// What the user sees once a layer changes: the object at the current frame.
    void Resample();
    /// Gives the rig back to posing after a drag has ended.
    void GiveRigBack();
    /// The index of the scene object that the animation belongs to.
    int ArchiveIndex() const;
    void ApplyNode(AnimationNode& node, float t);
    /// Blend shapes, drives and the camera, once every node is applied.
    void FinishPass(float frame, float t, const NodeMap& working);
    /// The key writer for one value of a node, with the channel's own bound type.
    void KeyValue(AnimationNode& node, ANIM_CHANEL chanel, const std::string& keyName, float value,
                  AnimTangentMode mode);
    /// Keys `ik_weight` on the animation control of the type with the blend weight of the rig's control.
    void KeyIKWeight(int layer, IKtype type);
    /// The transforms that a one-part range operation visits.
    std::vector<Ref<Transform>> HumanPartSet(Ref<Transform> transform);
    /// The controls of the animation, then the main bones, then the object itself.
    std::vector<Ref<Transform>> WholeBodySet(bool withControls);
    /// Whether an actor edit of the transform covers the whole body.
    bool IsWholeBody(const Transform& transform) const;
    void PostCount(const std::string& what) const;
    /// Tells the template instance that holds the object, if any, that its keys have changed, so that a saved scene
    /// keeps them rather than the template's.
    void MarkKeysChanged() const;
    /// Auto-records, each in its own object's animation, the IK controls that constraints tie to `leader`.
    void RecordFollowers(int layer, Ref<Transform> leader);
    /// The typed Euler angles of the transform, read anew from its rotation when that was changed without them.
    static Vec3 TypedEulers(Transform& transform);
    /// In degrees: closer than this, typed angles still describe a rotation.
    static constexpr float kTypedAnglesTolerance = 0.01f;

    ClipSampler clipSampler_;
    NodeMap setAsideBase_;           ///< The base layer's own keys while a clip is edited.
    int clipEdits_ = 0;              ///< How many clip edits have begun.
    Shared<AnimationClip> ownClip_;  ///< The clip of the object's own nodes while a built-in clip is current.
    int passIndex_ = 0;              ///< The index of the object, for the sampling pass under way.
    int motionShownAt_ = -1;         ///< The timeline frame at which the MMD motion was last posed.
    int rigBacksDue_ = 0;            ///< How many ends of a drag still wait to give the rig back.
    int posesPlayed_ = 0;            ///< How many poses were played on the rig, which a later refresh leaves standing.
};

}  // namespace Kuvo3
