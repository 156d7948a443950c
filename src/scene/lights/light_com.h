#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/world/com_singleton.h"
#include "core/world/go_entity.h"
#include "messages/Operation.pb.h"
#include "platform/base/ordered_map.h"

namespace platform {
class Light;
class Texture;
}  // namespace platform

namespace Kuvo3 {

class ArchiveAmbient;
class ArchiveLight;

/// Answers the host's commands for lights, and keeps what lights the scene as a whole: the ambient light, the
/// global-colour presets and the shadow floor. A light id or name that no light has changes nothing.
class LightCom final : public ComSingleton<LightCom> {
public:
    /// The keys of the cookies that ship with the engine, under "LightCookie/".
    static constexpr std::string_view kBuiltInCookies[] = {
        "1BaiYeChuang", "2Cross", "3Diag", "4Hor", "5SketchC", "6Diamond", "7Halftone", "8Halftone2", "9Square"};

    /// The built-in cookies by key, empty until first used, and then the pictures that have been read, by path. See
    /// `ArchiveLight::GetCookieTexture`.
    OrderedMap<std::string, Shared<Texture>> cookieTextureDic;

    // ---- Lights

    /// A new light with a new id, which is neither selected nor recorded for undo.
    Ref<GoEntity> CreateLightObj(pb::KVLightType type);
    Ref<GoEntity> CopyLight(int lightIndex);
    /// By the name of its object.
    void DeleteLight(const std::string& name);

    std::vector<Ref<ArchiveLight>> GetLightIds() const;
    /// The strongest directional light that shines at all.
    Ref<Light> GetMainLight() const;
    /// Copies of all settings, with `is3DFocus` set for the selected light.
    std::vector<pb::LightNode> GetLightNodes() const;
    /// The live settings of the light with that archive index, good while it lives; null when there is none.
    pb::LightNode* GetLightNode(int objId) const;
    /// The names of the flares of one type.
    std::vector<std::string> GetLensFlareTextures(pb::KVLightLensFlare::LensFlareType type) const;

    // ---- The ambient light. Each of these first finds it, or makes the default one.

    void CheckInit();
    /// Looks for it again even when one is known.
    void InitAmb();
    /// The live settings.
    pb::AmbientLightNode& ambNode();
    void SetAmbNode(const pb::AmbientLightNode& node);
    void OnEditAmbientLight(const pb::EditAmbientLight& edit);
    /// Applies an edit without undo or reply.
    void OnEditAmbientLight2(const pb::EditAmbientLight& edit);
    void OnEditAmbientLightHistory(const Any& data);
    void UpdateAmbShow();
    void UpdateHdrSetting();

    // ---- Global-colour presets: the lights, camera and ambient light of a scene, as a template of one frame

    /// From a ".kvm" file or a package, read once for each id. Empty, with an error in the log, when it cannot be read.
    Shared<pb::DIYPreposing> GetPre(const std::string& pId, const std::string& path);
    /// Writes "assets/globalcolor/pre/<id>/<id>.kvm" in the data folder. `id` must be one plain folder name.
    void SaveGloalColor(const std::string& id, const std::string& name);

    /// Shows or hides a floor that is invisible but for the shadows on it.
    void SetShadowFloor(bool open);
    /// Whether the shadow floor is there and shown.
    bool IsShadowFloorShown() const;

private:
    void OnCreate() override;

    void OnCreateLight(const pb::CreateLight& request);
    void OnCopyLight(const pb::CopyLight& request);
    void OnGetLightNodeList(pb::GetLightNodeList request) const;
    void OnEditLightNode(const pb::EditLightNode& request, CommandSource source);
    void OnEditLightLensFlare(const pb::EditLightLensFlare& request);
    void OnEditLightVolumetic(const pb::EditLightVolumetic& request);

    ArchiveAmbient& Ambient();

    Ref<ArchiveAmbient> ambient;
    std::map<std::string, Shared<pb::DIYPreposing>> preDic;
    Ref<SceneObject> shadowFloor;
};

}  // namespace Kuvo3
