#pragma once

#include <optional>
#include <string>
#include <vector>

#include "actor/cloth/cloth_info.h"
#include "core/prelude.h"
#include "platform/base/name.h"
#include "platform/base/ordered_map.h"
#include "platform/math/color.h"

namespace platform {
class Material;
class SkinnedMeshRenderer;
}  // namespace platform

namespace Kuvo3 {

class ActorDiyMat;

/// Sits on a worn piece of clothing or hair. Its blend shapes follow the body's, its materials can be recoloured, and
/// the skin that a shoe shows keeps the colour of the body.
class ClothShapeSync final : public Component {
public:
    /// The shapes of the piece that follow one shape of the body.
    struct ClothSyncInfo {
        Ref<SkinnedMeshRenderer> targetSmr;
        int targetIndex = 0;
        std::vector<Ref<SkinnedMeshRenderer>> setSmr;
        std::vector<int> setIndex;  ///< One for each of `setSmr`.
    };

    /// The layer that holds a piece's own texture.
    static constexpr int clothMatIndex = 1;
    /// The colours that a shoe takes from the skin.
    static inline const Name matSyncParm[] = {"_BaseColor", "_SkinShadowTintColor", "_DepthTexRimLightTintColor"};

    ClothInfo clothInfo;
    std::vector<Ref<SkinnedMeshRenderer>> clothSmr;
    OrderedMap<std::string, ClothSyncInfo> syncMap;  ///< By the names of the body's shapes.
    /// The layered materials, by their names in lower case and without blanks.
    OrderedMap<std::string, Shared<ActorDiyMat>> matDic;

    /// Links the shapes and builds the materials, once the piece hangs under its actor.
    void InitMatDic(const ClothInfo& cInfo);

    /// The shapes whose names contain `bsName` from its first dot on; nothing when there are none.
    std::optional<ClothSyncInfo> GetClothInfo(std::string_view bsName) const;

    /// Has the materials whose keys contain `mName` follow `m`, if the piece is a pair of shoes.
    void SyncMat(std::string_view mName, const Shared<ActorDiyMat>& m);
    void UpdateSyncMat();

    // Each changes all of the piece's materials.
    void SetColor(const std::string& matColorName, Color c);
    void SetMapEnable(bool isOn);
    void SetColorEnable(bool isOn);
    void SetBlendMode(int b);
    void SetIntensity(float b);

    /// That of the first material; white without any.
    Color GetColor(const std::string& mColorName) const;
    /// The first material whose key contains the text, or else the first of all.
    Shared<ActorDiyMat> GetMatInfo(std::string_view matname) const;

private:
    void Update() override;
    void OnDestroy() override;

    void LinkShapes();
    void FollowShapes();

    std::vector<std::pair<Shared<Material>, Shared<ActorDiyMat>>> matSyncDic;
};

}  // namespace Kuvo3
