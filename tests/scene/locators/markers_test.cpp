/*
 * Draws helper objects one at a time into a small offscreen picture, then checks that each lights
 * pixels at the centre and is hit by a ray from the view. The shared check deletes its object at
 * the end, so the next one is judged alone.
 */
#include "platform/graphics/render_target.h"
#include "platform/physics/raycast.h"
#include "scene/notes/archive_note3d.h"
#include "scene/paths/archive_path.h"
#include "scene/wind/archive_wind.h"
#include "support/scene_objects_test.h"

namespace Kuvo3 {
namespace {

class Markers : public SceneObjectsTest {
protected:
    Markers() : SceneObjectsTest(Drawing::On) {
        View().target = RenderTarget::Take({.size = {kSize, kSize}, .samples = 4});
        View().background = Camera::Background::Color;
        View().backgroundColor = kBlack;
        View().fieldOfView = 20;
    }

    /// Checks the only visible object, which stands at the origin, and deletes it.
    void ExpectSeenAndPicked(Ref<GoEntity> entity) {
        SCOPED_TRACE(entity->GetName());
        entity->GetTransform().SetPosition(kZero);
        RunFrames();
        const Image picture = View().target->Read();
        int lit = 0;
        // The window is 20 by 20 pixels about the picture's centre, where the origin is expected.
        // The background is black, so more than 10 of these 400 pixels must be lit by the object
        // itself.
        for (int y = -10; y < 10; ++y) {
            for (int x = -10; x < 10; ++x) lit += picture.At(kSize / 2 + x, kSize / 2 + y).g > 60;
        }
        EXPECT_GT(lit, 10);

        const std::optional<RayHit> hit = Raycast(Ray::Through(View().GetTransform().Position(), kZero));
        // The collider may sit on a child, so the hit is matched by its place in the hierarchy.
        EXPECT_TRUE(hit && hit->collider->GetTransform().IsChildOf(entity->GetTransform()));
        entity->GetComponent<ArchiveBase>()->RemoveFromScene();
        RunFrames();
    }

    static constexpr int kSize = 200;
};

TEST_F(Markers, EveryHelperObjectCanBeSeenAndPicked) {
    // Objects the scene starts with are hidden first, as they could light the picture or stop the
    // ray.
    for (const Ref<ArchiveBase>& object : Ring::Get().Collect<ArchiveBase>()) object->SetArchiveActive(false);

    ExpectSeenAndPicked(Assets().AddLocator());
    ExpectSeenAndPicked(Assets().AddPoint3D());
    ExpectSeenAndPicked(Assets().AddNote3D());
    for (const char* settings : {R"({"wType": "Global"})", R"({"wType": "Area"})"}) {
        const Ref<GoEntity> wind = Assets().AddWind();
        wind->GetComponent<ArchiveWind>()->InitWind(Msg<pb::WindInfo>(settings));
        ExpectSeenAndPicked(wind);
    }

    ArchivePath& path = *Assets().AddPath()->GetComponent<ArchivePath>();
    // Nodes one metre either side of the origin make the line cross the point that is sampled.
    path.AddPoint(-kRight);
    path.AddPoint(kRight);
    path.AddFinish();
    ExpectSeenAndPicked(path.GetComponent<GoEntity>());
}

}  // namespace
}  // namespace Kuvo3
