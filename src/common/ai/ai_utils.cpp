/*
 * Sorts the camera's position relative to the actors into direction flags, then turns the flags
 * into prompt words or a verdict on the view. `GetCameraDir` does the sorting with thresholds that
 * its callers choose; each is a cosine, so a larger one means a narrower cone. `ViewHaveActor`
 * stands apart and tests the actors' bounds against the camera's view.
 */
#include "common/ai/ai_utils.h"

#include "actor/rig/fk/fk_componet.h"
#include "core/world/ring.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "scene/actors/archive_actor.h"

namespace Kuvo3::AIUtils {
namespace {

// Cosines of angles in degrees.
constexpr float kCos15 = 0.966f, kCos30 = 0.866f, kCos55 = 0.573f, kCos60 = 0.5f, kCos75 = 0.259f;
constexpr float kNoTest = -1;

size_t ActorCount() { return Ring::Get().GetGoEntityList<ArchiveActor>().size(); }

Vec3 MainCameraPosition() { return World::Com<LayerCom>()->cameraMain()->GetTransform().Position(); }

// Height is dropped first, so `frontness` is the cosine of the angle from +z along the ground.
// With `kCos75`, an offset of (1, 2, 1) gives 0.707 and counts as front, while (4, 0, 1) gives
// 0.243 and counts as front side.
void ClassifyAround(CameraDirType& result, Vec3 toCamera, float threshold) {
    const float frontness = Normalize(toCamera * Vec3{1, 0, 1}).z;
    if (std::abs(frontness) > threshold) {
        (frontness > 0 ? result.isFront : result.isBack) = true;
    } else {
        result.isSide = true;
        (frontness < 0 ? result.isBackSide : result.isFrontSide) = true;
    }
}

void ClassifyHeight(CameraDirType& result, Vec3 toCamera, Vec3 up, float threshold) {
    // A camera exactly at the actor's position has no direction and counts as above.
    const float height = toCamera == kZero ? 1 : Dot(toCamera, up);
    if (std::abs(height) > threshold) (height > 0 ? result.isAbove : result.isBelow) = true;
}

}  // namespace

void CameraDirType::Dump() const {
    const auto text = [](bool flag) { return flag ? "True" : "False"; };
    Log("Front : {} Back : {} Side : {}", text(isFront), text(isBack), text(isSide));
    Log("FrontSide : {} BackSide : {}", text(isFrontSide), text(isBackSide));
    Log("Above : {} Below : {}", text(isAbove), text(isBelow));
}

CameraDirType GetCameraDir(float xy, float xz) {
    return ActorCount() > 0 ? GetCameraDir(xy, xz, MainCameraPosition()) : CameraDirType{};
}

CameraDirType GetCameraDir(float xy, float xz, Vec3 cameraPosition) {
    CameraDirType result;
    // Flags add up over the actors: a camera between two of them along z is in front of one and
    // behind the other, and sets both.
    Ring::Get().Execute<ArchiveActor>([&](const ArchiveActor& actor) {
        const Vec3 toCamera = Normalize(cameraPosition - actor.GetTransform().Position());
        if (xz > 0) ClassifyAround(result, toCamera, xz);
        if (xy > 0) ClassifyHeight(result, toCamera, actor.GetTransform().Up(), xy);
    });
    return result;
}

std::string GetCameraPrompt() { return ActorCount() == 1 ? GetCameraPrompt(MainCameraPosition()) : ""; }

std::string GetCameraPrompt(Vec3 cameraPosition) {
    if (ActorCount() != 1) return {};
    const CameraDirType dir = GetCameraDir(kCos55, kCos75, cameraPosition);
    if (dir.isSide) {
        const char* const height = dir.isAbove ? ",from the Side above" : dir.isBelow ? ", from the Side below" : "";
        return fmt::format("{}{},from side", dir.isFrontSide ? "front side" : "back side", height);
    }
    const char* const height = dir.isAbove ? ",from above" : dir.isBelow ? ", from below" : "";
    return fmt::format("{}{}", dir.isFront ? "front" : "(from behind)", height);
}

bool CheckCameraSafeRegion() {
    const CameraDirType steep = GetCameraDir(kCos30, kCos75);
    if (steep.isAbove && (steep.isFront || steep.isBack || GetCameraDir(kNoTest, kCos15).isSide)) return false;
    const CameraDirType tilted = GetCameraDir(kCos60, kNoTest);
    // At 50 degrees from the actor's up the cosine is 0.643, so the camera passes from the front
    // but fails from behind. With no actors no flag is set, and the view passes.
    return (steep.isFront && tilted.isAbove) || (!tilted.isAbove && !tilted.isBelow);
}

bool ViewHaveActor() {
    const Ref<LayerCom> view = World::Com<LayerCom>();
    if (!view || !view->layers) return false;
    return std::ranges::any_of(Ring::Get().Collect<ArchiveActor>(), [&](Ref<ArchiveActor> actor) {
        // Relies on each actor's first child carrying the `FKComponet`.
        return view->mainCamera()->Sees(actor->GetTransform().Child(0).GetComponent<FKComponet>()->GetActorBounds());
    });
}

}  // namespace Kuvo3::AIUtils
