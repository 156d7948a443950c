#include "actor/rig/ik/ik_component.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "platform/assets/resources.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/text.h"
#include "scene/actors/archive_actor.h"
#include "scene/cameras/view_test.h"
#include "viewport/bones/ik_render_ui.h"
#include "viewport/bones/opt_model_ik_com.h"

namespace Kuvo3 {
namespace {

/// A figure of the starter library, seen from the front, with its handles shown.
class PosingHandlesPicture : public DrawingViewTest {
protected:
    PosingHandlesPicture() {
        const std::string path = Resources::InstallFolder() / "library" / "ch" / "ch_mannequin.kvb";
        const Ref<GoEntity> entity = World::Com<AssetsCom>()->AddActorCheckLoad("ch_mannequin", path);
        actor = entity->GetComponent<ArchiveActor>();
        World::Com<OptModelIkCom>()->SetTarget(actor->GetTransform());
        LookFrom({0, 0.9f, 3.2f}, {0, 0.9f, 0});
        RunSeconds(0.2);
    }
    Vec2Int PixelOf(IKtype type) const {
        const Vec3 at = view->WorldToScreenPoint(actor->Rig()->GetIK(type)->bindBone->GetTransform().Position());
        return {RoundToInt(at.x), RoundToInt(at.y)};
    }

    Ref<ArchiveActor> actor;
};

TEST_F(PosingHandlesPicture, ControlsAreDiscsThatTheBoneModeTakesAway) {
    SavePicture("posing_handles", Picture());
    const Vec3 hand = actor->Rig()->GetIK(IKtype::LeftHand)->bindBone->GetTransform().Position();
    LookFrom(hand + Vec3{0, 0.05f, 0.5f}, hand);
    const Image blend = Picture();
    SavePicture("posing_handles_hand", blend);
    Send<pb::SetBoneShowMode>(R"({"mode": "Fk"})");
    const Image bones = Picture();
    SavePicture("posing_handles_hand_fk", bones);

    // The disc is a translucent light grey over the wrist, and its ring a dark grey band around it.
    const Vec2Int centre = PixelOf(IKtype::LeftHand);
    EXPECT_GT(Brightness(blend.At(centre.x, centre.y)), Brightness(bones.At(centre.x, centre.y)) + 10);
    int changed = 0;
    for (int y = 0; y < blend.height; ++y) {
        for (int x = 0; x < blend.width; ++x) changed += blend.At(x, y) != bones.At(x, y);
    }
    EXPECT_GT(changed, 100);
}

TEST_F(PosingHandlesPicture, NearHandsCarryTheirSideLetter) {
    const Vec3 hand = actor->Rig()->GetIK(IKtype::LeftHand)->bindBone->GetTransform().Position();
    LookFrom(hand + Vec3{0, 0.05f, 0.5f}, hand);
    const Image lettered = Picture();
    SavePicture("posing_handles_letters", lettered);
    const auto markers = SceneObject::FindAll<IKRenderUI>();
    ASSERT_FALSE(markers.empty());
    for (const Ref<IKRenderUI>& marker : markers) marker->canvas->SetEnabled(false);
    const Image plain = Picture();
    int changed = 0;
    for (int y = 0; y < plain.height; ++y) {
        for (int x = 0; x < plain.width; ++x) changed += lettered.At(x, y) != plain.At(x, y);
    }
    // A letter of 3 cm at half a metre is some 16 pixels high here.
    EXPECT_GT(changed, 40);
}

}  // namespace
}  // namespace Kuvo3
