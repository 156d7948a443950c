#include "actor/rig/ik/ik_component.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "platform/assets/resources.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/text.h"
#include "scene/actors/archive_actor.h"
#include "scene/cameras/view_test.h"
#include "viewport/bones/bone_point.h"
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

    /// The point that draws the disc of a hand.
    Shared<BonePoint> HandPoint(IKtype type) const {
        for (const Shared<BonePoint>& point : World::Com<OptModelIkCom>()->fkPoints) {
            if (point->ik && point->ikType == type) return point;
        }
        return nullptr;
    }

    /// The radius of the disc's outer ring on the screen, in pixels.
    float RingPixels(const BonePoint& point) const {
        const Vec2 centre = view->WorldToScreenPoint(point.tranPos).XY();
        float largest = 0;
        for (const Vec3 corner : point.ring) {
            largest = std::max(largest, Distance(view->WorldToScreenPoint(corner).XY(), centre));
        }
        return largest;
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

TEST_F(PosingHandlesPicture, EachHandsLetterStandsBesideItsDiscInTheLetterColour) {
    for (const auto& [type, letter] : {std::pair(IKtype::LeftHand, "L"), std::pair(IKtype::RightHand, "R")}) {
        SCOPED_TRACE(letter);
        const Vec3 hand = actor->Rig()->GetIK(type)->bindBone->GetTransform().Position();
        LookFrom(hand + Vec3{0, 0.05f, 0.5f}, hand);
        const Image lettered = Picture();
        SavePicture(fmt::format("posing_handles_letter_{}", letter), lettered);

        // The elbow and the shoulders are near enough for letters of their own; this one is the hand's.
        const auto markers = SceneObject::FindAll<IKRenderUI>();
        const auto marker =
            std::ranges::find(markers, hand, [](const Ref<IKRenderUI>& m) { return m->GetTransform().Position(); });
        ASSERT_NE(marker, markers.end());
        EXPECT_EQ((*marker)->text->GetText(), letter);
        (*marker)->canvas->SetEnabled(false);
        const Image plain = Picture();
        (*marker)->canvas->SetEnabled(true);

        // Every pixel that the letter changes is ink of the letter's colour or its soft edge, beside the ring and not
        // on the disc, within a few ring widths of it.
        const Shared<BonePoint> point = HandPoint(type);
        ASSERT_TRUE(point);
        const Vec2 centre = view->WorldToScreenPoint(point->tranPos).XY();
        const float ring = RingPixels(*point);
        ASSERT_GT(ring, 4);
        int ink = 0, onDisc = 0, far = 0;
        Vec2 low{1e9f, 1e9f}, high = -low;
        for (int y = 0; y < plain.height; ++y) {
            for (int x = 0; x < plain.width; ++x) {
                if (lettered.At(x, y) == plain.At(x, y)) continue;
                const float away = Distance(Vec2(x + 0.5f, y + 0.5f), centre);
                onDisc += away < ring;
                far += away > ring * 4;
                if (Brightness(lettered.At(x, y)) < 230) continue;
                ++ink;
                low = Min(low, Vec2(x, y));
                high = Max(high, Vec2(x, y));
            }
        }
        EXPECT_GT(ink, 20);
        EXPECT_EQ(onDisc, 0);
        EXPECT_EQ(far, 0);
        // Above the hand and to its right, off the forearm that holds it level.
        EXPECT_GT(low.x, centre.x);
        EXPECT_GT(low.y, centre.y);
        // Readable but small beside the hand: some 8 to 30 pixels high in a view of 240.
        EXPECT_THAT(high.y - low.y, testing::AllOf(testing::Ge(8), testing::Le(30)));
    }
}

}  // namespace
}  // namespace Kuvo3
