/*
 * Checks how volume settings clamp, blend, outlast a scene load and survive storing. A parameter
 * holds a value and, apart from it, a flag that lets it count in a blend: Override sets both, Set
 * the value alone. The blend tests change the profiles of live volumes and call Blend() again to
 * see the effect.
 */
#include "platform/post/volume.h"

#include "platform/scene/fields.h"
#include "platform/scene/scenes.h"
#include "support/runtime_test.h"

namespace platform {
namespace {

class Volumes : public RuntimeTest {
protected:
    static Ref<Volume> AddVolume() {
        const auto volume = SceneObject::Create()->AddComponent<Volume>();
        volume->profile = MakeShared<VolumeProfile>();
        return volume;
    }
};

TEST(Parameter, ClampsAndKeepsItsFlagApartFromItsValue) {
    DepthOfField lens;
    lens.bladeCount.Set(12);
    // Override raises the flag; the NaN that follows neither lowers it nor becomes the value, so
    // the aperture reads 1.
    lens.aperture.Override(-4);
    lens.aperture.Set(std::nanf(""));

    EXPECT_EQ(lens.bladeCount.Get(), 9);
    EXPECT_FALSE(lens.bladeCount.overrides);
    EXPECT_EQ(lens.aperture.Get(), 1);
    EXPECT_TRUE(lens.aperture.overrides);
}

TEST_F(Volumes, OnlyOverridingParametersOfActiveOverridesInRunningVolumesCount) {
    const auto lower = AddVolume(), upper = AddVolume();
    Bloom& below = lower->profile->GetOrAdd<Bloom>();
    below.intensity.Override(2);
    below.threshold.Override(0.5f);
    below.scatter.Set(0.1f);
    Bloom& above = upper->profile->GetOrAdd<Bloom>();
    above.intensity.Override(3);

    // Intensity is 3 from the volume added later, threshold falls through to the earlier one's
    // 0.5, and scatter keeps its default because Set raised no flag.
    const Bloom blend = *VolumeStack::Blend().Find<Bloom>();
    EXPECT_EQ(blend.intensity.Get(), 3);
    EXPECT_EQ(blend.threshold.Get(), 0.5f);
    EXPECT_EQ(blend.scatter.Get(), Bloom().scatter.Get());

    above.active = false;
    EXPECT_EQ(VolumeStack::Blend().Find<Bloom>()->intensity.Get(), 2);

    // One volume is disabled and the other has no profile, so the blend holds no Bloom at all
    // rather than one full of defaults.
    lower->SetEnabled(false);
    upper->profile = nullptr;
    EXPECT_EQ(VolumeStack::Blend().Find<Bloom>(), nullptr);
}

TEST_F(Volumes, SwitchesOutlastBlendingAndSceneLoads) {
    struct Curtain : VolumeOverride {
        Parameter<bool> isOpen{false};
    };
    AddVolume()->profile->GetOrAdd<Vignette>();
    VolumeStack::Switch<Curtain>().isOpen = Parameter(true);
    VolumeStack::Blend();
    Scenes::Register("Next");
    Scenes::Load("Next");
    RunFrames(2);

    EXPECT_EQ(VolumeStack::Blend().Find<Vignette>(), nullptr);
    EXPECT_TRUE(VolumeStack::Switch<Curtain>().isOpen.Get());
}

TEST(VolumeProfile, SurvivesCopyingAndStoring) {
    VolumeProfile profile;
    profile.GetOrAdd<Vignette>().center.Override({0.25f, 0.75f});
    profile.GetOrAdd<Tonemapping>().mode.Set(Tonemapping::Mode::Aces);
    profile.GetOrAdd<ToonCharacter>().active = false;

    VolumeProfile copy = profile, loaded;
    Fields::Load(Fields::Save(profile), loaded);
    EXPECT_EQ(copy.Fingerprint(), profile.Fingerprint());
    EXPECT_EQ(loaded.Fingerprint(), profile.Fingerprint());
    EXPECT_EQ(loaded.Find<Tonemapping>()->mode.Get(), Tonemapping::Mode::Aces);
    EXPECT_EQ(loaded.Find<Bloom>(), nullptr);

    // The copy owns its overrides: a new centre changes its fingerprint and leaves the profile it
    // came from as it was.
    copy.Find<Vignette>()->center.Set({});
    EXPECT_NE(copy.Fingerprint(), profile.Fingerprint());
    EXPECT_EQ(profile.Find<Vignette>()->center.Get(), (Vec2{0.25f, 0.75f}));
}

}  // namespace
}  // namespace platform
