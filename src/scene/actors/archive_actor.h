#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/vocabulary/actor_type.h"
#include "platform/math/color.h"
#include "scene/archive/archive_base.h"

namespace platform {
class AudioSource;
}

namespace KuvoLab {
class FKComponet;
class IKComponent;
}  // namespace KuvoLab

namespace Kuvo3 {

class ActorDiyMat;
class ClothCom;
class KuvoActor;
class TolvanePlayer;
struct FaceInfo;

/// A figure that can be posed. Its model is the first child of its object, and carries the rig. Besides saving and
/// restoring the figure, this is where its customisable appearance is looked up and changed.
class ArchiveActor final : public ArchiveBase {
public:
    /// A part of the body, the face, the hair or the outfit; some stand for a group of parts.
    using Part = pb::DiyActorParamPrefabType;
    template <class T>
    using PerPart = OrderedMap<Part, T>;

    static constexpr int kQuickSetCount = 5;
    /// The garments that are painted onto the skin rather than worn.
    static constexpr Part clothsSkin[] = {pb::OutfitInnerTop, pb::OutfitInnerBottom, pb::OutfitSocks};

    ArchiveActor();

    // A set that is not in use has the `ID` -1.
    std::array<pb::IKFKQuickDisplay, kQuickSetCount> quickDisplays;
    std::array<pb::IKFKQuickSelect, kQuickSetCount> quickSelects;
    bool isShowIK = true;
    bool isShowFK = true;
    std::optional<pb::Frame> defaultPose;            ///< As it stood when it was added.
    std::optional<pb::DiyActorParamPrefab> diyData;  ///< How it was customised.
    std::optional<pb::TexturePack> diyTexPack;       ///< The textures that came of that; see `PackTexture`.
    bool isSetDiyData = false;                       ///< The last `Unpack` applied a customisation.
    Ref<FKComponet> fKComponet;                      ///< Found before the first frame.
    Ref<ClothCom> clothCom;                          ///< Empty until `AddClothCom`.

    /// The layered materials, by their names in lower case and without blanks.
    OrderedMap<std::string, Shared<ActorDiyMat>> matDic;
    std::vector<Shared<ActorDiyMat>> matList;  ///< The same, once for each mesh that uses them.
    OrderedMap<std::string, Shared<FaceInfo>> faceInfoDic;

    /// Also while the actor is hidden. Empty for a model that has none.
    Ref<IKComponent> Rig() const;
    ActorType GetActorType() const;
    /// The look that a new actor of this kind starts with; null when its drive package has none.
    const pb::DiyActorParamPrefab* defaultDpp();

    pb::ArchiveNode Archive() override;
    /// For another 100 ms the picking colliders may be stale, and an animated actor is not yet in its stored pose.
    void Unpack(const pb::ArchiveNode& node) override;
    void OnUndo(pb::Command::Method optKey, const pb::ArchiveNode& node, const Any& data) override;

    /// Takes over the pose, the place and the relations of `old`, but not its customisation. `old` is removed, and this
    /// actor becomes the selection.
    void OnReplace(ArchiveActor& old);

    void PlayDefaulPose();

    // ---- Materials

    /// A layer of a layered material. Tests false for a part that has none.
    struct MaterialSlot {
        Shared<ActorDiyMat> material;
        int layer = 0;

        explicit operator bool() const { return static_cast<bool>(material); }
    };

    /// Finds the customisable materials, and shows on them the textures of `pack`, which may be null.
    void InitMatDic(const pb::TexturePack* pack);
    /// Whether the material of that name gets a base layer under its own texture.
    static bool IsAddBase(std::string_view name);

    /// Where the part is drawn. `ext` is appended to the material's name, to tell the two eyes apart.
    MaterialSlot GetMatInfo(Part part, std::string_view ext = {}) const;
    /// The material property behind one of the part's colour buttons; empty for an unknown button.
    static std::string GetMaterColorName(Part part, std::string_view button);

    // For a part without a material: white, switches that are off, and an intensity of 1.
    Color GetMatColor(Part part, std::string_view button) const;
    bool GetColorEnable(Part part) const;
    bool GetMapEnable(Part part) const;
    bool GetMapIsOverlay(Part part) const;
    float GetIntensity(Part part) const;

    // The same for each part of a group.
    std::vector<pb::DiyActorParamColor> GetChangeColors(Part group) const;
    PerPart<bool> GetMapEnables(Part group) const;
    PerPart<bool> GetMapsIsOverlay(Part group) const;
    PerPart<float> GetIntensitys(Part group) const;

    /// Does nothing for an actor without face records.
    void SetMatColor(Part part, std::string_view button, Color color);
    // A change to one eye also goes to the other.
    void SetColorEnable(Part part, bool isOn);
    void SetMapEnable(Part part, bool isOn);
    void SetMapIsOverlay(Part part, bool isOverlay);
    void SetIntensity(Part part, float intensity);

    /// Spreads the part's colours to what belongs with it: all the hair, the whole outfit, or all the skin.
    void UniformColor(Part part);

    /// Called before the actor is first dressed.
    Ref<ClothCom> AddClothCom();

    // ---- Faces: textures from the package "facial_<id>" that are laid onto the materials

    /// Reads the package's records, once.
    void CheckFaceInit(const std::string& actorId);
    /// The first record for the part; empty when there is none.
    Shared<FaceInfo> GetFaceInfo(Part part) const;

    std::optional<std::string> GetCurFaceId(Part part) const;
    /// Lists only the parts that show one.
    PerPart<std::string> GetCurFaceIds(Part group) const;

    /// Does nothing for an unknown id, or while the package is not loaded.
    void ChangeFace(const std::string& faceId);
    void ClearFace(Part part);
    /// Clears the group, and then shows those of the faces that belong to it.
    void ResetFace(const std::vector<std::string>& faceIds, Part group);

    // ---- Lip sync. All four do nothing for a model that has none.

    void BindAudioSource(Ref<AudioSource> source);
    void UnBindAudioSource();
    void LipSyncBegin();
    void LipSyncStop();

private:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void OnEnableBindEvt() override;
    void OnDisableUnBindEvt() override;

    /// Turning an eye with the gizmo turns its gaze.
    void onInOptByRotate(Ref<Transform> target, Vec3 axis, float amount);

    Transform& Model() const { return GetTransform().Child(0); }
    void UnpackSettings(const pb::ActorExt& ext);
    void UnpackCustomisation(const pb::ArchiveNode& node, const pb::ActorExt& ext);
    /// `reopening`: the pose comes from a work being opened, which stands at the timeline's current frame.
    void UnpackPose(const pb::Frame& frame, bool reopening);
    /// An MMD figure's motion, which plays with the timeline; the one it holds already is not read again.
    void UnpackMotion(const std::string& file, const std::string& cameraFile, bool reopening);
    Routine PutMotionOn(Ref<SceneObject> figure, std::string file, std::string cameraFile, bool reopening);
    /// A file keeps no frame of the timeline: the stored pose is that of the frame the work was saved at. Once that
    /// pose and the motion are on, an animated figure of a work being opened is posed at the current frame, which
    /// the timeline's counter shows.
    void ShowCurrentFrame();
    Ref<TolvanePlayer> MotionPlayer() const;
    /// Saves the figure's own weight for each blend shape that her dance drives, in place of the dance's.
    void SaveOwnFace(pb::ActorExt& ext) const;
    void RefreshAfterUnpack();

    /// Changes the part's layer, and the same layer of the other eye.
    template <class Change>
    void ChangeSlot(Part part, const Change& change);
    void UniformWornPieces(Part part);
    void UniformSkin(Part part);
    void UniformSkinGarments(Part part);

    std::optional<pb::DiyActorParamPrefab> _defaultDpp;
    /// The stored pose that an unpack waits to put back on an animated figure, for as long as it waits: the rig shows
    /// what the keys give until then, and a save in between writes this instead. The waiting callbacks own it, so it
    /// goes with them however they end.
    std::weak_ptr<const pb::Frame> pendingPose_;
    bool isReplace = false;
    bool faceIsInit = false;
};

}  // namespace Kuvo3
