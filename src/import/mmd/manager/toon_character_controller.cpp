/*
 * Keeps a character's face directions relative to its own object and writes them, with the rim
 * light switch, into its renderers' overrides. `RefillRenderers` must have run for a refresh to
 * reach anything, and `FillMissingSettings` belongs before `DeriveFaceDirections`, which otherwise
 * falls back to the object itself. After that, `Update` refreshes as long as a count is pending.
 */
#include "import/mmd/manager/toon_character_controller.h"

#include "platform/humanoid/animator.h"
#include "platform/rendering/renderer.h"

namespace KuvoLab {

void ToonCharacterController::RefillRenderers() { renderers_ = GetComponentsInChildren<Renderer>(Inactive::Include); }

void ToonCharacterController::FillMissingSettings() {
    // A head bone that was set beforehand wins over the animator's.
    if (headBone) return;
    if (const Ref<Animator> animator = GetComponentInChildren<Animator>(Inactive::Include)) {
        headBone = animator->GetBone(HumanBone::Head);
    }
}

void ToonCharacterController::DeriveFaceDirections() {
    const Transform& face = headBone ? *headBone : GetTransform();
    faceForward = GetTransform().InverseTransformDirection(face.Forward());
    faceUp = GetTransform().InverseTransformDirection(face.Up());
}

void ToonCharacterController::Update() {
    // One refresh a frame: a count of 3 writes the values in three successive updates, then the
    // component idles.
    if (pendingRefreshCount <= 0) return;
    --pendingRefreshCount;
    Refresh();
}

void ToonCharacterController::Refresh() {
    const Vec3 forward = GetTransform().TransformDirection(faceForward), up = GetTransform().TransformDirection(faceUp);
    for (const Ref<Renderer>& renderer : renderers_) {
        if (!renderer) continue;
        // Through the renderer's own values, so that switching the rim light back on gives each material its own
        // setting again.
        Properties& values = renderer->overrides;
        values.SetVector("_FaceForwardDirection", {forward.x, forward.y, forward.z, 0});
        values.SetVector("_FaceUpDirection", {up.x, up.y, up.z, 0});
        if (enableRimLight) {
            values.Remove("_PerMaterialEnableDepthTextureRimLightAndShadow");
        } else {
            values.SetFloat("_PerMaterialEnableDepthTextureRimLightAndShadow", 0);
        }
    }
}

}  // namespace KuvoLab
