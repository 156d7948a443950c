#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "common/vocabulary/bone_path.h"
#include "core/prelude.h"

namespace Kuvo3 {
class KuvoAsset;
}

namespace platform {
class Material;
class Texture;
}  // namespace platform

namespace KuvoLab {

/// A material package.
struct KuvoMat {
    Shared<KuvoAsset> asset;

    /// The item named after the package, with ".mat"; none when the package lacks it.
    Shared<Material> GetMainMaterial() const;
};

/// A texture package.
struct KuvoTexture {
    Shared<KuvoAsset> asset;

    /// The first item whose name contains the package's name followed by ".png"; none when no name does.
    Shared<Texture> GetTexture2D() const;

    /// The first item whose name contains the package's name followed by `lastFix`, as a `T`; none when no name
    /// does. Throws when that item is of another type.
    template <class T>
    Shared<T> GetMainTexture(std::string_view lastFix) const {
        const Shared<Resource> found = LoadMain(lastFix);
        if (!found) return nullptr;
        Shared<T> typed = found.template As<T>();
        if (!typed) ThrowWrongType(*found, typeid(T));
        return typed;
    }

private:
    Shared<Resource> LoadMain(std::string_view lastFix) const;
    [[noreturn]] void ThrowWrongType(const Resource& found, const std::type_info& wanted) const;
};

/// An animation package of the first layout; it holds no controller that this engine can play, so it offers none.
struct KuvoAnimOLD {
    Shared<KuvoAsset> _asset;

    void InitData(Shared<KuvoAsset> asset) { _asset = std::move(asset); }
};

/// A prop made from a package. Its meshes can be picked by rays.
class KuvoObject final : public Component {
public:
    Shared<KuvoAsset> asset;
    std::map<std::string, Ref<Transform>> boneDict;

    /// Keeps the package and gives every mesh below the object a collider of its own shape.
    void InitData(Shared<KuvoAsset> asset);
};

/// A whole scene made from a package, on the root of its objects.
class KuvoFullScene final : public Component {
public:
    Shared<KuvoAsset> asset;
    /// The scene's configuration text, where it has one.
    std::optional<std::string> configs;
    /// Its member "config": tables of texts by name.
    std::map<std::string, std::map<std::string, std::string>> config;
    /// The engine scene loaded last when the wrapper was made: the package's own, or the active one it joined.
    std::string mainScene;

    /// Keeps the package and makes scene objects of the children that "movable" names, or of the whole scene
    /// otherwise; every mesh becomes pickable.
    void InitData(Shared<KuvoAsset> asset);
    /// Makes `go` a scene object of its own, with the next entity index.
    static void AddToECS(SceneObject& go);
    /// Removes the scene: its engine scene unless that is the active one, its package and its objects.
    void DeleteScene();
};

/// A description of a download for the first layout's lists.
struct PoseItemData {
    std::string describe, name, type, icon;
};

/// One key of a curve.
struct KuvoFrame {
    float time = 0;
    float value = 0;
    int index = 0;
};

/// The curves of one bone, by channel.
struct AnimationDataNode {
    BonePath bonePath = BonePath::None;
    std::map<std::string, std::vector<KuvoFrame>> curves;
};

/// Gives every mesh renderer below `root` a mesh collider with the renderer's mesh, so that rays can pick it.
void AddMeshColliders(SceneObject& root);

}  // namespace KuvoLab
