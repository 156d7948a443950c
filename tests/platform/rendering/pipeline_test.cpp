/*
 * Drives the whole render pipeline through a camera, its target and the frame loop, and checks
 * what reaches the target as well as how often a picture is drawn. The first tests settle colours,
 * order, depth and transparency; the middle ones count pictures to show when a camera draws again,
 * when it makes do with a draft and when it waits; the last ones cover stages, overlays, lines,
 * events and coordinates. The draft tests first take a full picture from a pose and later return
 * to that pose, so a difference can only come from the way it was drawn.
 */
#include "platform/base/scoped.h"
#include "platform/graphics/immediate_batch.h"
#include "platform/rendering/drafts.h"
#include "platform/rendering/line_renderer.h"
#include "platform/rendering/surface_type.h"
#include "support/rendering_test.h"

namespace platform {
namespace {

using testing::ElementsAre;
using Cameras = RenderingTest;

constexpr Color32 kRed32{255, 0, 0, 255}, kGreen32{0, 255, 0, 255}, kBlue32{0, 0, 255, 255}, kBlack32{0, 0, 0, 255};

// A feature whose fingerprint and drawing the test controls. Raising the fingerprint tells the
// pipeline that the picture has changed, even if Render does the same as before. The callback
// starts as an empty lambda because calling an empty std::function would throw.
struct ProbeFeature : RenderFeature {
    uint64_t Fingerprint(const Camera&) override { return fingerprint; }
    void Render(RenderStage stage, CameraFrame& frame) override { onStage(stage, frame); }

    uint64_t fingerprint = 0;
    std::function<void(RenderStage, CameraFrame&)> onStage = [](RenderStage, CameraFrame&) {};
};

TEST_F(Cameras, FlatColoursComeBackAsTheSameBytes) {
    camera->orthographic = true;
    camera->orthographicSize = 8;
    AddLight(LightType::Directional, {1, 1, -1});
    // The factor 7 wraps around in a byte, so blue jumps about while red climbs and green falls: i
    // = 40 gives 280 - 256 = 24.
    const auto colorOf = [](int i) { return Color32{uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), 255}; };
    // Lays the 256 squares out in 16 rows of 16, one unit apart: i = 17 is column 1 of row 1, at
    // (-6.5, -6.5). The view is 16 units high, so the grid just fills it.
    const auto placeOf = [](int i) { return Vec3{i % 16 - 7.5f, i / 16 - 7.5f, 0}; };
    for (int i = 0; i < 256; ++i) {
        AddShape(MakeQuadMesh({0.6f, 0.6f}), MakeMaterial("Kuvo/Unlit", ToColor(colorOf(i))), placeOf(i));
    }
    Environment::Get().sky = MakeShared<Material>("Kuvo/Sky/Color");
    Environment::Get().sky->SetColor("_Tint", Color::FromBytes(127, 127, 255));

    for (const int level : {0, 2}) {
        Pipeline::Get().quality = RenderQuality::Preset(level);
        const Image picture = Picture();
        for (int i = 0; i < 256; ++i) EXPECT_EQ(At(picture, placeOf(i)), colorOf(i)) << "at quality " << level;
        // The first square begins at -7.8 and the picture at -8, so the corner pixel shows the
        // sky.
        EXPECT_EQ(picture.At(0, 0), (Color32{127, 127, 255, 255}));
    }
}

TEST_F(Cameras, EdgesAreSmoothAboveTheLowestQuality) {
    AddShape(MakeSphereMesh(2), MakeMaterial("Kuvo/Unlit", kRed));
    const auto blendedPixels = [this](int level) {
        Pipeline::Get().quality = RenderQuality::Preset(level);
        const Image picture = Picture();
        // The ball is pure red and the background pure black, so whatever is left over is an edge
        // pixel blended from both.
        return 128 * 128 - CountPixels(picture, kRed32) - CountPixels(picture, kBlack32);
    };
    EXPECT_EQ(blendedPixels(0), 0);
    EXPECT_GT(blendedPixels(1), 100);
}

TEST_F(Cameras, DepthQueuesAndLayersDecideWhatShows) {
    const auto nearer = AddShape(MakeQuadMesh(), MakeMaterial("Kuvo/Unlit", kRed), {0, 0, -1});
    const auto further = AddShape(MakeQuadMesh(), MakeMaterial("Kuvo/Unlit", kGreen));
    // The later queue draws the green square after the red one, so only the depth test can keep it
    // hidden.
    further->materials[0]->SetQueue(2100);
    EXPECT_EQ(At(Picture(), {}), kRed32) << "the target has no depth buffer of its own";

    further->GetTransform().SetParent(nearer->GetTransform());
    nearer->GetObject().SetLayer(9);
    camera->cullingMask = ~MaskOf(9);
    EXPECT_EQ(At(Picture(), {}), kGreen32) << "a child keeps its own layer";

    camera->cullingMask = kAllLayers;
    for (const auto& shape : {nearer, further}) SetSurfaceType(*shape->materials[0], SurfaceType::Transparent);
    EXPECT_EQ(At(Picture(), {}), kRed32) << "far to near within a queue";
    // Transparent surfaces write no depth, so the further square, now drawn last, covers the
    // nearer one.
    further->materials[0]->SetQueue(3001);
    EXPECT_EQ(At(Picture(), {}), kGreen32) << "the queue comes first";

    // The mesh has one part and the shape now two materials, so the second draws that part again:
    // half blue over green is (0, 0.5, 0.5) in linear light, which is byte 188. Blending the bytes
    // themselves would give about 128.
    further->materials.push_back(MakeShared<Material>(*further->materials[0]));
    further->materials[1]->SetMainColor(kBlue.WithAlpha(0.5f));
    EXPECT_THAT(At(Picture(), {}), IsColor({0, 188, 188, 255})) << "a further material draws again, blending linearly";
}

/// One mesh of flat parts facing the camera, part i spanning x from `parts[i].x` and y from -1, to x + 2 and 1, at z.
Shared<Mesh> MakeLayeredMesh(std::initializer_list<Vec3> parts) {
    const auto mesh = MakeShared<Mesh>();
    for (const Vec3 corner : parts) {
        // Taken before the corners are added, this is the index of the part's first one. Each part
        // has four corners and a submesh of its own, and so a material slot of its own.
        const auto first = static_cast<uint32_t>(mesh->positions.size());
        for (const auto& [x, y] : {std::pair{0, -1}, {0, 1}, {2, 1}, {2, -1}}) {
            mesh->positions.push_back(corner + Vec3{float(x), float(y), 0});
        }
        mesh->subMeshes.push_back({{first, first + 1, first + 2, first, first + 2, first + 3}});
    }
    return mesh;
}

TEST_F(Cameras, TransparentPartsGoFarToNearEachByItselfAndBehindOpaqueOnes) {
    // In slot order: a red film in front, a blue wall behind half of it and a green film behind both.
    const auto shape = AddShape(MakeLayeredMesh({{-1, 0, -1}, {-2, 0, 0}, {-1, 0, 1}}), nullptr);
    // Drawn in slot order, the green film would go over the red one and leave (0.25, 0.5, 0) where
    // (0.5, 0.25, 0) is expected. The parts therefore have to be sorted one by one, though they
    // belong to one renderer.
    shape->materials = {MakeMaterial("Kuvo/Unlit", kRed.WithAlpha(0.5f)), MakeMaterial("Kuvo/Unlit", kBlue),
                        MakeMaterial("Kuvo/Unlit", kGreen.WithAlpha(0.5f))};
    for (const int film : {0, 2}) SetSurfaceType(*shape->materials[film], SurfaceType::Transparent);
    camera->GetTransform().SetPosition({0, 0, -5});
    const Image picture = Picture();
    // Green over black and red over that: (0.5, 0.25, 0) in linear light.
    EXPECT_THAT(At(picture, {0.5f, 0, -1}), IsColor({188, 137, 0, 255})) << "where nothing hides the green film";
    // The wall hides the green film, and the red one lies over it: (0.5, 0, 0.5).
    EXPECT_THAT(At(picture, {-0.5f, 0, -1}), IsColor({188, 0, 188, 255})) << "before the wall";
}

TEST_F(Cameras, CutoutsAndTheVoidShaderLeaveHoles) {
    const auto shape = AddShape(MakeQuadMesh(), MakeMaterial("Kuvo/Unlit", kRed.WithAlpha(0.4f)));
    EXPECT_EQ(At(Picture(), {}), kRed32);
    // Opaque drawing ignored the alpha of 0.4. As a cutout the surface vanishes, since 0.4 lies
    // below the material's cutoff, and the renderer's override of 0.3 brings it back.
    SetSurfaceType(*shape->materials[0], SurfaceType::Cutout);
    EXPECT_EQ(At(Picture(), {}), kBlack32);
    shape->overrides.SetFloat("_Cutoff", 0.3f);
    EXPECT_EQ(At(Picture(), {}), kRed32);
    shape->materials[0]->SetShader(Shader::Find("Custom/VoidShader"));
    EXPECT_EQ(At(Picture(), {}), kBlack32);
}

TEST_F(Cameras, ACameraDrawsAgainExactlyWhenSomethingHasChanged) {
    Pipeline& pipeline = Pipeline::Get();
    const auto texture = MakeShared<Texture2D>(Image(2, 2, kRed32));
    const auto shape = AddShape(MakeCubeMesh(), MakeMaterial("Kuvo/Lit"));
    shape->materials[0]->SetMainTexture(texture);
    const auto light = AddLight(LightType::Directional, {1, 1, -1});
    auto& feature = pipeline.AddFeature<ProbeFeature>();
    Vec3 handle;
    // The callback reads `handle` by reference, so a new value changes the overlay without any
    // call that would tell the pipeline.
    pipeline.afterScene.Add([&](Camera&, ImmediateBatch& overlay) { overlay.Line(handle, kUp); });
    RunFrames();

    // The changes add up from row to row. Those that take something out of the picture come last:
    // with the shape switched off early, a new mesh or material would have nothing to show.
    const std::pair<const char*, std::function<void()>> kChanges[] = {
        {"camera", [&] { camera->GetTransform().Translate(kUp); }},
        {"lens", [&] { camera->fieldOfView = 40; }},
        {"target",
         [&] {
             camera->target = RenderTarget::Take({.size = {128, 128}});
         }},
        {"target's content", [&] { Gpu::Blit(texture, camera->target); }},
        {"object", [&] { shape->GetTransform().Translate(kUp); }},
        {"mesh", [&] { shape->mesh->MarkChanged(); }},
        {"material", [&] { shape->materials[0]->SetMainColor(kRed); }},
        {"texture", [&] { texture->SetPixel(0, 0, kBlue); }},
        {"override", [&] { shape->overrides.SetFloat("_Metallic", 1); }},
        {"light", [&] { light->intensity = 2; }},
        {"ambient", [&] { Environment::Get().ambientColor = kGray; }},
        {"sky", [&] { Environment::Get().sky = MakeShared<Material>("Kuvo/Sky/Color"); }},
        {"overlay", [&] { handle = kRight; }},
        {"feature", [&] { ++feature.fingerprint; }},
        {"feature's switch", [&] { pipeline.FindFeature("Probe")->active = false; }},
        {"renderer's switch", [&] { shape->SetEnabled(false); }},
    };
    for (const auto& [what, change] : kChanges) {
        const int64_t before = pipeline.PicturesDrawn();
        change();
        // Two frames more than the change needs, so a camera that kept on drawing would be counted
        // too.
        RunFrames(3);
        EXPECT_EQ(pipeline.PicturesDrawn() - before, 1) << what;
    }
}

TEST_F(Cameras, AMovingViewIsDrawnCheaperAndAtRestExactlyAsWithoutDrafts) {
    Pipeline& pipeline = Pipeline::Get();
    AddShape(MakeSphereMesh(2), MakeMaterial("Kuvo/Unlit", kRed));
    const auto blendedPixels = [](const Image& picture) {
        return 128 * 128 - CountPixels(picture, kRed32) - CountPixels(picture, kBlack32);
    };
    const Image full = Picture();
    ASSERT_GT(blendedPixels(full), 100) << "the full picture smooths its edges";

    Drafts().enabled = true;
    // At 60 frames a second this is 12 frames: the 10 frames below fall short of it, and 10 more
    // go past it.
    Drafts().settleSeconds = 0.2f;
    Drafts().divisor = 2;
    DraftWhileMoving(*camera);
    for (int step = 1; step <= 5; ++step) {
        camera->GetTransform().SetPosition({0.1f * float(step), 0, -5});
        RunFrames();
    }
    // Back to the pose of `full`, still within the movement, so that draft and full picture can be
    // compared pixel for pixel.
    camera->GetTransform().SetPosition({0, 0, -5});
    const int64_t drawnWhileMoving = pipeline.PicturesDrawn();
    const Image draft = Picture();
    EXPECT_NE(draft, full);
    EXPECT_EQ(pipeline.PicturesDrawn() - drawnWhileMoving, 1);

    RunFrames(10);  // Still less than the moment it waits for.
    EXPECT_EQ(camera->target->Read(), draft);
    RunFrames(10);
    EXPECT_EQ(camera->target->Read(), full) << "the still picture is the full one, pixel for pixel";
    const int64_t drawnAtRest = pipeline.PicturesDrawn();
    EXPECT_EQ(drawnAtRest - drawnWhileMoving, 2) << "one draft and one full picture";
    RunFrames(30);
    EXPECT_EQ(pipeline.PicturesDrawn(), drawnAtRest) << "nothing is drawn again once it is still";

    // A picture that is taken away is drawn in full at once: on demand, or by finishing a draft.
    camera->GetTransform().SetPosition({0.2f, 0, -5});
    RunFrames();
    camera->GetTransform().SetPosition({0, 0, -5});
    RunFrames();
    // Two moves in successive frames make a draft, the second being the one that counts. The pose
    // is the same as before, and so is the draft.
    EXPECT_EQ(camera->target->Read(), draft);
    FinishDraft(*camera);
    EXPECT_EQ(camera->target->Read(), full);
    const int64_t finished = pipeline.PicturesDrawn();
    FinishDraft(*camera);
    RunFrames(30);
    EXPECT_EQ(pipeline.PicturesDrawn(), finished) << "a full picture needs no finishing";
    camera->GetTransform().SetPosition({0.2f, 0, -5});
    RunFrames();
    camera->GetTransform().SetPosition({0, 0, -5});
    // Drawing on demand gives the full picture even in the middle of a movement, without waiting
    // for the view to settle.
    camera->Render();
    EXPECT_EQ(camera->target->Read(), full);

    // At its own size a draft shows its single sample: edges without any blend.
    Drafts().divisor = 1;
    camera->GetTransform().SetPosition({0.2f, 0, -5});
    RunFrames();
    camera->GetTransform().SetPosition({0, 0, -5});
    // At a divisor of 1 nothing is enlarged, so zero blended pixels shows that a draft does
    // without the smoothing of edges.
    EXPECT_EQ(blendedPixels(Picture()), 0);
    RunFrames(20);
    EXPECT_EQ(camera->target->Read(), full);

    // Drafts switched off, or a camera that does not take part, draw every picture in full.
    for (const bool switchedOff : {true, false}) {
        Drafts().enabled = !switchedOff;
        // Takes the camera off the list that DraftWhileMoving put it on, so the second round tests
        // a camera that doesn't take part while drafts are enabled.
        if (!switchedOff) Drafts().cameras.clear();
        camera->GetTransform().SetPosition({0.3f, 0, -5});
        RunFrames();
        camera->GetTransform().SetPosition({0, 0, -5});
        EXPECT_EQ(Picture(), full) << (switchedOff ? "switched off" : "not taking part");
    }
}

TEST_F(Cameras, ADraftStandsWhileAGestureHoldsTheViewAndIsFinishedWhenItEnds) {
    AddShape(MakeSphereMesh(2), MakeMaterial("Kuvo/Unlit", kRed));
    const Image full = Picture();
    Drafts().enabled = true;
    DraftWhileMoving(*camera);
    Drafts().gesture = true;
    // The flag lives outside the test, and a failing ASSERT_NE below returns at once; the guard
    // lowers the flag on that way out as well.
    const ScopeExit released([] { Drafts().gesture = false; });
    camera->GetTransform().SetPosition({0.2f, 0, -5});
    RunFrames();
    camera->GetTransform().SetPosition({0, 0, -5});
    const Image draft = Picture();
    ASSERT_NE(draft, full);
    // The finger rests on the view for a second, many times the moment after which a still draft is finished.
    const int64_t drawn = Pipeline::Get().PicturesDrawn();
    RunFrames(60);
    EXPECT_EQ(Pipeline::Get().PicturesDrawn(), drawn) << "no full picture in the middle of a drag";
    Drafts().gesture = false;
    // A single frame is enough: the end of the gesture finishes the draft without the wait that
    // follows other movements.
    RunFrames();
    EXPECT_EQ(camera->target->Read(), full) << "the drag has ended";
}

TEST_F(Cameras, AChangeOnItsOwnIsDrawnInFullAtOnceAndOnlyAPictureThatKeepsChangingIsDrafted) {
    Pipeline& pipeline = Pipeline::Get();
    const auto shape = AddShape(MakeSphereMesh(2), MakeMaterial("Kuvo/Unlit", kRed));
    RunFrames();
    Drafts().enabled = true;
    DraftWhileMoving(*camera);
    // What the camera shows now, drawn again without drafts.
    const auto drawnInFull = [&] {
        // Remembers the switch and puts it back afterwards, so that the helper can be used with
        // drafts on or off. Invalidate is needed because nothing has changed, and the camera would
        // otherwise keep the picture it has.
        const bool enabled = std::exchange(Drafts().enabled, false);
        pipeline.Invalidate();
        const Image picture = Picture();
        Drafts().enabled = enabled;
        return picture;
    };
    const auto drafted = [&] { return std::ranges::find(Drafts().drafted, camera) != Drafts().drafted.end(); };

    const std::pair<const char*, std::function<void()>> kEdits[] = {
        {"a colour edit", [&] { shape->materials[0]->SetMainColor(kGreen); }},
        {"a step of the camera",
         [&] {
             camera->GetTransform().SetPosition({0.3f, 0, -5});
         }},
        {"an outline drawn over it",
         [&] {
             pipeline.afterScene.Add([](Camera&, ImmediateBatch& overlay) { overlay.Line({-1, -1, 0}, {1, 1, 0}); });
         }},
    };
    for (const auto& [what, edit] : kEdits) {
        // Lets the picture come to rest, so that the edit counts as a change on its own and a full
        // picture still owed is drawn before the count is read.
        RunFrames(30);
        const int64_t before = pipeline.PicturesDrawn();
        edit();
        const Image shown = Picture();
        EXPECT_FALSE(drafted()) << what;
        RunFrames(30);
        EXPECT_EQ(pipeline.PicturesDrawn() - before, 1) << what << ": drawn once, in full, and not again";
        // Comes after the count, since drawnInFull draws a picture itself.
        EXPECT_EQ(shown, drawnInFull()) << what;
    }

    // A picture that changes in frame after frame is drafted from its second change on.
    RunFrames(30);
    camera->GetTransform().SetPosition({0.1f, 0, -5});
    RunFrames();
    EXPECT_FALSE(drafted()) << "the first change may be the only one";
    camera->GetTransform().SetPosition({0.2f, 0, -5});
    RunFrames();
    EXPECT_TRUE(drafted()) << "the second follows the first";
    RunFrames(30);
    EXPECT_FALSE(drafted());

    // While a gesture holds the view moving, even its first change, or one after a frame of rest, is a draft.
    Drafts().gesture = true;
    camera->GetTransform().SetPosition({0.1f, 0, -5});
    RunFrames();
    EXPECT_TRUE(drafted()) << "the first change of a gesture";
    // A frame without a change sits between the two moves; the gesture alone keeps the next one a
    // draft.
    RunFrames();
    camera->GetTransform().SetPosition({0, 0, -5});
    RunFrames();
    EXPECT_TRUE(drafted()) << "after a frame in which the finger rested";
    Drafts().gesture = false;
    RunFrames(30);
    EXPECT_FALSE(drafted()) << "at rest the picture is finished";
    EXPECT_EQ(camera->target->Read(), drawnInFull());
}

TEST_F(Cameras, AnUnseenViewDrawsNothingWhileItMovesAndThenItsStillPictureInFull) {
    Pipeline& pipeline = Pipeline::Get();
    AddShape(MakeSphereMesh(2), MakeMaterial("Kuvo/Unlit", kRed));
    const Image full = Picture();
    // The picture that a camera at `x` draws without drafts.
    const auto drawnInFull = [&](float x) {
        const bool enabled = std::exchange(Drafts().enabled, false);
        camera->GetTransform().SetPosition({x, 0, -5});
        pipeline.Invalidate();
        const Image picture = Picture();
        Drafts().enabled = enabled;
        return picture;
    };
    const Image aside = drawnInFull(0.5f);
    // Called for its effect: it puts the camera back at 0 and leaves the picture of `full` on the
    // target, which the checks below expect to find there.
    drawnInFull(0);

    Drafts().enabled = true;
    DraftWhileMoving(*camera);
    ShowsOnScreen(*camera, false);
    const int64_t before = pipeline.PicturesDrawn();
    // The last step ends at 0.5, the pose of `aside`, so the picture drawn at rest can be held
    // against it.
    for (int step = 1; step <= 5; ++step) {
        camera->GetTransform().SetPosition({0.1f * float(step), 0, -5});
        RunFrames();
    }
    EXPECT_EQ(pipeline.PicturesDrawn(), before) << "nothing is drawn while it moves";
    EXPECT_EQ(camera->target->Read(), full) << "the target keeps its last picture";
    RunFrames(20);
    EXPECT_EQ(pipeline.PicturesDrawn() - before, 1) << "one picture once it is still";
    EXPECT_EQ(camera->target->Read(), aside) << "in full";

    // A picture that is taken away while the camera moves is drawn in full first.
    camera->GetTransform().SetPosition({0, 0, -5});
    RunFrames();
    EXPECT_EQ(camera->target->Read(), aside);
    FinishDraft(*camera);
    EXPECT_EQ(camera->target->Read(), full);
    {
        // Pictures are drawn at once and in full for as long as this object lives, even for a view
        // out of sight; the braces end the hold before the next step.
        const HeldDrafts recording;
        camera->GetTransform().SetPosition({0.5f, 0, -5});
        EXPECT_EQ(Picture(), aside) << "held drafts draw every picture in full";
    }

    // Back in sight with an older picture on its target, it draws the picture of now at once, in full.
    camera->GetTransform().SetPosition({0, 0, -5});
    RunFrames();
    // Out of sight the move back to 0 was not drawn, so the target still shows the pose of 0.5
    // when the view comes into sight again.
    EXPECT_EQ(camera->target->Read(), aside);
    ShowsOnScreen(*camera, true);
    EXPECT_EQ(Picture(), full);
}

// A script without a window: nobody sees a picture until one is taken away or the screen is read, and then it is the
// one that drawing every frame would have shown.
TEST_F(Cameras, WhileNobodyWatchesAPictureIsDrawnOnlyWhenItIsTakenAwayOrTheScreenIsRead) {
    Pipeline& pipeline = Pipeline::Get();
    AddShape(MakeSphereMesh(2), MakeMaterial("Kuvo/Unlit", kRed));
    const auto drawnAt = [&](float x) {
        camera->GetTransform().SetPosition({x, 0, -5});
        return Picture();
    };
    // Declared from left to right, so `full` is drawn last and stays on the target.
    const Image aside = drawnAt(0.5f), full = drawnAt(0);

    const ScopedValue unwatched(Drafts().unwatched, true);
    const int64_t before = pipeline.PicturesDrawn();
    for (int step = 1; step <= 5; ++step) {
        camera->GetTransform().SetPosition({0.1f * float(step), 0, -5});
        RunFrames();
    }
    // Enough frames for a still view to be finished if someone were watching; here even that
    // picture has to wait.
    RunFrames(30);
    EXPECT_EQ(pipeline.PicturesDrawn(), before) << "nothing is drawn, nor settles, while nobody looks";
    EXPECT_EQ(camera->target->Read(), full) << "the target keeps its last picture";
    pipeline.DrawHeldPictures();
    EXPECT_EQ(pipeline.PicturesDrawn() - before, 1);
    EXPECT_EQ(camera->target->Read(), aside) << "a read of the screen draws this frame's picture first, in full";
    // A second read with nothing changed in between must not draw again.
    pipeline.DrawHeldPictures();
    EXPECT_EQ(pipeline.PicturesDrawn() - before, 1) << "and only what changed";

    camera->GetTransform().SetPosition({0, 0, -5});
    RunFrames();
    EXPECT_EQ(camera->target->Read(), aside);
    FinishDraft(*camera);
    EXPECT_EQ(camera->target->Read(), full) << "a picture taken away is drawn first";
    {
        const HeldDrafts capture;
        EXPECT_EQ(drawnAt(0.5f), aside) << "while a picture is taken away over frames, every frame draws";
    }
}

// A capture that takes one camera's picture has only that one drawn while nobody watches; the others wait for the
// screen to be read, unless something else holds every picture in full.
TEST_F(Cameras, WhileNobodyWatchesACaptureOfOneCameraDrawsThatCameraAlone) {
    Pipeline& pipeline = Pipeline::Get();
    AddShape(MakeSphereMesh(2), MakeMaterial("Kuvo/Unlit", kRed));
    const auto other = camera->GetObject().Clone()->GetComponent<Camera>();
    // A target of its own, so that the two cameras can be checked apart and don't draw over each
    // other.
    other->target = RenderTarget::Take({.size = {128, 128}});
    const Image full = Picture();
    camera->GetTransform().SetPosition({0.5f, 0, -5});
    other->GetTransform().SetPosition({0.5f, 0, -5});
    const Image aside = Picture();
    camera->GetTransform().SetPosition({0, 0, -5});
    other->GetTransform().SetPosition({0, 0, -5});
    // Both cameras now rest at 0 with that picture on their targets. ASSERT stops the test if not,
    // as the later checks would mean nothing.
    ASSERT_EQ(Picture(), full);
    ASSERT_EQ(other->target->Read(), full);

    const ScopedValue unwatched(Drafts().unwatched, true);
    camera->GetTransform().SetPosition({0.5f, 0, -5});
    other->GetTransform().SetPosition({0.5f, 0, -5});
    const int64_t before = pipeline.PicturesDrawn();
    {
        // Exempts this one camera from waiting for as long as the object lives. Both cameras have
        // moved, yet one picture is drawn over the two frames.
        const TakenPicture taken(*camera);
        RunFrames(2);
        EXPECT_EQ(pipeline.PicturesDrawn() - before, 1) << "the taken camera, once";
        EXPECT_EQ(camera->target->Read(), aside) << "in full";
        EXPECT_EQ(other->target->Read(), full) << "the other keeps its last picture";
    }
    RunFrames();
    // The other camera's change is still owed: the end of the capture doesn't draw it, reading the
    // screen does.
    EXPECT_EQ(pipeline.PicturesDrawn() - before, 1);
    pipeline.DrawHeldPictures();
    EXPECT_EQ(other->target->Read(), aside) << "until the screen is read";

    camera->GetTransform().SetPosition({0, 0, -5});
    other->GetTransform().SetPosition({0, 0, -5});
    {
        const TakenPicture taken(*camera);
        // With both kinds of hold in force the wider one decides, so the other camera is drawn
        // although the capture doesn't name it.
        const HeldDrafts recording;
        EXPECT_EQ(Picture(), full);
        EXPECT_EQ(other->target->Read(), full) << "a hold of every picture still draws them all";
    }
}

TEST_F(Cameras, CamerasThatShareATargetStackWithoutLeavingTraces) {
    camera->backgroundColor = kBlue;
    // The lower camera draws no objects and only fills the target with blue; its clone, which
    // comes later in order, keeps that and draws the shapes over it.
    camera->cullingMask = 0;
    const auto top = camera->GetObject().Clone()->GetComponent<Camera>();
    top->order = 1;
    top->background = Camera::Background::Keep;
    top->cullingMask = kAllLayers;
    const auto shape = AddShape(MakeQuadMesh(), MakeMaterial("Kuvo/Unlit", kRed));
    EXPECT_EQ(At(Picture(), {}), kRed32);
    RunFrames(2);
    // Each camera has drawn once in the three frames so far; sharing a target must not make them
    // take each other's drawing for a change.
    EXPECT_EQ(Pipeline::Get().PicturesDrawn(), 2);

    // The lower camera sees no shape, but it has to draw again as well: without its blue the
    // square would remain at its old place beside the new one.
    shape->GetTransform().SetPosition({2, 0, 0});
    const Image moved = Picture();
    EXPECT_EQ(At(moved, {}), kBlue32);
    EXPECT_EQ(At(moved, {2, 0, 0}), kRed32);

    top->SetEnabled(false);
    EXPECT_EQ(At(Picture(), {2, 0, 0}), kBlue32);
}

TEST_F(Cameras, FeaturesSeeEachStageOfThePictureAndItsDepth) {
    Environment::Get().sky = MakeShared<Material>("Kuvo/Sky/Color");
    Environment::Get().sky->SetColor("_Tint", kBlue);
    AddShape(MakeQuadMesh(), MakeMaterial("Kuvo/Unlit", kRed));
    SetSurfaceType(*AddShape(MakeQuadMesh(), MakeMaterial("Kuvo/Unlit", kGreen), {2, 0, 0})->materials[0],
                   SurfaceType::Transparent);

    std::vector<Color32> seen;
    // Floats, because the depth is compared to within 1e-4, while one step of a byte is about
    // 0.004.
    const auto depth = RenderTarget::Take({.size = {128, 128}, .format = PixelFormat::Float});
    Pipeline::Get().AddFeature<ProbeFeature>().onStage = [&](RenderStage stage, CameraFrame& frame) {
        seen.push_back(At(frame.color->Read(), {2, 0, 0}));
        // Replaces the picture after this stage's colour has been noted, so the next stage sees
        // the new, empty target and the list ends with Color32{}.
        if (stage == RenderStage::PostProcess) frame.color = RenderTarget::Take({.size = {128, 128}});
        if (stage == RenderStage::AfterPostProcess) Gpu::Blit(frame.depth, depth);
    };
    RunFrames();
    // The probe lies on the transparent green square before the sky: black until the sky is drawn,
    // blue after it, then green once transparent surfaces are in.
    EXPECT_THAT(seen, ElementsAre(kBlack32, kBlack32, kBlue32, kGreen32, kGreen32, Color32{}));
    const FloatImage depths = depth->ReadFloats();
    EXPECT_EQ(depths.At(0, 0).r, 1);
    // The square is 5 from the camera, with the near plane at 0.3 and the far one at 1000. Depth
    // runs with the inverse of distance, so it is (3.333 - 0.2) / (3.333 - 0.001) = 0.940, while
    // the empty corner holds the far plane's 1.
    EXPECT_NEAR(depths.At(64, 64).r, (1 / 0.3 - 1 / 5.0) / (1 / 0.3 - 1 / 1000.0), 1e-4);
}

TEST_F(Cameras, OverlaysShowThroughTheSceneInTheOrderGiven) {
    AddShape(MakeQuadMesh({4, 4}), MakeMaterial("Kuvo/Unlit", kRed), {0, 0, -1});
    Pipeline::Get().afterScene.Add([](Camera&, ImmediateBatch& overlay) {
        overlay.Line({-1, 2, 0}, {1, 2, 0});
        overlay.SetColor(kGreen);
        overlay.Quad({-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0});
        overlay.SetColor(kBlue);
        // This lies behind the green square, and both lie behind the red wall. It still shows on
        // top, because overlays go by the order of the calls and not by depth.
        overlay.Triangle({-0.5f, -0.5f, 1}, {0, 0.5f, 1}, {0.5f, -0.5f, 1});
    });
    const Image picture = Picture();
    EXPECT_EQ(At(picture, {}), kBlue32);
    EXPECT_EQ(At(picture, {0.8f, 0.8f, 0}), kGreen32);
    EXPECT_GT(At(picture, {0, 2, 0}).g, 100);
}

TEST_F(Cameras, ALineTapersFacesTheCameraAndBakesInItsOwnSpace) {
    const auto line = SceneObject::Create("line")->AddComponent<LineRenderer>();
    line->GetTransform().SetPosition({0, 10, 0});
    // The points are world positions, unmoved by the object's height of 10. The middle one is
    // given twice, and a piece of no length has no direction, so the line must get past it without
    // a break.
    line->positions = {{-2, 0, 0}, {0, 0, 0}, {0, 0, 0}, {2, 0, 0}};
    line->startWidth = 2;
    line->endWidth = 0;
    line->startColor = line->endColor = kGreen;
    line->materials = {MakeMaterial("Kuvo/VertexColor")};
    line->materials[0]->SetFloat("_Cull", static_cast<float>(Cull::Back));

    const Image picture = Picture();
    // The width falls from 2 to 0 over a length of 4. At x = -1.5 it is 1.75, which reaches 0.875
    // up and covers 0.7; at x = 1.5 it is 0.25, which reaches 0.125 and misses 0.3.
    EXPECT_EQ(At(picture, {-1.5f, 0.7f, 0}), kGreen32);
    EXPECT_EQ(At(picture, {1.5f, 0.3f, 0}), kBlack32);
    // Baking takes the object's height of 10 off again, so the lower edge at y = -1 becomes -11.
    // Seen from above, the ribbon turns to lie flat: y is -10 throughout and the width goes into
    // z.
    EXPECT_THAT(line->Bake(*camera)->LocalBounds().min, IsNear(Vec3{-2, -11, 0}));
    LookFrom({0, 5, 0});
    EXPECT_THAT(line->Bake(*camera)->LocalBounds().min, IsNear(Vec3{-2, -10, -1}));
}

TEST_F(Cameras, EventsComeInCameraOrderEvenWithoutADeviceAndSurviveDestruction) {
    Gpu::SetEnabled(false);
    const auto first = SceneObject::Create("first")->AddComponent<Camera>();
    // Created second but first in order, so the events follow the order and not the age of the
    // cameras.
    first->order = -1;
    std::vector<std::string> events;
    Pipeline& pipeline = Pipeline::Get();
    pipeline.beginCamera.Add([&](Camera& c) { events.push_back("begin " + c.GetName()); });
    pipeline.afterScene.Add([&](Camera& c, ImmediateBatch&) { events.push_back("scene " + c.GetName()); });
    pipeline.endCamera.Add([&](Camera& c) { events.push_back("end " + c.GetName()); });
    RunFrames();
    EXPECT_THAT(events,
                ElementsAre("begin first", "scene first", "end first", "begin camera", "scene camera", "end camera"));
    EXPECT_EQ(pipeline.PicturesDrawn(), 0);

    Gpu::SetEnabled(true);
    // Destroys both cameras from within the first one's event, while the pipeline is still at work
    // on them. It has to cope with that and must not draw either one, though the device is back
    // on.
    pipeline.beginCamera.Add([&](Camera&) { first->GetObject().DestroyNow(), camera->GetObject().DestroyNow(); });
    RunFrames(2);
    EXPECT_EQ(pipeline.PicturesDrawn(), 0);
}

TEST_F(Cameras, ACameraThatIsOffDrawsOnDemand) {
    camera->SetEnabled(false);
    camera->backgroundColor = kGreen;
    // Frames pass a disabled camera by, so its target still holds nothing.
    EXPECT_EQ(Picture().At(0, 0), Color32{});
    camera->Render();
    EXPECT_EQ(camera->target->Read().At(0, 0), kGreen32);
}

TEST_F(Cameras, PointsMapToThePixelsThatShowThemAndBack) {
    // Taller than wide, so that a mix-up of width and height would put the point on the wrong
    // pixel.
    camera->target = RenderTarget::Take({.size = {90, 160}});
    LookFrom({2, 1, -4}, {0.3f, 0, 0});
    const Vec3 point{0.9f, 1.2f, 0.5f};
    AddShape(MakeSphereMesh(0.15f), MakeMaterial("Kuvo/Unlit", kRed), point);
    for (const bool orthographic : {false, true}) {
        camera->orthographic = orthographic;
        EXPECT_EQ(At(Picture(), point), kRed32);
        const Vec3 pixel = camera->WorldToScreenPoint(point);
        // The z of the pixel carries the depth, which is what leads back to one point. The ray is
        // given x and y alone, so the point is found on it by its distance from the origin.
        EXPECT_THAT(camera->ScreenToWorldPoint(pixel), IsNear(point));
        const Ray ray = camera->ScreenPointToRay(pixel.XY());
        EXPECT_THAT(ray.PointAt(Distance(ray.origin, point)), IsNear(point));
        // A box without any size still counts as seen. The second box stands behind the camera,
        // which looks from z = -4 towards the origin.
        EXPECT_TRUE(camera->Sees({point, point}));
        EXPECT_FALSE(camera->Sees(Bounds::FromCenter({4, 2, -8}, kOne)));
    }
}

}  // namespace
}  // namespace platform
