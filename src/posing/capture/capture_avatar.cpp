/*
 * Builds the avatar template that capture uses and drives its face and eyes. `MakeCaptureAvatar`
 * ties blend shapes to preset names as bindings on `AvatarExpressions`; `FaceProxyWrapper` later
 * writes and reads weights through those bindings. `AvatarLookAt` works apart from them, on the
 * eye bones.
 */
#include "posing/capture/capture_avatar.h"

#include "platform/assets/package.h"
#include "platform/assets/resources.h"
#include "platform/base/scoped.h"
#include "platform/geometry/mesh.h"
#include "platform/humanoid/animator.h"
#include "platform/rendering/renderer.h"
#include "platform/scene/fields.h"

namespace KuvoLab {
namespace {

/// In the order of `FaceProxyWrapper::Preset`.
constexpr std::string_view kPresetNames[] = {"Unknown", "Neutral",  "A",        "I",         "U",       "E",
                                             "O",       "Blink",    "Joy",      "Angry",     "Sorrow",  "Fun",
                                             "LookUp",  "LookDown", "LookLeft", "LookRight", "Blink_L", "Blink_R"};
// Callers count weights from 0 to 1, the blend shapes from 0 to 100: 0.5 is set as 50 and read
// back as 0.5.
constexpr float kFullShapeWeight = 100;

// Dresses a temporary instance of the packaged model with the capture components and takes a
// template from it.
Shared<ObjectTemplate> MakeCaptureAvatar() {
    const Package package(Resources::InstallFolder() / "library/ch/ch_vriod_002.kvb");
    const Ref<SceneObject> avatar = package.Load<ObjectTemplate>("ch_vriod_002")->Instantiate();
    // Runs after the return value has been made, so the instance is still whole while it is
    // captured, and it also goes when a step in between throws.
    const ScopeExit discard([avatar] { avatar->DestroyNow(); });
    avatar->name = "Vita";
    avatar->AddComponent<AvatarLookAt>();
    const Ref<AvatarExpressions> expressions = avatar->AddComponent<AvatarExpressions>();
    for (const Ref<SkinnedMeshRenderer>& skin : avatar->GetComponentsInChildren<SkinnedMeshRenderer>()) {
        for (const std::string_view name : kPresetNames) {
            // "Blink" is looked up as "Expression.Blink" on each skin. A skin without that shape
            // is passed over, and a name found on several skins gets a binding for each.
            const std::optional<int> shape = skin->mesh->FindBlendShape(fmt::format("Expression.{}", name));
            if (shape) expressions->bindings.push_back({std::string(name), skin, *shape});
        }
    }
    return ObjectTemplate::Capture(*avatar);
}

}  // namespace

void AvatarExpressions::Binding::Describe(Fields& fields) {
    fields("expression", expression);
    fields("skin", skin);
    fields("shape", shape);
}

void AvatarExpressions::SetWeight(std::string_view expression, float weight) {
    for (const Binding& binding : bindings) {
        if (binding.skin && binding.expression == expression) {
            binding.skin->SetBlendShapeWeight(binding.shape, weight * kFullShapeWeight);
        }
    }
}

// Where several bindings share an expression, the last one that still has its skin gives the
// weight.
std::map<std::string, float> AvatarExpressions::Weights() const {
    std::map<std::string, float> weights;
    for (const Binding& binding : bindings) {
        if (binding.skin)
            weights[binding.expression] = binding.skin->BlendShapeWeight(binding.shape) / kFullShapeWeight;
    }
    return weights;
}

void AvatarExpressions::Describe(Fields& fields) { fields("bindings", bindings); }

void AvatarLookAt::Look() {
    const Ref<Animator> animator = GetComponent<Animator>();
    const Ref<Transform> head = animator ? animator->GetBone(HumanBone::Head) : nullptr;
    if (!head || !target) return;
    for (const HumanBone side : {HumanBone::LeftEye, HumanBone::RightEye}) {
        const Ref<Transform> eye = animator->GetBone(side);
        if (!eye) continue;
        // The direction is taken in the head's own space and from each eye's own position, so the
        // two eyes converge on a near target.
        const Quat turn = Quat::FromTo(kForward, head->InverseTransformDirection(target->Position() - eye->Position()));
        // Starts from no turn and stops at the limit: with `maxDegrees` at 12, a target 30 degrees
        // aside turns the eye by 12. The result is built on the head's rotation, not on the eye's
        // last one, so turns don't add up from call to call.
        eye->SetRotation(head->Rotation() * RotateTowards({}, turn, maxDegrees));
    }
}

void AvatarLookAt::LateUpdate() {
    if (updatesItself) Look();
}

void AvatarLookAt::Describe(Fields& fields) {
    fields("target", target);
    fields("maxDegrees", maxDegrees);
    fields("updatesItself", updatesItself);
}

void FaceProxyWrapper::WriteData(Preset preset, float value) const {
    // The enum's value is the index into the names, so both lists must keep the same order:
    // `Blink` is 7 and finds "Blink".
    if (_faceProxy) _faceProxy->SetWeight(At(kPresetNames, static_cast<int>(preset)), value);
}

void FaceProxyWrapper::WriteData(const std::map<std::string, float>& values) const {
    for (const auto& [name, value] : values) {
        if (_faceProxy && std::ranges::count(kPresetNames, name) > 0) _faceProxy->SetWeight(name, value);
    }
}

std::map<std::string, float> FaceProxyWrapper::ReadData() const {
    if (!_faceProxy) return {};
    std::map<std::string, float> weights = _faceProxy->Weights();
    // Only a weight of exactly 0 is dropped; a slight or a negative one stays.
    std::erase_if(weights, [](const auto& entry) { return entry.second == 0; });
    return weights;
}

void RegisterCaptureAvatar() { Resources::Register<ObjectTemplate>(kCaptureAvatarPath, MakeCaptureAvatar); }

}  // namespace KuvoLab
