#pragma once

#include <optional>
#include <string>

#include "core/prelude.h"

namespace platform {
class ComputeProgram;
class Material;
class RawImage;
class Texture;
}  // namespace platform

namespace Kuvo3::Test {

/// Compute tests of the page's blending and masks, and a background bundle's volume profile and sky.
class Test final : public Component {
public:
    Ref<SceneObject> redPointBtn, rightBar;
    Ref<RawImage> img;
    Shared<Texture> a, b;
    int blendMode = 0;
    int rpState = 0;
    Shared<ComputeProgram> blendModeShader, createMaskShader;
    // The modes, as the page's blending numbers them; the tests take theirs from `blendMode`.
    int kNormal = 0, kDarken = 1, kMultiply = 2, kColorBurn = 3, kLinearBurn = 4, kDarkerColor = 5, kLighten = 6,
        kScreen = 7, kColorDodge = 8, kLinearDodge = 9, kLighterColor = 10, kOverlay = 11, kSoftLight = 12,
        kHardLight = 13, kVividLight = 14, kLinearLight = 15, kPinLight = 16, kHardMix = 17, kDifference = 18,
        kExclusion = 19, kSubtract = 20, kDivide = 21, kHue = 22, kSaturation = 23, kColor = 24, kLuminosity = 25;

    /// The background bundle of the developer's build folder, or else the starter library's copy of it: its volume
    /// profile on this object's volume, and a sky.
    void LoadAB();
    void AddDefaultSkybox(const std::string& skyName);
    /// A quad mask of 1024 by 1024, shown in `img`.
    void CreateMask();
    /// `a` laid over `b` in `blendMode`, shown in `img`.
    void BlendMode();
    void BtnRedPoint();

private:
    void OnStart() override;
    /// Puts back the sky that the test replaced.
    void OnDestroy() override;

    std::optional<Shared<Material>> replacedSky_;
};

}  // namespace Kuvo3::Test
