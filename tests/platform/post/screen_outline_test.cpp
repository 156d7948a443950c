#include "platform/post/toon_controls.h"
#include "post_test.h"

namespace platform {
namespace {

/// White surfaces under the screen-space ink lines alone.
class ScreenOutline : public PostTest {
protected:
    ScreenOutline() {
        profile->GetOrAdd<ToonScreenOutline>().intensity.Override(1);
        profile->GetOrAdd<ToonScreenOutline>().width.Override(1);
    }

    Ref<MeshRenderer> White(Shared<Mesh> mesh, Vec3 position, Quat rotation = {}) {
        const auto renderer = Place(std::move(mesh), {0.5f, 0.5f, 1}, "Kuvo/Unlit");
        renderer->GetTransform().SetWorldPose({position, rotation});
        return renderer;
    }

    // A line one pixel wide shows as a light grey on white.
    static bool Inked(const Image& image, int x, int y) { return image.At(x, y).r < 245; }
};

TEST_F(ScreenOutline, ACreaseWithOneSideSeenAtAGrazingAngleGetsAnUnbrokenLine) {
    // A wall, and a floor that runs into its foot, seen from a little above as a stair's riser meets the tread below.
    // The view is rolled a little, so that the crease crosses the rows of pixels at every phase.
    camera->GetTransform().SetRotation(Quat::Euler(0, 0, 4));
    White(MakeQuadMesh({6, 6}), {0, 0, 3});
    White(MakeQuadMesh({6, 2}), {0, -0.5f, 2}, Quat::Euler(90, 0, 0));
    const Image image = Shot();

    int inked = 0, columns = 0, specks = 0;
    for (int x = 20; x < kSize - 20; ++x, ++columns) {
        // The foot of the wall lies near the row of 0.5 - 0.5 / 3 / 2 of the height, give or take the roll.
        const int row = ToInt((0.5f - 0.5f / 6) * kSize);
        bool found = false;
        for (int y = row - 10; y <= row + 10; ++y) found = found || Inked(image, x, y);
        inked += found;
        // Up the wall, away from any edge, nothing is inked.
        for (int y = row + 20; y < kSize - 10; ++y) specks += Inked(image, x, y);
    }
    EXPECT_EQ(inked, columns);
    EXPECT_EQ(specks, 0);
}

}  // namespace
}  // namespace platform
