#include "platform/base/scoped.h"
#include "platform/graphics/gl/surface.h"
#include "platform/post/toon_controls.h"
#include "platform/post/toon_feature.h"
#include "platform/rendering/drafts.h"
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

    /// A ball of the toon shader, with an outline of its own as wide as `outlineWidth` says, before a wall.
    Ref<MeshRenderer> BallBeforeAWall(float outlineWidth) {
        White(MakeQuadMesh({8, 8}), {0, 0, 3});
        const auto ball = Place(MakeSphereMesh(0.6f), {0.5f, 0.5f, 2}, "Kuvo/Toon");
        ball->materials[0]->SetFloat("_OutlineWidth", outlineWidth);
        return ball;
    }

    Image ShotWithoutScreenLines() {
        profile->GetOrAdd<ToonScreenOutline>().intensity.Override(0);
        const Image image = Shot();
        profile->GetOrAdd<ToonScreenOutline>().intensity.Override(1);
        return image;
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

TEST_F(ScreenOutline, AFiguresFacesThatMeetSmoothlyGetNoLineWhereItsCreasesAndRimKeepTheirs) {
    constexpr int kCharacterLayer = 8;
    Pipeline::Get().FindFeature<ToonFeature>()->characterLayers = MaskOf(kCharacterLayer);
    const auto wall = White(MakeQuadMesh({6, 6}), {0, 0, 3});
    // A ball of few faces whose normals run on smoothly from face to face, seams and all: as scenery its faces are
    // inked where they meet, as a figure only its rim.
    const auto ball = White(MakeSphereMesh(0.9f, 8), {0, 0, 2});
    const auto inkedWithin = [](const Image& image, int radius) {
        int inked = 0;
        for (int y = kSize / 2 - radius; y <= kSize / 2 + radius; ++y) {
            for (int x = kSize / 2 - radius; x <= kSize / 2 + radius; ++x) inked += Inked(image, x, y);
        }
        return inked;
    };
    EXPECT_GT(inkedWithin(Shot(), 20), 10) << "scenery";
    ball->GetObject().SetLayer(kCharacterLayer);
    const Image figure = Shot();
    EXPECT_EQ(inkedWithin(figure, 20), 0) << "a figure";
    EXPECT_GT(CountChanged(figure, ShotWithoutScreenLines()), 100) << "the figure's rim";

    // The foot of a wall, where two faces of a figure meet at a right angle, keeps its line.
    ball->GetObject().SetActive(false);
    const auto floor = White(MakeQuadMesh({6, 2}), {0, -0.5f, 2}, Quat::Euler(90, 0, 0));
    for (const auto& part : {wall, floor}) part->GetObject().SetLayer(kCharacterLayer);
    const Image crease = Shot();
    const int row = ToInt((0.5f - 0.5f / 6) * kSize);
    int columns = 0;
    for (int x = 20; x < kSize - 20; ++x) {
        bool found = false;
        for (int y = row - 10; y <= row + 10; ++y) found = found || Inked(crease, x, y);
        columns += found;
    }
    EXPECT_EQ(columns, kSize - 40) << "a crease of a figure";
}

// Marking the figures draws each of them a second time, which a draft, shown only while the view moves, does without:
// it finds a figure's lines from the depth, as the scenery's, and the still picture has the figure's own again.
TEST_F(ScreenOutline, ADraftLinesAFigureAsSceneryAndItsStillPictureAsAFigure) {
    constexpr int kCharacterLayer = 8;
    Pipeline::Get().FindFeature<ToonFeature>()->characterLayers = MaskOf(kCharacterLayer);
    profile->GetOrAdd<ToonScreenOutline>().characterTint.Override(kRed);
    profile->GetOrAdd<ToonScreenOutline>().width.Override(7);
    White(MakeQuadMesh({6, 6}), {0, 0, 3});
    White(MakeSphereMesh(0.9f), {0, 0, 2})->GetObject().SetLayer(kCharacterLayer);
    // The figure's lines are red, the scenery's grey.
    const auto red = [](const Image& image) {
        return std::ranges::count_if(image.pixels, [](Color32 pixel) { return pixel.r > pixel.g + 40; });
    };
    EXPECT_GT(red(Shot()), 50) << "in full";

    const ScopedValue drafts(Drafts().enabled, true);
    DraftWhileMoving(*camera);
    for (int step = 1; step <= 2; ++step) {
        camera->GetTransform().SetPosition({0.002f * float(step), 0, 0});
        RunFrames();
    }
    ASSERT_THAT(Drafts().drafted, testing::Contains(Ref<Camera>(*camera))) << "a view that keeps moving is drafted";
    const Image draft = camera->target->Read();
    EXPECT_EQ(red(draft), 0) << "the draft";
    EXPECT_GT(CountChanged(draft, ShotWithoutScreenLines()), 100) << "has lines all the same";
    RunFrames(30);
    EXPECT_TRUE(Drafts().drafted.empty());
    EXPECT_GT(red(camera->target->Read()), 50) << "the still picture";
}

TEST_F(ScreenOutline, WhatDrawsAnOutlineOfItsOwnGetsNoSecondOne) {
    // With its own outline the ball's silhouette is drawn smoothly already: a line from the screen would double it
    // and fleck the shading. Without one, the screen draws its silhouette, a ring of some 150 pixels.
    struct Case {
        const char* what;
        float outlineWidth;
        bool lined;
    };
    constexpr Case kCases[] = {{"with an outline of its own", 1, false}, {"without one", 0, true}};
    const auto ball = BallBeforeAWall(0);
    for (const Case& c : kCases) {
        ball->materials[0]->SetFloat("_OutlineWidth", c.outlineWidth);
        const Image lined = Shot();
        const int changed = CountChanged(lined, ShotWithoutScreenLines());
        if (c.lined) {
            EXPECT_GT(changed, 100) << c.what;
        } else {
            EXPECT_EQ(changed, 0) << c.what;
        }
    }
}

TEST_F(ScreenOutline, WhatStandsBeforeAFigureWithItsOwnOutlineKeepsItsLine) {
    // A white board whose edge runs down the middle of the picture, across the ball, which lies 0.2 m behind it.
    BallBeforeAWall(1);
    White(MakeQuadMesh({2, 4}), {-1, 0, 1.2f});
    const Image image = Shot();

    // The ball reaches some 24 rows above and below the middle; the line lies on the board, just left of its edge.
    int inked = 0, rows = 0;
    for (int y = kSize / 2 - 16; y <= kSize / 2 + 16; ++y, ++rows) {
        bool found = false;
        for (int x = kSize / 2 - 4; x < kSize / 2; ++x) found = found || Inked(image, x, y);
        inked += found;
    }
    EXPECT_EQ(inked, rows);
}

TEST_F(ScreenOutline, OnAHighRangeTargetTheLinesGoStraightIntoItAndLookAsThroughAScratchTarget) {
    BallBeforeAWall(0);
    // The passes after the lines read their picture as they read a scratch target, which a target that repeats at its
    // edges is not: there the lines are drawn on a scratch target and copied. What a frame takes from an empty pool
    // it gives back, so the pool then holds all that the frame took.
    const auto shotOn = [&](Wrap wrap) {
        camera->target = RenderTarget::Take({.size = {kSize, kSize}, .format = PixelFormat::Half});
        camera->target->wrap = wrap;
        RunFrames(200);
        Pipeline::Get().Invalidate();
        const Image image = Shot();
        return std::pair(image, gl::Surface::IdleBytes());
    };
    const auto [straight, takenStraight] = shotOn(Wrap::Clamp);
    const auto [throughScratch, takenThroughScratch] = shotOn(Wrap::Repeat);

    EXPECT_GT(CountChanged(straight, ShotWithoutScreenLines()), 100) << "the ball's silhouette is lined";
    EXPECT_TRUE(straight == throughScratch) << "the same picture, byte for byte";
    EXPECT_LT(takenStraight, takenThroughScratch) << "only the copied picture needed a target of its own";
}

}  // namespace
}  // namespace platform
