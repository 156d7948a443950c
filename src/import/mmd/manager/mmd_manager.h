#pragma once

#include <filesystem>
#include <optional>

#include "common/models/base_manager.h"
#include "import/mmd/manager/mmd_node.h"

namespace platform {
class Material;
}

namespace Kuvo3 {
class GoEntity;
class MMD_VmdCameraLoad;
class TolvanePlayer;
}  // namespace Kuvo3

namespace KuvoLab {

class ToonCharacterController;

/// The editor's MMD menu behind its events: brings models (zipped folders holding a PMX or PMD file), motions, camera
/// motions and sounds into the device's cache, loads cached items into the scene and deletes them.
///
/// Lives on the editor's client object. Its state is where the main camera stood, and how wide it saw, before the
/// first camera motion was loaded, and which camera motion carries the view, which lets the view go when the figure
/// whose dance it follows goes.
class MMDManager final : public BaseManager {
public:
    /// How a material of a toon character meets what lies behind it.
    enum class ToonSurfaceTypePreset {
        Opaque_Outline = 0,
        Opaque = 1,
        Transparent_ZWrite_Outline = 2,
        Transparent = 3,
        Transparent_ZWrite = 4,
        CutoutOpaque_Outline = 5,
        CutoutOpaque = 6,
        CutoutTransparent_ZWrite_Outline = 7,
        CutoutTransparent = 8,
        CutoutTransparent_ZWrite = 9,
        TransparentQueueTransparent_ZWrite_Outline = 10,
        TransparentQueueTransparent_ZWrite = 11,
        CutoutTransparentQueueTransparent_ZWrite_Outline = 12,
        CutoutTransparentQueueTransparent_ZWrite = 13,
    };

    /// Listens to the menu's events.
    void BindEvent() override;

    /// Open the file picker; the picked file is taken by the matching `Import...File`.
    void ImportModel();
    void ImportVMD();
    void ImportCamVMD();
    void ImportMMDVoice();

    /// Unpacks a zipped model into its own cache folder, named after the archive or else after its first model file,
    /// or copies a loose PMX or PMD file there with the pictures beside it that it names. Anything else, a file whose
    /// base name addresses no folder of its own, and an archive that holds no model are refused; every refusal, and a
    /// model kept without some of its pictures, is said on screen.
    void ImportModelFile(const std::filesystem::path& picked);
    /// Copies a motion, camera motion or sound into that cache folder, never over a file there. A motion or camera
    /// motion must be a ".vmd" file, in any case, as its list shows no other.
    void ImportFlatFile(const std::filesystem::path& picked, const std::filesystem::path& cacheFolder, bool logFolder);
    /// A loose model into `folder`, which must not be there yet.
    void ImportLooseModel(const std::filesystem::path& picked, const std::filesystem::path& folder);

    /// Builds the cached model into the scene: an actor with a toon look when it is a humanoid, else a prop.
    /// Await it from a routine; `entity` receives what was registered, and stays empty when the model could not be
    /// built, and `fault` then says why.
    static Routine LoadPMD(MMDNode node, Ref<GoEntity>* entity = nullptr, std::string* fault = nullptr);

    /// What a model of a saved scene was, and must be again.
    enum class ModelKind { Any, Actor, Prop };
    /// Builds the model file within the call, as a scene being opened needs it, under that archive index. An actor
    /// is known by "@" and its file, and a prop remembers its file, so that both are imported again from a saved
    /// scene or for a copy. Empty when the model cannot be built or is not of the kind asked for.
    static Ref<GoEntity> LoadPMDNow(const std::string& path, int index, ModelKind kind);
    void LoadVMD(const MMDNode& node);
    /// Sets the motion of that file up on an MMD figure, stopped, for the timeline to drive, and makes the timeline
    /// long enough for it. The motion places the feet itself, so the figure's own solvers are switched off. Await it
    /// from a routine: a file that cannot be read, or a figure that goes while it is read, fails it.
    static Routine PutMotionOn(Ref<SceneObject> model, std::filesystem::path file);
    void LoadCamVMD(const MMDNode& node);
    void LoadMMDVoice(const MMDNode& node);

    void DeletePMD(const MMDNode& node);
    void DeleteVMD(const MMDNode& node);
    void DeleteCamVMD(const MMDNode& node);
    void DeleteMMDVoice(const MMDNode& node);

    /// Switches every material of the character to the toon shader, with a surface type chosen from its present
    /// shader and queue, and flags its face, skin and eye materials by their names.
    static void AutoSetupCharacterGameObject(ToonCharacterController* perCharScript);
    static void SetMaterialAsIsFace(Material& m);
    static void SetMaterialAsIsSkin(Material& m);
    /// The surface type for a material on a shader of that name in that queue.
    static ToonSurfaceTypePreset ChooseSurfaceType(std::string_view shaderName, int queue);
    /// Which classes a material name falls into.
    static bool IsFaceMaterial(std::string_view name);
    static bool IsSkinMaterial(std::string_view name);
    static bool IsEyeMaterial(std::string_view name);

private:
    void OnScenesLoaded();
    /// Gives the view back when the figure whose dance its camera motion follows has gone.
    void Update() override;
    /// Takes the main camera out of a camera motion's rig, to where it stood before the first camera motion.
    void GiveViewBack(const Transform& rig);
    static Ref<GoEntity> Register(SceneObject& model, const std::string& path, int index, ModelKind kind);

    /// The main camera's placement and lens before the first camera motion.
    Ref<Transform> tempCamParent;
    Vec3 tempCamPos;
    Quat tempCamQua;
    float tempCamFieldOfView = 0;
    bool hasSavedCamera_ = false;
    bool isFirstLoad = true;
    /// The camera motion that was loaded last, and the motion player whose clock it follows.
    Ref<MMD_VmdCameraLoad> ride_;
    Ref<TolvanePlayer> rideClock_;
};

}  // namespace KuvoLab
