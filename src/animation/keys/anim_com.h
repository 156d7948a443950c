#pragma once

#include <map>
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
class BipedIk;
class FullBodyIk;
}  // namespace platform

namespace KuvoLab {
class AnimIkCtrl;
class IKComponent;
}  // namespace KuvoLab

namespace Kuvo3 {

class AnimContainer;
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
    Ref<FullBodyIk> animateik;  ///< An actor's second solver, which keys drive. Empty until that is set up.
    Ref<BipedIk> bik;           ///< The rig's, for its pelvis constraint.
    Ref<IKComponent> ikCom;     ///< The actor's rig; empty for other objects.
    Shared<AnimationClip> currentClip;
    Shared<AnimationClip> blendShapeClip;
    Ref<Transform> ikroot;  ///< The parent of the animation's IK controls.

    bool isPlaying = false;
    bool isLegacy = false;  ///< Set by every key, so that the object's own keys are known to pose it.
    bool isHuman = false;
    bool isListen = false;  ///< The key events are heard.
    KuvoAnimationType animType = KuvoAnimationType::Obj;
    AnimTangentMode oldTangentMode = AnimTangentMode::AUTO;  ///< What a key asked for in `AUTO` gets instead.

    OrderedMap<IKtype, Ref<AnimIkCtrl>> animIks;
    std::map<int, AnimationLayer> animationLayers;  ///< By index; every walk over them goes in ascending order.
    OrderedMap<std::string, Ref<AnimContainer>> insideClips;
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
    /// Gives an object that plays clips of its own (a clip player or an animator at or below it) an animation that
    /// follows the timeline. Does nothing for other objects, or when it has one.
    static void CheckInsideAnimation(Transform& target);
    /// -1 when `t1` is `t2` or lies below it, 1 when `t2` lies below `t1`, else 0: deeper transforms sort first.
    static int CompareTransforms(Ref<Transform> t1, Ref<Transform> t2);
    /// Sets the frame that the timeline shows and poses every animated object there, as dragging the playhead does.
    static void Seek(float frame);

    /// Runs once, when the component is made; calling it again costs nothing.
    void Init();
    /// Finds the object's rig and, for an actor, sets up the controls that keys drive.
    void InitAnimIK();
    void SetupHuman();
    /// The animation's control for that part of an actor; empty when there is none.
    Ref<AnimIkCtrl> GetIK(IKtype type) const;
    /// A clip of 24 frames a second that plays once.
    static Shared<AnimationClip> CreateNewClip(const std::string& name);
    Shared<AnimationClip> GetCurrentClip();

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

    // ---- Sampling

    /// Poses the object at the frame from its keys.
    void PlayWithFrame(float frame);
    /// The layer's weight in per cent at the frame; 0 when there is no such layer.
    int GetLayerWeight(int layerIndex, int frame) const;
    /// Stops playback; with `isSetplaying` also says that nothing plays.
    void CleanPlaying(bool isSetplaying);
    void Play(bool isPlay, int startFrame);
    /// Applies one value of a camera's settings.
    void PlayCameraFrame(Transform& targetCam, const std::string& key, float value);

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
    void PlayListen(bool on);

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
    /// At the current frame, without showing the result.
    void SetLayerWeight(int layerIndex, int weight);
    void SetLayerWeight(int layerIndex, int frame, int weight);
    void RemoveLayerWeight(int layerIndex, int frame);
    /// Adds an inactive copy of the layer, one above the highest index.
    void CopyLayer(int layerIndex);
    /// Refuses the two base layers.
    void DeleteLayer(int layerIndex);
    /// Folds the listed unlocked layers into the lowest of them, each as its offset from the timeline's mix.
    void CombineLayers(std::span<const int> layerIndices);

    // ---- Whole animations

    /// Loads the keys, `offset` frames later. `isSelf` says that they were made on this very object.
    void ReadAnim(const pb::KuvoAnim& anim, bool isClearOld, bool isSelf, int offset, AnimType animType, bool playNow);
    /// The base layer; nothing when there is none.
    std::optional<pb::KuvoAnim> SaveAnim();
    /// Forgets every key and layer.
    void DeleteAnim();
    /// Lets the typed angles of all that has keys follow its rotation.
    void UpdateEulerAngles();

    // ---- Node maps, as clips and files hold them

    /// The stored keys as nodes of this object, `offset` frames later.
    OrderedMap<Ref<Transform>, AnimationNode> DecodeAnim(const pb::KuvoAnim& anim, int offset, bool isSelf);
    std::optional<pb::KuvoAnim> SaveAnim(const OrderedMap<Ref<Transform>, AnimationNode>& nodes);
    /// The nodes with one key on every frame.
    pb::KuvoAnim BakeAnim(const OrderedMap<Ref<Transform>, AnimationNode>& nodes);
    void LoadAnim(const OrderedMap<Ref<Transform>, AnimationNode>& nodes, AnimType animType, bool isPlayNow);
    /// The blend-shape curves of the object itself, from their first key to their last, in seconds.
    std::tuple<std::optional<pb::KuvoTransform>, float, float> SaveFaceDrive();
    pb::KuvoAnim InsideClipToAnim();
    /// Whether the object has keys in any layer, or clips on its timeline tracks.
    static bool HasAnyAnimationData(const ArchiveBase& archive);
    /// Adds the present values of the object's other animated channels to a bake node at the frame.
    void GetExtraKeys(int frame, AnimationNode& node);
    /// Poses the object with one of its model's own clips.
    void PlayInsideClip(const std::string& name, float time);
    void PlayParticles(float time, bool loop);

    // ---- Timeline clips

    /// From `EditAnimationClip` until `EndEditAnmationClip`, the base layer holds the clip's keys.
    bool isEditingAnimationClip = false;
    /// Sets the base layer's own keys aside and puts the clip's nodes there for editing. Refused while another clip is
    /// being edited.
    void EditAnimationClip(OrderedMap<Ref<Transform>, AnimationNode> clip_node_dic);
    /// The edited keys, and the base layer's own keys back in their place.
    OrderedMap<Ref<Transform>, AnimationNode> EndEditAnmationClip();
    /// Puts those nodes back into the base layer while editing.
    void RevertAnmationClip(OrderedMap<Ref<Transform>, AnimationNode> clip_node_dic);
    /// The edited keys so far; editing goes on.
    OrderedMap<Ref<Transform>, AnimationNode> SaveAnmationClip();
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
    /// What the user sees once a layer changes: the object at the current frame.
    void Resample();
    /// The index of the scene object that the animation belongs to.
    int ArchiveIndex() const;
    void ApplyNode(AnimationNode& node, float t);
    void PostCount(const std::string& what) const;

    ClipSampler clipSampler_;
    OrderedMap<Ref<Transform>, AnimationNode> setAsideBase_;  ///< The base layer's own keys while a clip is edited.
};

}  // namespace Kuvo3
