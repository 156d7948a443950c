#pragma once

#include <optional>

#include "common/tools/id_index_dic.h"
#include "scene/archive/archive_base.h"

namespace platform {
class LensFlare;
class Light;
class Texture;
class VolumetricLight;
}  // namespace platform

namespace Kuvo3 {

/// A spot, directional or point light of the scene. Its settings record holds the host's slider values, from 0 to 100,
/// and the engine's light follows the record.
class ArchiveLight final : public ArchiveBase {
public:
    /// The light ids that have been given out, under the key `NodeType::Light`. None is ever given out again, so that
    /// undo can bring a light back under its old id.
    static IdIndexDic& indexDic();
    /// A built-in cookie by its key, or the picture in a file, which is read once. Empty when there is neither.
    static Shared<Texture> GetCookieTexture(const std::string& path);

    ArchiveLight();

    int lightIndex = 0;            ///< The id by which commands name it.
    bool isByGlobalColor = false;  ///< It goes when the next colour preset is applied.
    bool isAlignView = false;      ///< The view looks along it.
    Ref<Light> thisLight;
    Ref<LensFlare> lensFlareComponent;     ///< Added on first use,
    Ref<VolumetricLight> volumetricLight;  ///< as is this.
    Ref<SceneObject> point_model, spot_model, directional_model;

    /// Once, on the holder of a fresh copy of "kuvo3/light/light_prefab".
    void InitLight(pb::KVLightType type, int lightId);

    /// The settings, read from the light on first use.
    pb::LightNode& curNode();
    /// A new record of the light as it is, without flare and haze.
    pb::LightNode GetLightData() const;
    /// Takes over and applies all settings but the two ids. Those of flare and haze are stored, not applied.
    void UpdateLightNode(const pb::LightNode& node);

    pb::KVLightType GetKVLightType() const;
    /// Switches the light, its model and its name. A new kind starts with its own haze values.
    void UpdateLightType(pb::KVLightType type);
    /// The same, and the settings say so.
    void OnReplace(pb::KVLightType lType);

    /// Turns the shadows off, in the settings too.
    void HideShadows();

    void EditLightLensFlare(const pb::KVLightLensFlare& lensFlare);
    void EditLightVolumetic(const pb::KVLightVolumetic& volumetic);
    /// Applies the haze that the settings hold.
    void UpdateLightVolumetic();
    /// Gives the stored haze the intensity and fall-off that this kind of light starts with.
    void ResetLightVolumetic();

    /// Shows or hides the rings that frame the view while it looks along the light.
    void SetIsAlignView(bool flag);

    pb::ArchiveNode Archive() override;
    pb::ArchiveNode Snapshot() override;
    void Unpack(const pb::ArchiveNode& node) override;
    void OnUndo(pb::Command::Method optKey, const pb::ArchiveNode& node, const Any& data) override;
    void OnArchiveSelect() override;
    void OnArchiveUnSelect() override;
    /// Keeps the models at their own size.
    void OnScaleChange() override;

private:
    void OnInOptByScale(Ref<Transform> transform, Vec3 offset);
    /// The scale gizmo sets a point light's range while it scales this light.
    void OnInputByAmount(Ref<Transform> transform, float amount);

    pb::ArchiveNode WithLight(pb::ArchiveNode node);
    void ApplyNode();
    void ShowKind(pb::KVLightType type);
    void UpdateAlignViewTags();

    std::optional<pb::LightNode> node_;
};

}  // namespace Kuvo3
