/*
 * Tests picture quads from size arithmetic up to rendered pixels. Most tests write a two-coloured
 * PNG, send a request as a host would, and then look at transforms, stored nodes, messages to the
 * host or the image. The base fixture loads a scene and fixes the camera, one derived fixture adds
 * two cameras for backgrounds, and others build on these for drawing, finger gestures and
 * conversions between flat and 3D quads. The expected numbers depend on that camera and on the
 * view of 540 by 960, so changing either shifts many of them.
 */
#include "core/boot/boot.h"
#include "core/preferences/preference_setting_com.h"
#include "core/scenes/scene_com.h"
#include "platform/assets/resources.h"
#include "platform/canvas/rect_transform.h"
#include "platform/graphics/gpu.h"
#include "platform/image/codecs.h"
#include "platform/input/input.h"
#include "platform/io/files.h"
#include "platform/physics/raycast.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "render/layers/layers_component.h"
#include "scene/assets/assets_com.h"
#include "scene/cameras/archive_camera.h"
#include "scene/quads/archive_quad.h"
#include "scene/quads/quad_com.h"
#include "scene/quads/quad_component.h"
#include "scene/quads/quad_framing.h"
#include "support/engine_test.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/input/input_com.h"

namespace Kuvo3 {
namespace {

using Operation = pb::QuadOperation;

constexpr Color32 kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255};

TEST(QuadSize, FollowsThePicture) {
    // A thousand pixels make a metre, and a picture that is too large is halved first: 6000 by
    // 2000 counts as 3000 by 1000, while 4000 by 4000 stays whole.
    const std::pair<Vec2Int, Vec3> cases[] = {{{1500, 500}, {1.5f, 0.5f, 1}},
                                              {{6000, 2000}, {3, 1, 1}},
                                              {{2000, 6000}, {1, 3, 1}},
                                              {{4000, 4000}, {4, 4, 1}}};
    for (const auto& [pixels, scale] : cases) EXPECT_THAT(QuadScaleFor(pixels), IsNear(scale));
    // The result is the largest size of the given shape that fits: height limits the square to 9,
    // and width limits the 4 to 1 shape to 16 by 4.
    EXPECT_THAT(FitInView({1, 1}, {16, 9}), IsNear(Vec3{9, 9, 9}));
    EXPECT_THAT(FitInView({4, 1}, {16, 9}), IsNear(Vec3{16, 4, 16}));
}

TEST(QuadFraming, NeedsAShareOfTheQuadInView) {
    const auto accepts = [](Vec2 centre) { return IsEnoughInView(centre, {100, 100}, {400, 400}, 1, 0.3f); };
    EXPECT_TRUE(accepts({200, 200}));
    // With its centre at 5 the quad shows 55 by 55 of its 100 by 100, a share of 0.3025. At 4 it
    // is 54 by 54, or 0.2916, just below the 0.3 asked for.
    EXPECT_TRUE(accepts({5, 5}));
    EXPECT_FALSE(accepts({4, 4}));
    // Here the overlap is negative on both axes, and the product of two negative lengths would
    // look like a large visible area. Each length has to be checked or clamped before multiplying.
    EXPECT_FALSE(accepts({-300, -300}));
}

/// A view of 540 by 960 from (0, 0.1, 5) towards the origin, with cameras 0 and 1, of which 0 is current.
class Quads : public EngineTest {
protected:
    explicit Quads(Drawing drawing = Drawing::Off) : EngineTest(drawing) {
        World::Com<SceneCom>()->LoadSceneSync(std::string(kDefaultScene));
        // The camera is looked up only after loading has finished, since the scene brings it
        // along.
        RunUntil([] { return !World::Com<SceneCom>()->IsLoading(); });
        view = World::Com<LayerCom>()->mainCamera();
        // With a field of 90 degrees the view is twice as high as the distance, so 100 m away it
        // is 200 m high and 112.5 m wide. The background tests rely on these numbers.
        view->fieldOfView = 90;
        view->background = Camera::Background::Color;
        view->backgroundColor = {0, 0, 0, 1};
        view->GetTransform().SetWorldPose({{0, 0.1f, 5}, Quat::Euler(0, 180, 0)});
    }

    /// Green in its left half.
    std::string Picture(Color32 right, Vec2Int size = {400, 200}) {
        // The whole image starts in the right-hand colour, then the first half of each row is
        // overwritten. The two halves differ, so a mirrored picture can be told from a correct
        // one.
        Image image(size.x, size.y, right);
        for (int y = 0; y < size.y; ++y) std::fill_n(&image.At(0, y), size.x / 2, kGreen);
        // The counter gives each picture a new file, so an earlier quad's path never leads to a
        // later picture.
        const std::string path = dataFolder / fmt::format("{}.png", ++pictureCount_);
        SavePng(path, image);
        return path;
    }
    static Color32 ColorIn(const pb::ArchiveNode& node) {
        const Image image = DecodeImage(AsBytes(Unpack<pb::QuadInfo>(node.ext()).tex().texturedata()));
        // The last column is read because the left half is green in every picture and would not
        // tell them apart.
        return image.At(image.width - 1, 0);
    }

    // The request is taken by value, so the caller's copy stays as it was. Type, quad type and
    // index are always overwritten here.
    void Do(Operation::OperType type, pb::QuadType quadType, int index = 0, Operation rest = {}) {
        rest.set_opertype(type);
        rest.set_quadtype(quadType);
        rest.set_index(index);
        Send(rest);
    }
    ArchiveQuad& Add(pb::QuadType type, const std::string& picture, int camera = 0, Operation rest = {}) {
        rest.set_texpath(picture);
        // When adding, the index names the camera a background belongs to. In the other operations
        // on individual quads it names the quad.
        Do(Operation::Add, type, camera, rest);
        // For a background this is the one quad in the scene, even when the picture was sent for
        // another camera. Otherwise it is the quad added last.
        return type == pb::BackGround ? *quads.GetBGQuad() : *Ring::Get().Collect<ArchiveQuad>().back();
    }
    static ArchiveCamera& AddCamera(int number) {
        ArchiveCamera& camera = *World::Com<AssetsCom>()->AddCamera(number)->GetComponent<ArchiveCamera>();
        camera.GetObject().SetActive(false);
        return camera;
    }

    // Initialised after the engine's base constructor, which must have set up World, and before
    // the body that loads the scene.
    QuadCom& quads = *World::Com<QuadCom>();
    Ref<Camera> view;

private:
    int pictureCount_ = 0;
};

TEST_F(Quads, ANewQuadStandsOnTheGroundAndAResetPutsItBack) {
    ArchiveQuad& quad = Add(pb::Individual, Picture(kRed), 0, Msg<Operation>(R"({"originInverseY": true})"));
    EXPECT_THAT(ReceivedMethods(), testing::Contains("SceneSnapshot"));
    Transform& root = quad.GetTransform();
    // Place, turn and size are all disturbed, so the reset has to restore each of them.
    root.SetLocal({{4, 5, 6}, Quat::Euler(10, 20, 30), kOne});
    Do(Operation::ReverseX, pb::Individual, quad.index);
    Do(Operation::ReverseY, pb::Individual, quad.index);
    // The quad started with Y inverted, so one reversal turns X on and Y off.
    EXPECT_TRUE(quad.inverseX && !quad.inverseY);

    Do(Operation::Reset, pb::Individual, quad.index);
    // A picture of 400 by 200 is 0.2 m high, so a centre at 0.1 puts its lower edge on the ground.
    EXPECT_THAT(root.Position(), IsNear(Vec3{0, 0.1f, -0.9f}));
    EXPECT_THAT(root.Rotation(), IsNear(Quat::Euler(0, 180, 0)));
    EXPECT_THAT(root.LocalScale(), IsNear(Vec3{0.4f, 0.2f, 1}));
    // Reset goes back to the flags the quad was created with, not to false: Y is inverted again.
    EXPECT_TRUE(!quad.inverseX && quad.inverseY);
}

TEST_F(Quads, ACopyOrAReloadKeepsEverythingWithoutThePicturesFile) {
    const std::string file = Picture(kRed);
    ArchiveQuad& quad = Add(pb::Individual, file, 0, Msg<Operation>(R"({"uuid": "u", "originAngle": 30})"));
    Do(Operation::ReverseX, pb::Individual, quad.index);
    Do(Operation::SetIsUVAnimation, pb::Individual, quad.index, Msg<Operation>(R"({"optBool": true})"));
    Do(Operation::SetUVAnimationAngle, pb::Individual, quad.index, Msg<Operation>(R"({"optValue": 45})"));
    quad.GetTransform().SetLocal({{1, 2, 3}, Quat::Euler(0, 90, 0), {2, 1, 1}});
    quad.SetIsLock(true);
    const pb::ArchiveNode node = quad.Archive();
    pb::QuadInfo expected = Unpack<pb::QuadInfo>(node.ext());
    // The node holds the opposite of the live flags: X has been reversed, yet inversex is false,
    // and the copy read from it below has inverseX set. Archive and Unpack have to keep the same
    // convention, or a reload mirrors the picture.
    EXPECT_TRUE(!expected.inversex() && expected.inversey());
    // With the file gone, the picture can come only from the bytes in the node.
    std::filesystem::remove(file);

    // Attached to something, which it must not leave.
    const Ref<SceneObject> holder = SceneObject::Create("Holder");
    ArchiveQuad& copy = *World::Com<AssetsCom>()->CopyQuad(quad)->GetComponent<ArchiveQuad>();
    copy.GetTransform().SetParent(holder->GetTransform());
    copy.Unpack(node);
    EXPECT_TRUE(copy.inverseX && !copy.inverseY && copy.IsLock());
    EXPECT_TRUE(copy.GetTransform().IsChildOf(holder->GetTransform()));
    EXPECT_THAT(copy.GetTransform().LocalScale(), IsNear(Vec3{2, 1, 1}));
    // The path is the one field that may differ. The comparison of serialized bytes that follows
    // covers the rest of the info, including uuid, start angle and scrolling.
    expected.mutable_tex()->clear_path();
    EXPECT_TRUE(copy.Archive().ext().value() == expected.SerializeAsString());
    EXPECT_EQ(ColorIn(copy.Archive()), kRed);
}

TEST_F(Quads, PerspectiveFacesTheViewWhileItIsOn) {
    ArchiveQuad& quad = Add(pb::Individual, Picture(kRed));
    // The view moves to the quad's own height and depth, 5 m to its left along x. Facing it is
    // then a pure turn about the vertical, with the forward axis pointing away from the view.
    view->GetTransform().SetPosition({-5, 0.1f, -0.9f});
    // Switching on twice must not lose the direction to return to, which the last round checks.
    for (const bool isOn : {false, true, true, false}) {
        Operation request;
        request.set_isperspective(isOn);
        // The request carries the background type, yet the individual quad with this index is the
        // one that turns.
        Do(Operation::SetIsPerspective, pb::BackGround, quad.index, request);
        RunFrames();
        EXPECT_THAT(quad.GetTransform().Forward(), IsNear(isOn ? kRight : kBack));
    }
}

TEST_F(Quads, ALibraryQuadFacesTheFrontAndCanBePicked) {
    pb::ModifyQuad request = Msg<pb::ModifyQuad>(R"({"isNew": true, "is3D": true, "id": "quad_1_1", "tex": {}})");
    request.set_path(Resources::InstallFolder() / "library/quad/base/quad_1_1.kvb");
    Send(request);
    const Ref<ArchiveQuad> quad = Ring::Get().GetGoEntityCom<ArchiveQuad>();
    EXPECT_THAT(quad->GetTransform().Forward(), IsNear(kBack));
    // The ray runs along the view's direction at a height of 0.9, so the collider must exist and
    // reach that high.
    EXPECT_TRUE(quad->GetComponentInChildren<Collider>()->Raycast({{0, 0.9f, 5}, kBack}));
}

// Makes camera 0 the current one by assignment, without a change of view mode. Both cameras are
// members, so they are created after the scene has loaded and before the constructor's body uses
// them, in the order of their declaration.
class Backgrounds : public Quads {
protected:
    explicit Backgrounds(Drawing drawing = Drawing::Off) : Quads(drawing) {
        World::Com<CameraCom>()->curArchive = current;
        World::Com<CameraCom>()->curVCameraId = "c_0";
    }
    static pb::ArchiveNode StoredIn(ArchiveCamera& camera) {
        // The camera keeps a whole archive node packed inside its own. That node's ext holds the
        // quad's info in turn, which ColorIn opens.
        return Unpack<pb::ArchiveNode>(camera.cameraNode().bgquadnode());
    }

    ArchiveCamera &current = AddCamera(0), &other = AddCamera(1);
};

TEST_F(Backgrounds, HangBeforeTheViewUntilDeleted) {
    ArchiveQuad& quad = Add(pb::BackGround, Picture(kRed), 0, Msg<Operation>(R"({"originAngle": 90})"));
    // The quad hangs 100 m before the camera in its local space. A picture twice as wide as high
    // fills the width of 112.5 m and is 56.25 m high, whatever its start angle.
    EXPECT_THAT(quad.GetTransform().LocalPosition(), IsNear(Vec3{0, 0, 100}, 0.01f));
    EXPECT_THAT(quad.GetTransform().LocalRotation(), IsNear(Quat::Euler(0, 0, -90)));
    EXPECT_THAT(quad.GetTransform().LocalScale().XY(), IsNear(Vec2{112.5f, 56.25f}, 0.01f));
    EXPECT_TRUE(quad.IsLock() && quad.isHideInOverview);
    // The collider is off, so a ray through the view does not hit the background before the things
    // in the scene.
    EXPECT_FALSE(quad.GetComponentInChildren<Collider>()->IsRunning());
    EXPECT_EQ(ColorIn(StoredIn(current)), kRed);

    // There is no camera 7 here: the request leaves the single background in place. Unlike adding
    // an individual quad, none of this sends the host a message.
    Add(pb::BackGround, Picture(kBlue), 7);
    EXPECT_THAT(ReceivedMethods(), testing::IsEmpty());
    EXPECT_THAT(Ring::Get().Collect<ArchiveQuad>(), testing::SizeIs(1));
    EXPECT_TRUE(Ask<pb::HasBgQuad>().hasbgquad());
    Do(Operation::Delete, pb::BackGround);
    EXPECT_FALSE(Ask<pb::HasBgQuad>().hasbgquad());
    EXPECT_THAT(Ring::Get().Collect<ArchiveQuad>(), testing::IsEmpty());
}

TEST_F(Backgrounds, AnotherCamerasPictureIsStoredAndLeavesTheViewAlone) {
    Add(pb::BackGround, Picture(kBlue), 1);
    // The second picture for camera 1 replaces the first in its node. The quad stays inactive,
    // because camera 0 has the view and no picture of its own.
    EXPECT_FALSE(Add(pb::BackGround, Picture(kRed), 1).GetObject().IsActive());
    EXPECT_EQ(ColorIn(StoredIn(other)), kRed);
    EXPECT_FALSE(current.cameraNode().has_bgquadnode());

    // Moved and mirrored, so that rebuilding or resetting the visible quad would show up in the
    // checks that follow.
    Add(pb::BackGround, Picture(kBlue), 0).GetTransform().SetLocalPosition({5, 0, 100});
    Do(Operation::ReverseX, pb::BackGround);
    const ArchiveQuad& quad = Add(pb::BackGround, Picture(kRed), 1);
    EXPECT_EQ(ColorIn(quads.ArchiveBgQuad().value()), kBlue);
    EXPECT_TRUE(quad.inverseX);
    EXPECT_THAT(quad.GetTransform().LocalPosition(), IsNear(Vec3{5, 0, 100}));
}

class DrawnQuads : public Backgrounds {
protected:
    // 108 by 192 is a fifth of the normal view in each direction. The shape stays the same, so a
    // background still fills the exact width.
    DrawnQuads() : Backgrounds(Drawing::On) { view->target = RenderTarget::Take({.size = {108, 192}}); }
    Image Look() {
        view->Render();
        return view->target->Read();
    }
};

TEST_F(DrawnQuads, ShowTheirPicturesTheRightWayRound) {
    Add(pb::BackGround, Picture(kRed), 1);
    // The picture went to camera 1, so the current view shows just its black sky until the stored
    // node is unpacked.
    EXPECT_EQ(Look().At(100, 96), (Color32{0, 0, 0, 255}));
    quads.UnpackBgQuadInfo(StoredIn(other));
    EXPECT_EQ(Look().At(1, 96), kGreen);
    EXPECT_EQ(Look().At(106, 96), kRed);
    Do(Operation::ReverseX, pb::BackGround);
    EXPECT_EQ(Look().At(1, 96), kRed);

    const ArchiveQuad& quad = Add(pb::Individual, Picture(kBlue, {3000, 1000}));
    // The quad is 3 m wide and 5.9 m away, about 49 pixels around column 54, so columns 45 and 63
    // lie in its left and right halves. The mirrored background is red at column 45, so green
    // there must come from the new quad.
    EXPECT_EQ(Look().At(45, 100), kGreen);
    EXPECT_EQ(Look().At(63, 100), kBlue);

    // Ten seconds scroll it by half its width.
    Do(Operation::SetIsUVAnimation, pb::Individual, quad.index, Msg<Operation>(R"({"optBool": true})"));
    RunFrames(30, 1.0 / 3);
    EXPECT_EQ(Look().At(45, 100), kBlue);
}

TEST_F(DrawnQuads, AHostsFlatQuadCoversItsRectangleOverTheRenderOrLiesBehindIt) {
    for (const bool isTop : {true, false}) {
        SCOPED_TRACE(isTop ? "over" : "under");
        // The position holds a rectangle here: x and y are its corner, z its width and w its
        // height.
        pb::ModifyQuad request = Msg<pb::ModifyQuad>(
            R"({"isNew": true, "is3D": false, "id": "quad_1_1", "position": {"x": 100, "y": 200, "z": 300, "w": 150}})");
        request.set_istop(isTop);
        request.set_path(Resources::InstallFolder() / "library/quad/base/quad_1_1.kvb");
        request.mutable_tex()->set_path(Picture(kRed));
        Send(request);
        const QuadComponent& quad = *Ring::Get().Collect<ArchiveQuad>().back()->GetComponent<QuadComponent>();
        EXPECT_FALSE(quad.Is3D());
        EXPECT_TRUE(quad.GetTransform().IsChildOf(isTop ? *World::Com<LayerCom>()->layers->curView->layerTop
                                                        : *World::Com<LayerCom>()->layers->curView->layerBom));
        RunFrames(2);
        // The flat quad lies in a layer over or under the render, so the pixels come from the
        // screen and not from Look.
        const Image screen = Gpu::ScreenTarget()->Read();
        // Over the render the picture fills the rectangle from (100, 200) to (400, 350), its left half green. Under
        // it, the view's opaque sky hides it.
        const auto shows = [&](Vec2Int at, Color32 color) { return screen.At(at.x, at.y) == color; };
        for (const Vec2Int inside : {Vec2Int{102, 202}, {150, 275}, {248, 348}})
            EXPECT_EQ(shows(inside, kGreen), isTop);
        for (const Vec2Int inside : {Vec2Int{252, 202}, {350, 275}, {397, 347}}) EXPECT_EQ(shows(inside, kRed), isTop);
        // These points lie 3 pixels beyond the left, right, lower and upper edges in turn, so they
        // catch a rectangle that is slightly too large or shifted.
        for (const Vec2Int outside : {Vec2Int{97, 275}, {403, 275}, {250, 197}, {250, 353}}) {
            EXPECT_FALSE(shows(outside, kRed) || shows(outside, kGreen));
        }
        // Removed before the next round, so that the quad over the render cannot colour the pixels
        // of the one under it.
        Ring::Get().RemoveGoEntity(Ring::Get().GetGoEntity(quad.GetObject())->id, true);
        RunFrames(1);
    }
}

TEST_F(DrawnQuads, AnotherCamerasPictureShowsOnceThatCameraTakesTheView) {
    Add(pb::BackGround, Picture(kBlue), 1);
    Add(pb::BackGround, Picture(kRed), 1);
    // The picture is stored with the camera, but the camera also has to be set to show a picture
    // as its background.
    other.cameraNode().set_bgtype(pb::CameraNode::Picture);
    Send<pb::SetViewMode>(R"({"mode": "Camera"})");
    ASSERT_EQ(World::Com<CameraCom>()->curArchive, Ref<ArchiveCamera>(other));
    // The change of mode may put another camera in charge, so both the view and its small target
    // are taken afresh.
    view = World::Com<LayerCom>()->mainCamera();
    view->target = RenderTarget::Take({.size = {108, 192}});
    EXPECT_EQ(Look().At(1, 96), kGreen);
    EXPECT_EQ(Look().At(106, 96), kRed);

    Do(Operation::Delete, pb::BackGround);
    EXPECT_FALSE(Ask<pb::HasBgQuad>().hasbgquad());
    // The background colour of the new view is not fixed by this test, so it checks only that the
    // red is gone.
    EXPECT_NE(Look().At(106, 96), kRed);
}

/// The background is 112.5 m wide on 540 pixels.
class BackgroundGestures : public Backgrounds {
protected:
    static constexpr float kMetresPerPixel = 112.5f / 540;

    // The member root has added the background before this body runs, so there is something to
    // edit.
    BackgroundGestures() { Do(Operation::Edit, pb::BackGround); }

    /// One physics step with the fingers at those offsets from the middle of the view.
    void Fingers(TouchPhase phase, std::vector<Vec2> offsets) {
        // The id is the finger's place in the list, so a finger must keep that place in all steps
        // of a gesture. Offsets count from the middle of the 540 by 960 view.
        for (int id = 0; const Vec2 offset : offsets) Input::FeedTouch(id++, phase, Vec2{270, 480} + offset);
        RunFrames(1, 0.02);
    }
    void Gesture(const std::vector<std::vector<Vec2>>& steps) {
        Fingers(TouchPhase::Began, steps.front());
        for (size_t i = 1; i < steps.size(); ++i) Fingers(TouchPhase::Moved, steps[i]);
        // The fingers lift where they last were, which adds no movement. One more frame without
        // touches lets the release take effect.
        Fingers(TouchPhase::Ended, steps.back());
        RunFrames(1, 0.02);
    }

    Transform& root = Add(pb::BackGround, Picture(kRed)).GetTransform();
};

TEST_F(BackgroundGestures, OneFingerDragsWithinLimitsUntilEditingEnds) {
    EXPECT_FALSE(World::Com<InputCom>()->canOptCamera);
    // From (10, 10) to (58, -14) is 48 pixels right and 24 down, or 10 m and -5 m at this
    // distance.
    const Vec3 dragged{48 * kMetresPerPixel, -24 * kMetresPerPixel, 100};
    // The last step would take the picture out of view. It is refused as a whole, so the quad
    // stays where the step before had put it.
    Gesture({{{10, 10}}, {{58, -14}}, {{2000, 2000}}});
    RunSeconds(0.5);
    EXPECT_THAT(root.LocalPosition(), IsNear(dragged, 0.01f));

    Do(Operation::EndEdit, pb::BackGround);
    Gesture({{{0, 0}}, {{50, 0}}});
    EXPECT_THAT(root.LocalPosition(), IsNear(dragged, 0.01f));
    // Editing takes the fingers away from the camera, and ending it has to give them back.
    EXPECT_TRUE(World::Com<InputCom>()->canOptCamera);
}

TEST_F(BackgroundGestures, TwoFingersEitherTurnOrResize) {
    const Vec3 fitted = root.LocalScale();
    Gesture({{{-50, 0}, {50, 0}}, {{-50, -50}, {50, 50}}});
    EXPECT_THAT(root.LocalRotation(), IsNear(Quat::Euler(0, 0, 45)));
    // The fingers also moved from 100 to about 141 pixels apart, but once the gesture counts as a
    // turn, its spread is ignored.
    EXPECT_EQ(root.LocalScale(), fitted);

    // Spreading by 60 pixels adds 12 m along the scale's own direction. The twist that follows only spreads.
    Gesture({{{-50, 0}, {50, 0}}, {{-80, 0}, {80, 0}}, {{-48, -64}, {48, 64}}});
    // The fitted scale runs as 2, 1, 2, a direction of (2, 1, 2) / 3, so 12 m along it adds 8 to
    // the width and 4 to the height, while the depth is kept. The twisted step keeps the fingers
    // 160 pixels apart and so adds nothing.
    EXPECT_THAT(root.LocalScale(), IsNear(fitted + Vec3{8, 4, 0}, 0.01f));
    EXPECT_THAT(root.LocalRotation(), IsNear(Quat::Euler(0, 0, 45)));

    // For a picture of this shape the lower limit lies between widths of 39 and 41, and 1001 is
    // too wide.
    EXPECT_TRUE(quads.isScaleAble({41, 20.5f, 1}));
    EXPECT_FALSE(quads.isScaleAble({39, 19.5f, 1}) || quads.isScaleAble({1001, 500, 1}));
}

TEST_F(BackgroundGestures, WithDampingAFlingGlidesToRest) {
    PreferenceSettingCom::Values().isFingerDamp = true;
    Gesture({{{0, 0}}, {{20, 0}}, {{40, 0}}});
    RunSeconds(2);
    const Vec3 rest = root.LocalPosition();
    // The fingers alone account for 40 pixels, about 8.3 m. More than a metre on top shows that
    // the quad went on after the release.
    EXPECT_GT(rest.x, 40 * kMetresPerPixel + 1);
    RunSeconds(1);
    // Exact equality: the glide has to end, not merely become very slow.
    EXPECT_EQ(root.LocalPosition(), rest);

    Gesture({{{0, 0}}, {{40, 0}}});
    // Deletes the quad while it may still be gliding. The frames that follow must not touch it,
    // and root must not be used from here on.
    Do(Operation::Delete, pb::BackGround);
    RunSeconds(0.2);
}

/// A 2D quad of a 400 by 200 picture over the render, at (100, 200) and 300 by 150 in its layer.
class Conversions : public Quads {
protected:
    QuadComponent& Flat(bool isTop = true) {
        const Ref<GoEntity> entity = World::Com<AssetsCom>()->CreateQuad(picture, isTop, {100, 200, 300, 150});
        ArchiveQuad& archive = *entity->GetComponent<ArchiveQuad>();
        archive.uuid = "u1";
        archive.textPath = picture;
        // Messages from the setup are dropped, so Reported counts just those of the test's own
        // steps.
        received.clear();
        return *entity->GetComponent<QuadComponent>();
    }
    // A change between flat and 3D replaces the object but keeps its index, so tests look the
    // component up again afterwards.
    static QuadComponent& At(int index) { return *Ring::Get().GetGoEntity(index)->GetComponent<QuadComponent>(); }
    /// The one report of the quad since the last call.
    pb::ModifyQuad Reported() {
        // Requires exactly one ModifyQuad among whatever else was sent, then empties the list.
        // Each reporting step needs its own call, or the next one would count two.
        EXPECT_THAT(ReceivedMethods(), testing::Contains("ModifyQuad").Times(1));
        pb::ModifyQuad message;
        for (const pb::Command& command : received) {
            if (command.main() == pb::Command::ModifyQuad) message = Unpack<pb::ModifyQuad>(command.details());
        }
        received.clear();
        return message;
    }
    /// How far before the view it stands.
    float Depth(const QuadComponent& quad) const {
        // Measured along the viewing direction, as the near and far planes are, not as the
        // straight distance to the quad.
        return Dot(quad.GetTransform().Position() - view->GetTransform().Position(), view->GetTransform().Forward());
    }
    static Transform& Layer(bool isTop) {
        const auto& view = *World::Com<LayerCom>()->layers->curView;
        return isTop ? *view.layerTop : *view.layerBom;
    }

    const std::string picture = Picture(kRed);
};

TEST_F(Conversions, AFlatQuadBecomesAPlaneThatCoversItsPlaceAndComesBack) {
    QuadComponent& flat = Flat();
    const int index = Ring::Get().GetGoEntity(flat.GetObject())->id;
    flat.To3D(true);
    // The whole message is compared, so an extra field, such as a position, fails the test as
    // well.
    EXPECT_TRUE(Reported().ShortDebugString() ==
                Msg<pb::ModifyQuad>(fmt::format(R"({{"index": {}, "isTop": true, "is3D": true, "uuid": "u1"}})", index))
                    .ShortDebugString());

    QuadComponent& plane = At(index);
    ASSERT_NE(&plane, &flat);
    EXPECT_TRUE(plane.Is3D());
    EXPECT_EQ(plane.GetComponent<ArchiveQuad>()->uuid, "u1");
    // One metre behind the near plane keeps the picture before the scene without being clipped.
    // Its size must shrink to match: at a depth d, 300 of 540 pixels are just 0.625 d wide.
    EXPECT_THAT(Depth(plane), testing::FloatNear(view->nearPlane + 1, 0.01f));
    EXPECT_THAT(plane.GetTransform().Forward(), IsNear(view->GetTransform().Forward()));
    EXPECT_FALSE(plane.GetTextureBytes().empty());
    const Rect onScreen = plane.ScreenRect();
    EXPECT_THAT((Vec4{onScreen.x, onScreen.y, onScreen.width, onScreen.height}),
                IsNear(Vec4{100, 200, 300, 150}, 0.1f));

    // For a plane the reported width and height are those it covers on screen, not its size in
    // metres.
    plane.ToModifyTex();
    const pb::ModifyQuad size = Reported();
    EXPECT_THAT((Vec2{size.position().z(), size.position().w()}), IsNear(Vec2{300, 150}, 0.1f));

    // Under the render this time, in the same place.
    plane.ToTopLayer(false);
    EXPECT_FALSE(Reported().is3d());
    QuadComponent& back = At(index);
    EXPECT_FALSE(back.Is3D());
    EXPECT_TRUE(back.GetTransform().IsChildOf(Layer(false)));
    EXPECT_THAT(back.GetTransform().LocalPosition().XY(), IsNear(Vec2{100, 200}, 0.1f));
    EXPECT_EQ(back.GetComponent<ArchiveQuad>()->uuid, "u1");
    back.ToModifyTex();
    const pb::Position flatSize = Reported().position();
    EXPECT_THAT((Vec2{flatSize.z(), flatSize.w()}), IsNear(Vec2{300, 150}, 0.1f));
}

TEST_F(Conversions, BelowTheRenderAPlaneStandsAtTheFarEnd) {
    QuadComponent& flat = Flat(false);
    const int index = Ring::Get().GetGoEntity(flat.GetObject())->id;
    flat.To3D(false);
    EXPECT_FALSE(Reported().istop());
    // A quad under the render becomes a plane 100 m before the far plane, so that it stays behind
    // the scene.
    EXPECT_THAT(Depth(At(index)), testing::FloatNear(view->farPlane - 100, 0.5f));
}

TEST_F(Conversions, AFlatQuadMovesBetweenTheLayersInPlace) {
    QuadComponent& flat = Flat();
    // Between two layers the same object moves, so the reference remains valid, unlike after a
    // change to 3D.
    flat.ToTopLayer(false);
    EXPECT_FALSE(flat.isTop || flat.Is3D());
    EXPECT_TRUE(flat.GetTransform().IsChildOf(Layer(false)));
    EXPECT_THAT(flat.GetTransform().LocalPosition().XY(), IsNear(Vec2{100, 200}));
    const pb::ModifyQuad message = Reported();
    EXPECT_TRUE(!message.istop() && !message.is3d() && message.uuid() == "u1" && !message.has_position());
}

TEST_F(Conversions, ModifyActsOnlyOnItsOwnQuad) {
    QuadComponent& flat = Flat();
    const int index = Ring::Get().GetGoEntity(flat.GetObject())->id;
    const auto modify = [&](std::string json) {
        pb::ModifyQuad message = Msg<pb::ModifyQuad>(json);
        // The index in the JSON counts from the quad's own: left out it means this quad, and 1
        // means another.
        message.set_index(message.index() + index);
        google::protobuf::Any any;
        any.PackFrom(message);
        At(index).Modify(any);
    };
    // Not its own, or a request for a new quad: nothing happens, and the host hears nothing.
    modify(R"({"index": 1, "isLayer": true, "is3D": true})");
    modify(R"({"isNew": true, "isLayer": true, "is3D": true, "uuid": "other"})");
    EXPECT_THAT(ReceivedMethods(), testing::IsEmpty());
    EXPECT_EQ(&At(index), &flat);
    EXPECT_EQ(flat.GetComponent<ArchiveQuad>()->uuid, "u1");

    // A picture, with a new name: nothing else.
    const std::string wide = Picture(kBlue, {2000, 1000});
    // A message with a picture stops there: the layer fields beside it are not acted on, and no
    // report goes out.
    modify(fmt::format(R"({{"uuid": "u2", "tex": {{"path": "{}"}}, "isLayer": true, "is3D": false}})", wide));
    EXPECT_THAT(ReceivedMethods(), testing::IsEmpty());
    EXPECT_EQ(flat.GetComponent<ArchiveQuad>()->uuid, "u2");
    EXPECT_EQ(flat.GetComponentInChildren<RawImage>(Inactive::Include)->texture->Size(), (Vec2Int{2000, 1000}));
    EXPECT_THAT(flat.GetTransform().LocalScale(), IsNear(Vec3{1, 1, 1})) << "it keeps to its rectangle";

    // Without a picture or a layer request, the quad answers with its present size.
    modify(R"({})");
    const pb::Position size = Reported().position();
    EXPECT_THAT((Vec2{size.z(), size.w()}), IsNear(Vec2{300, 150}));
    EXPECT_THAT(log.TakeLines(), testing::Contains("isLayer : false is3D: false isTop : false"));
    modify(R"({"isLayer": true, "isTop": false})");
    EXPECT_TRUE(flat.GetTransform().IsChildOf(Layer(false)));
    Reported();
    modify(R"({"isLayer": true, "is3D": true, "isTop": true})");
    EXPECT_TRUE(At(index).Is3D());
    EXPECT_EQ(Reported().uuid(), "u2");
}

TEST_F(Conversions, ANewPictureKeepsAFlatQuadOnItsLayerOverItsRectangle) {
    QuadComponent& flat = Flat(false);
    const int index = Ring::Get().GetGoEntity(flat.GetObject())->id;
    Operation edit;
    edit.set_texpath(Picture(kBlue, {2000, 1000}));
    Do(Operation::Edit, pb::Individual, index, edit);

    EXPECT_FALSE(flat.Is3D());
    EXPECT_TRUE(flat.GetTransform().IsChildOf(Layer(false)));
    EXPECT_THAT(flat.GetTransform().Local().position, IsNear(Vec3{100, 200, 0}));
    // A plane would take a scale of 2 by 1 from this picture, but a flat quad keeps its rectangle
    // and stretches the picture to fit.
    EXPECT_THAT(flat.GetTransform().LocalScale(), IsNear(kOne));
    EXPECT_THAT(flat.GetComponentInChildren<RectTransform>(Inactive::Include)->Size(), IsNear(Vec2{300, 150}));
    EXPECT_EQ(flat.GetComponentInChildren<RawImage>(Inactive::Include)->texture->Size(), (Vec2Int{2000, 1000}));
    EXPECT_EQ(flat.GetComponent<ArchiveQuad>()->textPath, edit.texpath());
}

// A stored scene's quad holds its picture's bytes, which may state any size the decoder allows.
TEST_F(Conversions, APictureLargerThanAnyTextureIsShownShrunkAtTheSizeItsFileStates) {
    QuadComponent& plane = *World::Com<AssetsCom>()->AddPlane()->GetComponent<QuadComponent>();
    plane.SetQuadTexBytes(ReadFile(Picture(kBlue, {4200, 4200})));
    // The scale comes from the 4200 pixels the file states, not from the smaller texture, so
    // shrinking does not change the size in the scene.
    EXPECT_THAT(plane.GetTransform().LocalScale(), IsNear(Vec3{4.2f, 4.2f, 1}));
    plane.is3D = true;
    const int index = Ring::Get().GetGoEntity(plane.GetObject())->id;
    plane.ToTopLayer(true);
    const auto image = At(index).GetComponentInChildren<RawImage>(Inactive::Include);
    ASSERT_TRUE(image->texture);
    // Shrinking goes by halves, from 4200 to 2100, instead of down to the exact limit.
    EXPECT_EQ(image->texture->Size(), (Vec2Int{2100, 2100}));
}

TEST_F(Conversions, APictureWithoutAFileGoesAlong) {
    QuadComponent& plane = *World::Com<AssetsCom>()->AddPlane()->GetComponent<QuadComponent>();
    // The quad gets only bytes and no path, so a conversion that loads the picture from its path
    // again would lose it.
    plane.SetQuadTexBytes(ReadFile(Picture(kBlue, {2000, 1000})));
    plane.is3D = true;
    const int index = Ring::Get().GetGoEntity(plane.GetObject())->id;
    received.clear();
    plane.ToTopLayer(true);
    EXPECT_FALSE(Reported().is3d());
    ASSERT_NE(&At(index), &plane);
    const auto image = At(index).GetComponentInChildren<RawImage>(Inactive::Include);
    ASSERT_TRUE(image->texture);
    EXPECT_EQ(image->texture->Size(), (Vec2Int{2000, 1000}));

    At(index).To3D(true);
    // Column 1999 exists only at the full width, so the bytes must survive both conversions
    // without shrinking.
    EXPECT_EQ(DecodeImage(At(index).GetTextureBytes()).At(1999, 0), kBlue);
    EXPECT_EQ(Reported().index(), index);
}

}  // namespace
}  // namespace Kuvo3
