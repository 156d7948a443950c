/*
 * Binds a clip's tracks to the transforms and skins below a root, then evaluates the curves and
 * writes the results. `Sample` rebinds when `IsBoundTo` finds the clip's version, the root or a
 * target out of date. Binding turns property names into slot numbers, so that `Place` can write
 * through a table of pointers without comparing strings.
 */
#include "platform/animation/clip_sampler.h"

#include <algorithm>

#include "platform/rendering/renderer.h"

namespace platform {
namespace {

// clang-format off
constexpr std::string_view kSlotNames[] = {
    "localPosition.x", "localPosition.y", "localPosition.z",
    "localScale.x", "localScale.y", "localScale.z",
    "localRotation.x", "localRotation.y", "localRotation.z", "localRotation.w",
    "localEulerAngles.x", "localEulerAngles.y", "localEulerAngles.z",
};
// clang-format on
constexpr unsigned kRotationSlots = 0b1111 << 6;
// The bits are positions in `kSlotNames`: rotation fills 6 to 9 and Euler angles 10 to 12.
// Reordering the names means changing both masks and the pointer table in `Place`.
constexpr unsigned kEulerSlots = 0b111 << 10;
constexpr std::string_view kShapePrefix = "blendShape.";

}  // namespace

void ClipSampler::Sample(const AnimationClip& clip, Transform& root, float time) {
    if (!IsBoundTo(clip, root)) Bind(clip, root);
    // The very end is left as it is, so that the last frame of a looping clip can be shown.
    if (clip.loop && (time < 0 || time > clip.Length())) time = Repeat(time, clip.Length());

    for (Target& target : targets_) {
        Place(target, time);
        // An object without a skin still gets its placement; a missing skin does not cause a
        // rebind.
        if (!target.skin) continue;
        for (Input& shape : target.shapes) {
            target.skin->SetBlendShapeWeight(shape.slot, shape.curve->Evaluate(time, shape.segment));
        }
    }
}

bool ClipSampler::IsBoundTo(const AnimationClip& clip, Transform& root) const {
    return clipVersion_ == clip.Version() && root_.Get() == &root &&
           std::ranges::all_of(targets_, [](const Target& target) { return static_cast<bool>(target.transform); });
}

void ClipSampler::Bind(const AnimationClip& clip, Transform& root) {
    targets_.clear();
    for (const AnimationClip::Track& track : clip.Tracks()) {
        // A path that leads nowhere leaves no target, so it does not make the binding look stale
        // and is not searched for again on each sample.
        if (const Ref<Transform> transform = root.Find(track.path)) targets_.push_back(BindTrack(track, *transform));
    }
    clipVersion_ = clip.Version();
    root_ = root;
}

ClipSampler::Target ClipSampler::BindTrack(const AnimationClip::Track& track, Transform& transform) {
    Target target;
    target.transform = transform;
    target.skin = transform.GetComponent<SkinnedMeshRenderer>();
    // The binding must be by reference, since `&curve` is kept and has to point into the clip
    // itself.
    for (const auto& [property, curve] : track.channels) {
        if (const auto name = std::ranges::find(kSlotNames, property); name != std::end(kSlotNames)) {
            const int slot = static_cast<int>(name - kSlotNames);
            target.placement.push_back({&curve, slot});
            target.slots |= 1u << slot;
        } else if (property.starts_with(kShapePrefix) && target.skin && target.skin->mesh) {
            // Names become indices into the mesh set at this moment. Without a mesh the channel is
            // dropped until the next bind.
            const auto shape = target.skin->mesh->FindBlendShape(property.substr(kShapePrefix.size()));
            if (shape) target.shapes.push_back({&curve, *shape});
        }
    }
    return target;
}

void ClipSampler::Place(Target& target, float time) {
    Transform& transform = *target.transform;
    Placement local = transform.Local();
    const unsigned eulerSlots = target.slots & kEulerSlots;
    // With a curve for y alone, x and z must come from the present rotation. When all three have
    // curves, or none has, the conversion is not needed.
    Vec3 euler = eulerSlots == 0 || eulerSlots == kEulerSlots ? kZero : local.rotation.EulerAngles();

    auto& [position, rotation, scale] = local;
    // The order has to match `kSlotNames`. The pointers lead into local copies, so components
    // without a curve keep their values and the transform is written once, at the end.
    float* const slots[] = {&position.x, &position.y, &position.z, &scale.x, &scale.y, &scale.z, &rotation.x,
                            &rotation.y, &rotation.z, &rotation.w, &euler.x, &euler.y, &euler.z};
    for (Input& input : target.placement) *slots[input.slot] = input.curve->Evaluate(time, input.segment);

    if (target.slots & kRotationSlots) {
        // The four components are interpolated separately and lose unit length: 0.5 and 0.5 with
        // two zeros has length 0.71.
        rotation = Normalize(rotation);
    } else if (eulerSlots) {
        rotation = Quat::Euler(euler);
    }
    transform.SetLocal(local);
}

}  // namespace platform
