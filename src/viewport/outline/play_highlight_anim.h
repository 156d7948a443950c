#pragma once

#include <unordered_map>

#include "core/prelude.h"
#include "platform/math/color.h"

namespace platform {
class Material;
class Renderer;
}  // namespace platform

namespace Kuvo3 {

/// The outline of a selected object: one extra material at the end of each of its renderers, whose shader draws a
/// hull around the mesh. It lives on the object while the object is outlined, and takes the outline away when it goes.
///
/// A *flash* shows a yellow outline for a second, fades it over 0.3 s and removes itself; three flashes can run with
/// colours of their own, and a fourth shares the first one's material. A *steady* outline stays until `Hide`: white, or
/// yellow for the primary object. Renderers of bone handles are never outlined.
class PlayHighlightAnim final : public Component {
public:
    static constexpr Color outlineColor{1, 1, 0, 1};      ///< Where a flash starts,
    static constexpr Color hideOutlineColor{1, 1, 0, 0};  ///< and where it ends.
    static constexpr Color multiColor{1, 1, 1, 1};        ///< Steady, for every selected object but the primary one.
    static constexpr Color firstColor{1, 1, 0, 1};        ///< Steady, for the primary one.
    static constexpr float holdSeconds = 1, fadeSeconds = 0.3f;

    /// Starts a flash.
    void ShowByAnim();
    /// Starts a running or finished flash again; nothing for a steady outline.
    void KillRePlayByAnim();
    /// Makes the outline steady, in the primary colour or the other; a flash stops and turns steady too.
    void Show(bool isFirst);
    /// Removes the outline from every renderer and destroys the component at once.
    void Hide();
    /// Takes the outline off its renderers for a while, as a picture out does, or puts it back as it was.
    void SetDrawn(bool drawn);

    /// The material of a running or finished flash; empty for a steady outline.
    const Shared<Material>& curOutlineMat() const { return curOutlineMat_; }

    /// Whether it is an outline material, of whichever form.
    static bool IsOutline(const Shared<Material>& material);

    /// The shared materials: the next one of the flash pool, and the two steady ones.
    static Shared<Material> outlineMat();
    static Shared<Material> multiMat();
    static Shared<Material> firstMat();

private:
    void OnDestroy() override;
    /// Appends `material` to every renderer at and below the object that has no outline yet.
    void Append(const Shared<Material>& material);
    void StartFlash();

    Shared<Material> curOutlineMat_;
    std::unordered_map<Ref<Renderer>, Shared<Material>> renderersDic;  ///< Each outlined renderer, with its outline.
};

/// Makes the outline material loadable.
void RegisterOutlineResources();

}  // namespace Kuvo3
