/*
 * Applies a scene profile to the shared Environment: the sky first, then the gradient background
 * flag on the scene lines, the reflections and the ambient light. Each of these can also be set
 * separately. The sky setters all end in AddSkyBox, which refreshes the lighting, while the
 * reflection and ambient setters write their fields without a refresh. Built-in skies, cubemaps
 * and textures are found by name in one resource folder. Custom skies and found textures are kept
 * by name for later lookups.
 */
#include "core/bus/protocal_tools.h"
#include "core/world/ring.h"
#include "platform/assets/resources.h"
#include "platform/rendering/environment.h"
#include "scene/assets/assets_com.h"
#include "viewport/grid/scene_line.h"

namespace Kuvo3 {
namespace {

using SkyBoxType = KuvoSceneProfile::SkyBoxType;
using ReflectHDRType = KuvoSceneProfile::ReflectHDRType;

template <class T>
Shared<T> BuiltInSky(std::string_view name) {
    return Resources::Load<T>("kuvo3/skybox/" + std::string(name));
}

// The flat colour and the three gradient colours are written whatever the mode, so none stays
// behind from an earlier profile.
void SetAmbientLight(const KuvoSceneProfile& profile) {
    Environment& environment = Environment::Get();
    environment.ambientMode = profile.ambientMode;
    environment.ambientIntensity = profile.skyIntensityMul;
    environment.ambientColor = profile.ambientColor;
    environment.ambientSkyColor = profile.skyColor;
    environment.ambientEquatorColor = profile.equatorColor;
    environment.ambientGroundColor = profile.groundColor;
}

void ShowGradientBackground(bool show) {
    Ring::Get().Execute<SceneLine>([show](SceneLine& line) { line.showSk = show; });
}

}  // namespace

void AssetsCom::OnLoadKuvoSceneProfile() { ProtocalTools::SendProtocal(pb::Command::LoadKuvoSceneProfile); }

void AssetsCom::LoadKuvoSceneProfile(const Shared<KuvoSceneProfile>& profile) {
    // A null profile is logged and leaves the environment as it was.
    if (!profile) return LogError("SceneProfile is NULL !!!!");
    ApplyProfileSky(*profile);
    ShowGradientBackground(profile->isGradientBgOn);

    switch (profile->reflectHDRType) {
        case ReflectHDRType::None: ResetReflection(); break;
        case ReflectHDRType::Custom: AddHDR(profile->reflectHDRTex); break;
        // Any type besides None and Custom doubles as a resource name: its enumerator's name is
        // the cubemap's file name.
        default: AddDefaultHDR(KuvoSceneProfile::NameOf(profile->reflectHDRType));
    }

    // The single colour forces flat mode and leaves the intensity, equator and ground values
    // untouched; the other branch overwrites them all.
    if (profile->isAmbientColorOn) {
        AddDefaultShadowColor(profile->ambientColor);
    } else {
        SetAmbientLight(*profile);
    }
}

void AssetsCom::ApplyProfileSky(const KuvoSceneProfile& profile) {
    if (profile.skyBoxType == SkyBoxType::None) return AddSkyBox(nullptr);
    if (profile.skyBoxType != SkyBoxType::Custom) return AddDefaultSkybox(profile.skyBoxType);
    // A custom type without a material keeps the current sky, whereas None clears it.
    if (!profile.skybox) return LogError("加载默认天空盒失败");

    // A copy, because the ambient light tints and turns whichever sky is showing.
    Shared<Material>& kept = outerSkybox[profile.skybox->name];
    // The first sky of a name is the one kept; a later one with the same name finds the entry
    // filled.
    if (!kept) kept = MakeShared<Material>(*profile.skybox);
    AddSkyBox(profile.skybox);
}

void AssetsCom::AddSkyBox(Shared<Material> sky) {
    Environment::Get().sky = std::move(sky);
    Environment::Get().RefreshLighting();
}

void AssetsCom::AddDefaultSkybox(std::string_view name) { AddSkyBox(BuiltInSky<Material>(name)); }

void AssetsCom::AddDefaultSkybox(SkyBoxType type) { AddDefaultSkybox(KuvoSceneProfile::NameOf(type)); }

// A built-in sky wins over a kept one of the same name. If neither exists, the null reaches
// AddSkyBox and clears the sky.
void AssetsCom::TryToAddOuterSkyBox(const std::string& name) {
    Shared<Material> sky = BuiltInSky<Material>(name);
    if (!sky && outerSkybox.contains(name)) sky = outerSkybox[name];
    AddSkyBox(sky);
}

// Tries the cache, then a flat texture, then a cubemap. A miss is not cached, so asking again
// repeats both loads and the warning.
Shared<Texture> AssetsCom::TryGetSkyBoxTexure(const std::string& name) {
    if (HasSkyBoxTexure(name)) return skyTextures[name];
    Shared<Texture> texture = BuiltInSky<Texture2D>(name);
    if (!texture) texture = BuiltInSky<Cubemap>(name);
    if (texture) return skyTextures[name] = texture;
    LogWarning("未找到对应的图片资源 {}", name);
    return nullptr;
}

// Switches the mode alone; the custom cubemap stays assigned but is no longer the selected source.
void AssetsCom::ResetReflection() { Environment::Get().reflectionMode = ReflectionMode::Skybox; }

void AssetsCom::AddHDR(const Shared<Texture>& cube) {
    Environment::Get().reflectionMode = ReflectionMode::Custom;
    Environment::Get().customReflection = cube.As<Cubemap>();
}

void AssetsCom::AddDefaultHDR(std::string_view name) { AddHDR(BuiltInSky<Cubemap>(name)); }

void AssetsCom::AddDefaultShadowColor(Color color) {
    Environment& environment = Environment::Get();
    environment.ambientSkyColor = environment.ambientColor = color;
    environment.ambientMode = AmbientMode::Flat;
}

void AssetsCom::ResetAmbientColor() { Environment::Get().ambientMode = AmbientMode::Skybox; }

}  // namespace Kuvo3
