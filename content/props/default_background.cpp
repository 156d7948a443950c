/*
 * Fills one volume profile with colour, bloom and vignette settings and packs it as an asset.
 * GetOrAdd returns references into the profile, so each Override goes straight into the object
 * that is added at the end.
 */
#include "content/props/props.h"
#include "platform/post/volume_profile.h"

namespace content {

void AddDefaultBackground(PackageWriter& package) {
    const auto profile = MakeShared<VolumeProfile>();
    ColorAdjustments& colour = profile->GetOrAdd<ColorAdjustments>();
    colour.postExposure.Override(0.2f);
    colour.contrast.Override(12);
    colour.saturation.Override(8);
    Bloom& bloom = profile->GetOrAdd<Bloom>();
    bloom.threshold.Override(0.85f);
    bloom.intensity.Override(0.6f);
    Vignette& vignette = profile->GetOrAdd<Vignette>();
    vignette.intensity.Override(0.3f);
    vignette.smoothness.Override(0.45f);
    package.Add("global volume profile.asset", profile);
}

}  // namespace content
