/*
 * Turns the lighting of the global Environment into a list of keyed settings, and applies such a
 * list again, alone or along with camera effects and a directional light. SaveGI and Apply share
 * the key constants, the mode tables and the colour table, so a change to one of these affects
 * both directions. LoadFliter sets the effects on the current camera, passes the settings to
 * LoadGI and updates the light last. Environment::Get() is shared state, so a loaded value stays
 * until something else writes it.
 */
#include "core/bus/protocal_tools.h"
#include "core/world/ring.h"
#include "platform/assets/resources.h"
#include "platform/rendering/environment.h"
#include "platform/rendering/light.h"
#include "scene/archive/archive_com.h"
#include "scene/assets/assets_com.h"
#include "scene/cameras/archive_camera.h"
#include "scene/lights/archive_light.h"
#include "viewport/cameras/camera_com.h"

namespace Kuvo3 {
namespace {

using namespace ProtocalTools;

// These keys are stored in the saved settings; after a change, Apply would pass over settings
// saved under the old key.
constexpr char kReflectionModeKey[] = "DefaultReflectionMode";
constexpr char kCustomReflectionKey[] = "CustomReflection";
constexpr char kAmbientModeKey[] = "AmbientMode";
constexpr char kIntensityKey[] = "AmbientIntensity";
constexpr char kNoReflection[] = "None";

template <class Mode>
struct ModeName {
    Mode mode;
    std::string_view name;
};

constexpr ModeName<ReflectionMode> kReflectionModes[] = {{ReflectionMode::Skybox, "Skybox"},
                                                         {ReflectionMode::Custom, "Custom"}};
constexpr ModeName<AmbientMode> kAmbientModes[] = {{AmbientMode::Skybox, "Skybox"},
                                                   {AmbientMode::Trilight, "Trilight"},
                                                   {AmbientMode::Flat, "Flat"},
                                                   {AmbientMode::Custom, "Custom"}};

// Ties a key to an Environment colour and to the ambient mode in which SaveGI writes it. Apply
// ignores `savedIn` and sets the colour in whatever mode.
struct AmbientColor {
    const char* key;
    AmbientMode savedIn;
    Color Environment::*color;
};

constexpr AmbientColor kAmbientColors[] = {
    {"AmbientColor", AmbientMode::Trilight, &Environment::ambientSkyColor},
    {"AmbientGroundColor", AmbientMode::Trilight, &Environment::ambientGroundColor},
    {"AmbientEquatorColor", AmbientMode::Trilight, &Environment::ambientEquatorColor},
    {"AmbientLight", AmbientMode::Flat, &Environment::ambientColor},
};

template <class Mode, size_t N>
std::string NameOf(Mode mode, const ModeName<Mode> (&names)[N]) {
    // A mode missing from the table is written under the first row's name, "Skybox" in both
    // tables, so the order of the rows matters.
    const auto entry = std::ranges::find(names, mode, &ModeName<Mode>::mode);
    return std::string(entry == std::end(names) ? names[0].name : entry->name);
}

/// Leaves `mode` as it is when the name means none.
template <class Mode, size_t N>
void ParseMode(std::string_view name, const ModeName<Mode> (&names)[N], Mode& mode) {
    const auto entry = std::ranges::find(names, name, &ModeName<Mode>::name);
    if (entry != std::end(names)) mode = entry->mode;
}

void Apply(const pb::GIKeyValue& setting, Environment& environment) {
    const std::string& key = setting.key();
    const std::string& text = setting.strvalue();
    if (key == kReflectionModeKey) ParseMode(text, kReflectionModes, environment.reflectionMode);
    if (key == kAmbientModeKey) ParseMode(text, kAmbientModes, environment.ambientMode);
    if (key == kIntensityKey) environment.ambientIntensity = setting.floatvalue();
    // "None" clears the cubemap. Another text, say "dusk", loads "kuvo3/skybox/dusk", so the name
    // that SaveGI stores must be the resource's name in that folder.
    if (key == kCustomReflectionKey) {
        environment.customReflection =
            text == kNoReflection ? nullptr : Resources::Load<Cubemap>("kuvo3/skybox/" + text);
    }
    for (const AmbientColor& entry : kAmbientColors) {
        if (key == entry.key) environment.*entry.color = Color256ToColor(setting.colorvalue());
    }
}

// Returns the first directional light found and adds one when there is none, so calling this can
// change the scene.
ArchiveLight& DirectionalLight() {
    for (const Ref<ArchiveLight>& light : Ring::Get().Collect<ArchiveLight>()) {
        if (light->GetKVLightType() == pb::Directional) return *light;
    }
    return *World::Com<AssetsCom>()->AddLight(pb::Directional)->GetComponent<ArchiveLight>();
}

}  // namespace

ArchiveCom::GISettings ArchiveCom::SaveGI() const {
    GISettings settings;
    const auto add = [&settings](const char* key) -> pb::GIKeyValue& {
        pb::GIKeyValue& setting = *settings.Add();
        setting.set_key(key);
        return setting;
    };

    const Environment& environment = Environment::Get();
    const Shared<Cubemap>& reflection = environment.customReflection;
    add(kReflectionModeKey).set_strvalue(NameOf(environment.reflectionMode, kReflectionModes));
    add(kCustomReflectionKey).set_strvalue(reflection ? reflection->name : kNoReflection);
    add(kAmbientModeKey).set_strvalue(NameOf(environment.ambientMode, kAmbientModes));
    if (environment.ambientMode == AmbientMode::Skybox) add(kIntensityKey).set_floatvalue(environment.ambientIntensity);
    for (const AmbientColor& entry : kAmbientColors) {
        // Trilight writes three colours, Flat one, and Skybox and Custom none.
        if (entry.savedIn != environment.ambientMode) continue;
        *add(entry.key).mutable_colorvalue() = Color32ToColor256(environment.*entry.color);
    }
    return settings;
}

void ArchiveCom::LoadGI(const GISettings& settings) {
    // An empty list leaves the current lighting as it is and skips the refresh.
    if (settings.empty()) return;
    for (const pb::GIKeyValue& setting : settings) Apply(setting, Environment::Get());
    // Refreshed once, after the last setting, so that the lighting is worked out from the complete
    // set.
    Environment::Get().RefreshLighting();
}

void ArchiveCom::LoadFliter(const pb::KuvoFilter& filter) {
    ArchiveCamera::VolumeMap effects;
    for (const auto& entry : filter.volumelist()) {
        auto& effect = *effects.Add();
        effect.set_key(entry.key());
        *effect.mutable_value() = entry.value();
    }
    for (const Ref<ArchiveCamera>& camera : Ring::Get().Collect<ArchiveCamera>()) {
        if (camera->GetName() != World::Com<CameraCom>()->curVCameraId) continue;
        camera->SetVolumeMap(effects);
        camera->OnUsed();
    }

    LoadGI(filter.gisettings());

    // Returns before DirectionalLight(), which would otherwise add a light for a filter that has
    // none.
    if (!filter.has_dirlightnode()) return;
    ArchiveLight& light = DirectionalLight();
    light.UpdateLightNode(filter.dirlightnode());
    light.thisLight->GetTransform().SetRotation(StructToQuaternion(filter.dirlightrotation()));
}

}  // namespace Kuvo3
