/*
 * Runs the engine headed by AICom and checks the guide pictures and labels it makes of a scene.
 * Most tests build a small scene, send a CreateAIPic request naming the picture files it wants,
 * wait for the answer of the same message type, then read the PNGs back and compare colours, pixel
 * counts and sizes. Labels set beforehand give objects their colours in the region picture and are
 * gone after a run, while the scene, the lights and the screen must come out of it unchanged.
 * Another group sends only label, face and status messages and looks at what comes back, where
 * silence is often the expected result.
 */
#include "render/ai/ai_com.h"

#include <ranges>
#include <set>

#include <nlohmann/json.hpp>

#include "../../import/mmd/model/pmx_writer.h"
#include "actor/materials/material_com.h"
#include "actor/rig/ai/ai_bones.h"
#include "actor/rig/ai/ai_label.h"
#include "actor/rig/fk/fk_bone.h"
#include "core/events/event_manager.h"
#include "core/events/render_events.h"
#include "import/mmd/manager/mmd_manager.h"
#include "platform/base/scoped.h"
#include "platform/device/folders.h"
#include "platform/io/files.h"
#include "render/capture/capture_test.h"
#include "render/layers/layer_com.h"
#include "scene/actors/archive_actor.h"
#include "scene/archive/archive_base.h"
#include "scene/archive/archive_com.h"
#include "scene/assets/assets_com.h"
#include "scene/lights/archive_light.h"
#include "scene/lights/light_com.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// With edges 1, 2 and 3 the box has faces of 2*3=6, 1*3=3 and 1*2=2. Each face is weighted by the
// direction's component along its axis and the three are summed, so (1,1,1) gives 11. The
// direction is not normalised and the sign is kept: (0,0,-5) gives 2 * -5 = -10.
TEST(AIScreenShare, ABoxCountsByItsProjectedAreaOverItsSquaredDistance) {
    EXPECT_FLOAT_EQ(AICom::ProjectArea({0, 0, 0}, {1, 2, 3}, {0, 0, -5}), -10);
    EXPECT_FLOAT_EQ(AICom::ProjectArea({0, 0, 0}, {1, 2, 3}, {1, 1, 1}), 6 + 3 + 2);
    // The share is the area over the squared distance: 8 at 4 metres is 8/16 = 0.5. With the
    // distance held at 1 or more, half a metre gives 8/1 = 8 and not 32. An area of zero or below
    // gives 0, which matters because ProjectArea can return a negative one.
    const struct {
        Vec3 view, object;
        float area, share;
    } kCases[] = {
        {{0, 0, -4}, {0, 0, 0}, 8, 0.5f},
        // Nearer than a metre counts as a metre.
        {{0, 0, -0.5f}, {0, 0, 0}, 8, 8},
        {{0, 0, -4}, {0, 0, 0}, 0, 0},
        {{0, 0, -4}, {0, 0, 0}, -3, 0},
    };
    for (const auto& test : kCases) {
        EXPECT_FLOAT_EQ(AICom::ScreenPercentage(test.view, test.object, test.area), test.share) << test.area;
    }
}

// Fixture for tests that need an open page and a full run of the guides. Requests go out through
// Run or, where a test has to act in the middle of a run, through Queue.
class GuidePictures : public CaptureTest {
protected:
    // The page size of 540 by 960 is the size that the uncut pictures are checked against. Waiting
    // for the load to finish keeps it from overlapping with the first run of a test.
    GuidePictures() {
        OpenPage(540, 960);
        pb::LoadAsset load;
        pb::AssetItem& item = *load.add_list();
        item.set_id("basic_mat");
        item.set_path(LibraryPath("mat/basic/basic_mat"));
        Send(load);
        Await(pb::Command::LoadAssetFinished);
    }

    // The answer is the request's own message type, with faces and colours filled in. Several
    // tests read the pictures straight after this returns, so the files have to be on disk before
    // the answer is sent.
    pb::CreateAIPic Run(const pb::CreateAIPic& request) {
        Send(request);
        return Await<pb::CreateAIPic>();
    }

    // A picture is made for each path that is set, and a request may name just some of them. The
    // names are fixed, so a second run in the same test overwrites the pictures of the first: read
    // them before running again.
    pb::CreateAIPic AllPaths() const {
        pb::CreateAIPic request;
        request.set_depthpath(DataPath("depth.png"));
        request.set_normalpath(DataPath("normal.png"));
        request.set_regionpath(DataPath("region.png"));
        request.set_actormaskpath(DataPath("actorMask.png"));
        request.set_posepath(DataPath("pose.png"));
        request.set_proppath(DataPath("prop.png"));
        request.set_bgpath(DataPath("bg.png"));
        return request;
    }

    // The colour is an index into AICom's colour table, the one that TableColour reads. Labels do
    // not outlast a run, so a test that runs twice and needs the colour both times has to label
    // again.
    void Label(int index, int colour) {
        Send<pb::AILabelOperation>(
            fmt::format(R"({{"type": "Set", "objIndex": {}, "colorIndex": {}}})", index, colour).c_str());
    }

    // The index is read from the archive's counter right after the figure is added, so nothing
    // else may be added between the two steps.
    int ActorIndex() {
        AddFigure();
        return World::Com<ArchiveCom>()->baseIndex;
    }

    // Protobuf has no byte-wide number type, so each channel is narrowed here. Only values from 0
    // to 255 come through unchanged.
    static Color32 Byte(const pb::Color256& colour) {
        return {uint8_t(colour.r()), uint8_t(colour.g()), uint8_t(colour.b()), uint8_t(colour.a())};
    }
    // The checked access throws for an index beyond the table instead of comparing pixels with
    // whatever lies behind it.
    Color32 TableColour(int index) const { return ToColor32(World::Com<AICom>()->colors.at(index)); }
};

TEST_F(GuidePictures, SevenPicturesComeWithOneAnswer) {
    const int actor = ActorIndex();
    Label(actor, 2);
    // Far to the side, out of the camera's view.
    Label(AddProp("pro_box", {60, 0, 0})->index, 3);
    // Both objects are labelled before this, but only the actor stands in view. That is why one
    // colour is expected further down and not two.
    const pb::CreateAIPic answer = Run(AllPaths());
    RunFrames(3);
    // Run has already taken the one answer, so after three more frames a CreateAIPic in the list
    // would be a second answer to the same request.
    EXPECT_THAT(ReceivedMethods(), testing::Not(testing::Contains("CreateAIPic")));
    EXPECT_EQ(answer.cameraprompt(), "front");
    EXPECT_THAT(answer.faceindice(), ElementsAre(actor));

    // The corners show each guide's background. For normals that is a direction straight at the
    // viewer, (0,0,1), stored as (n * 0.5 + 0.5) * 255: 127 for each zero and 255 for the one.
    const struct {
        const char* name;
        Color32 corner;
    } kPictures[] = {
        {"depth.png", {0, 0, 0, 255}},        {"normal.png", {127, 127, 255, 255}},
        {"region.png", {255, 255, 255, 255}}, {"actorMask.png", {255, 255, 255, 255}},
        {"pose.png", {0, 0, 0, 255}},         {"prop.png", {0, 0, 0, 255}},
        {"bg.png", {0, 0, 0, 255}},
    };
    for (const auto& picture : kPictures) {
        const Image image = ReadPng(DataPath(picture.name));
        EXPECT_EQ(image.width, 540) << picture.name;
        EXPECT_EQ(image.height, 960) << picture.name;
        // First and last pixel are both checked, so a background that covers just part of the
        // picture fails too.
        EXPECT_THAT(image.At(0, 0), IsColor(picture.corner)) << picture.name;
        EXPECT_THAT(image.At(539, 959), IsColor(picture.corner)) << picture.name;
    }

    // The actor shows in its label colour, which the answer lists.
    ASSERT_EQ(answer.colors_size(), 1);
    EXPECT_THAT(Byte(answer.colors(0)), IsColor(TableColour(2)));
    // The threshold of 1000 out of 540 * 960 = 518,400 pixels only asks that the figure is there,
    // whatever her pose or exact outline.
    EXPECT_GT(CountPixels(ReadPng(DataPath("region.png")), TableColour(2), 1), 1000);
    EXPECT_GT(CountPixels(ReadPng(DataPath("actorMask.png")), {0, 0, 0, 255}, 1), 1000);
}

// In the free view the page's camera rests, but the guides are still drawn through it, and it rests again after.
TEST_F(GuidePictures, TheFreeViewGetsThePagesGuidesToo) {
    const int actor = ActorIndex();
    Label(actor, 2);
    // Once a mini view has shown the free view and closed, the free view rests the page's camera.
    Send<pb::SetMiniView>(R"({"oper": "Open", "cameraIndex": 0})");
    Send<pb::SetMiniView>(R"({"oper": "Close"})");
    Send<pb::SetViewMode>(R"({"mode": "Default"})");
    RunFrames(3);
    const Camera& page = *World::Com<LayerCom>()->cameraMain();
    // This is the case under test: with the page's camera still active, the checks below would
    // pass without showing that a resting camera can be used.
    ASSERT_FALSE(page.GetObject().IsActive());
    // The free view turns its back on her; the guides show her all the same, and so does the answer.
    World::Com<LayerCom>()->cameraDeputy()->GetTransform().Rotate(Quat::Euler({0, 180, 0}));
    RunFrames(3);
    const pb::CreateAIPic answer = Run(AllPaths());
    EXPECT_THAT(answer.faceindice(), ElementsAre(actor));
    EXPECT_THAT(ReadPng(DataPath("normal.png")).At(0, 0), IsColor({127, 127, 255, 255}));
    EXPECT_GT(CountPixels(ReadPng(DataPath("region.png")), TableColour(2), 1), 1000);
    EXPECT_GT(CountPixels(ReadPng(DataPath("actorMask.png")), {0, 0, 0, 255}, 1), 1000);
    // The frames give a camera that was woken for the run and left on the time to show up in the
    // check that follows.
    RunFrames(3);
    EXPECT_FALSE(page.GetObject().IsActive());
}

// The lines of a figure's bones, which the editor draws over the skin, show in no guide.
TEST_F(GuidePictures, TheHandlesOfAFiguresBonesShowInNoGuide) {
    ActorIndex();
    RunFrames(3);
    const Ref<ArchiveActor> figure = Ring::Get().GetGoEntityCom<ArchiveActor>();
    ASSERT_TRUE(figure);
    const std::vector<Ref<FKBone>> handles = figure->GetComponentsInChildren<FKBone>(Inactive::Include);
    // Without handles both sets of pictures would be equal for no reason, and the test would prove
    // nothing.
    ASSERT_FALSE(handles.empty());
    const std::string names[] = {"depth", "normal", "region", "actorMask", "pose", "prop", "bg"};
    // The handles' objects are made active in both passes and only their renderers differ, so any
    // other effect of active handles cancels out. The pictures are held in memory because the next
    // pass writes to the same file names.
    const auto guides = [&](bool shown) {
        for (const Ref<FKBone>& handle : handles) {
            handle->GetObject().SetActive(true);
            if (handle->render) handle->render->SetEnabled(shown);
        }
        Run(AllPaths());
        RunFrames(3);
        std::vector<Image> pictures;
        for (const std::string& name : names) pictures.push_back(ReadPng(DataPath(name + ".png")));
        return pictures;
    };
    // Declarators are initialised from left to right, so the pass without handles runs first and
    // the renderers stay enabled after the second.
    const std::vector<Image> without = guides(false), with = guides(true);
    for (size_t i = 0; i < std::size(names); ++i) {
        const auto changed = std::ranges::count_if(std::views::iota(size_t{0}, with[i].pixels.size()), [&](size_t p) {
            return Difference(with[i].pixels[p], without[i].pixels[p]) > 8;
        });
        // A pixel counts as changed when it differs by more than 8, and up to 19 such pixels are
        // tolerated. A line drawn along a bone would cover far more.
        EXPECT_LT(changed, 20) << names[i];
    }
}

// A figure of the user's own brings no stick figure of its package: the guide draws one from her skeleton.
TEST_F(GuidePictures, AnImportedFigureShowsInThePoseGuideByItsBonesAlone) {
    // The figure is written to disk and loaded by the importer, so she arrives without any of the
    // extras that a library figure's package may bring.
    const std::filesystem::path file = DataPath("figure.pmx");
    WriteFile(file, test::WritePmx(test::HumanoidPmx()));
    ASSERT_TRUE(
        KuvoLab::MMDManager::LoadPMDNow(file.string(), AssetsCom::kNewIndex, KuvoLab::MMDManager::ModelKind::Actor));
    RunFrames(3);
    pb::CreateAIPic request;
    request.set_posepath(DataPath("pose.png"));
    request.set_proppath(DataPath("prop.png"));
    Run(request);
    RunFrames(3);

    const Image pose = ReadPng(DataPath("pose.png"));
    const auto count = [&](auto shows) { return std::ranges::count_if(pose.pixels, shows); };
    // Sticks in full colours, each limb its own, and nowhere her pale skin.
    std::set<std::tuple<int, int, int>> hues;
    // A stick pixel has one channel above 200 and one below 60. Dividing by 64 sorts each channel
    // into four steps, so the strongest is 3 and the weakest 0, and slight shades of one limb fall
    // together: (250,10,5) and (230,30,0) are both (3,0,0).
    const auto coloured = count([&](Color32 c) {
        const bool isStick = std::max({c.r, c.g, c.b}) > 200 && std::min({c.r, c.g, c.b}) < 60;
        if (isStick) hues.insert({c.r / 64, c.g / 64, c.b / 64});
        return isStick;
    });
    EXPECT_GT(coloured, 300) << "the bones show";
    EXPECT_GE(hues.size(), 4u) << "in the colours of their limbs";
    // Pale skin is bright in all three channels. A stick pixel can't be counted here, as its
    // weakest channel is below 60.
    EXPECT_LT(count([](Color32 c) { return std::min({c.r, c.g, c.b}) > 150; }), 20) << "and no skin";
    // Inactive objects are searched as well, so sticks that were merely hidden after the picture
    // would still be found.
    EXPECT_TRUE(std::ranges::none_of(SceneObject::FindAll<MeshRenderer>(Inactive::Include),
                                     [](const Ref<MeshRenderer>& r) { return r->GetName().ends_with("pose sticks"); }))
        << "the sticks go with the picture";
    // The props' guide comes next, of a scene without props: nothing shows, not her sticks either.
    const Image props = ReadPng(DataPath("prop.png"));
    EXPECT_EQ(std::ranges::count_if(props.pixels, [](Color32 c) { return std::max({c.r, c.g, c.b}) > 40; }), 0);
}

// An object attached to another is its own model in every guide: a box held by the figure stays out of her bone
// figure, and a figure held by a box stays in the figures' mask.
TEST_F(GuidePictures, AnAttachedObjectKeepsItsOwnPlaceInTheGuides) {
    ActorIndex();
    RunFrames(3);
    const Ref<ArchiveActor> figure = Ring::Get().GetGoEntityCom<ArchiveActor>();
    ASSERT_TRUE(figure);
    const Ref<ArchiveBase> box = AddProp("pro_box", {0.5f, 1, 0});
    RunFrames(3);
    pb::CreateAIPic request;
    request.set_posepath(DataPath("pose.png"));
    request.set_actormaskpath(DataPath("actorMask.png"));
    // The pictures are read into memory on each call, since all three stages write to the same two
    // files. The request itself never changes, so a difference can come only from the attachment.
    const auto guides = [&] {
        Run(request);
        RunFrames(3);
        return std::pair(ReadPng(DataPath("pose.png")), ReadPng(DataPath("actorMask.png")));
    };
    const auto changed = [](const Image& a, const Image& b) {
        return std::ranges::count_if(std::views::iota(size_t{0}, a.pixels.size()),
                                     [&](size_t p) { return Difference(a.pixels[p], b.pixels[p]) > 8; });
    };
    // These are the pictures of figure and box standing free. They serve as the measure for both
    // attachments, which works only because changing the parent leaves both objects where they
    // stood.
    const auto [pose, mask] = guides();

    box->GetTransform().SetParent(figure->childContainer());
    RunFrames(3);
    const auto [heldPose, heldMask] = guides();
    EXPECT_LT(changed(pose, heldPose), 20) << "a box in her hand";
    EXPECT_LT(changed(mask, heldMask), 20) << "a box in her hand";

    // The box has to be freed first. Still attached to the figure, it would become the parent of
    // its own ancestor on the next line and close a loop in the hierarchy.
    box->GetTransform().SetParent(nullptr);
    figure->GetTransform().SetParent(box->childContainer());
    RunFrames(3);
    const auto [seatedPose, seatedMask] = guides();
    EXPECT_LT(changed(pose, seatedPose), 20) << "the figure on the box";
    EXPECT_LT(changed(mask, seatedMask), 20) << "the figure on the box";
}

// The answer's faces are those in the pose picture, which a hidden figure, one behind the camera or one outside the
// hollow-out frame that the picture is cut to is not in.
TEST_F(GuidePictures, AFigureOutOfThePictureHasNoFaceInTheAnswer) {
    const int actor = ActorIndex();
    RunFrames(3);
    pb::CreateAIPic request;
    request.set_posepath(DataPath("pose.png"));
    // The request is shared by all calls, so the mask flag is set anew each time. Without it a
    // picture is not cut, even while the frame is switched on.
    const auto faces = [&](bool isMask = false) {
        request.set_ismask(isMask);
        const pb::CreateAIPic answer = Run(request);
        RunFrames(3);
        return std::vector<int>(answer.faceindice().begin(), answer.faceindice().end());
    };
    // The switch acts on the current selection, so the figure is selected first. Clearing the
    // selection afterwards keeps it out of the pictures that follow.
    const auto shown = [&](bool isOn) {
        Send<pb::SelectObject>(fmt::format(R"({{"object": {}}})", actor).c_str());
        Send<pb::EditCurSelectNodes>(fmt::format(R"({{"operType": "SetActive", "optBool": {}}})", isOn).c_str());
        Send<pb::UnSelectObject>(R"({"object": -1})");
        RunFrames(3);
    };
    shown(false);
    EXPECT_THAT(faces(), IsEmpty()) << "hidden";
    // All 518,400 pixels are black, which also shows that the file is written when there is no
    // figure to draw.
    EXPECT_EQ(CountPixels(ReadPng(DataPath("pose.png")), {0, 0, 0, 255}, 1), 540 * 960) << "nothing is drawn";
    shown(true);
    EXPECT_THAT(faces(), ElementsAre(actor)) << "shown";

    // A small frame at the middle of the view, below her face: pictures cut to it do not show her face.
    const auto frame = [&](bool isOn) {
        Send(pb::Command::SetCameraHollowOutMask,
             Msg<pb::CameraHollowOutMask>(
                 fmt::format(R"({{"index": 1, "w": 60, "h": 60, "opacity": 50, "isOn": {}}})", isOn).c_str()));
    };
    frame(true);
    EXPECT_THAT(faces(true), IsEmpty()) << "outside the frame";
    // The width of 60 proves that the picture really was cut to the frame, so the missing face is
    // not down to something else.
    EXPECT_EQ(ReadPng(DataPath("pose.png")).width, 60);
    EXPECT_THAT(faces(false), ElementsAre(actor)) << "in a picture that is not cut";
    frame(false);

    // Her face as far behind the camera as it was in front of it: it maps to the same place in the view.
    const Vec3 camera = World::Com<LayerCom>()->cameraMain()->GetTransform().Position();
    const Ref<ArchiveActor> figure = Ring::Get().Find<ArchiveActor>(actor);
    const Vec3 face = figure->GetComponentInChildren<KuvoLab::AIBones>(Inactive::Include)->GetFaceRootWorldPos();
    // A face at camera + d moves by -2d and ends at camera - d. Dividing by the negative depth
    // gives the same place in the view again, so only a test of the depth's sign can leave this
    // face out.
    figure->GetTransform().Translate((camera - face) * 2, Space::World);
    RunFrames(3);
    EXPECT_THAT(faces(), IsEmpty()) << "behind the camera";
}

TEST_F(GuidePictures, TheDepthPictureSpreadsWhatTheViewShowsOverTheWholeGreyScale) {
    // Two boxes a few metres off, far from both clip planes of the pass.
    const Camera& camera = *World::Com<LayerCom>()->cameraMain();
    const Transform& eye = camera.GetTransform();
    // The boxes stand to either side of the line of sight, 0.4 to the left and 0.8 to the right,
    // so that neither hides the other and the grey of each can be read at its own centre.
    const Vec3 near = eye.Position() + eye.Forward() * 3.0f - eye.Right() * 0.4f;
    const Vec3 far = eye.Position() + eye.Forward() * 5.0f + eye.Right() * 0.8f;
    AddProp("pro_box", near);
    AddProp("pro_box", far);
    pb::CreateAIPic request;
    request.set_depthpath(DataPath("depth.png"));
    Run(request);

    const Image depth = ReadPng(DataPath("depth.png"));
    // The viewport runs from 0 to 1 and is scaled by the picture's size: 0.5 across 540 pixels is
    // column 270. The point must lie inside the view, or the pixel would be outside the picture.
    const auto grey = [&](Vec3 point) {
        const Vec3 at = camera.WorldToViewportPoint(point);
        return int(depth.At(int(at.x * float(depth.width)), int(at.y * float(depth.height))).r);
    };
    std::set<int> levels;
    int brightest = 0, darkest = 255;
    for (const auto& pixel : depth.pixels) {
        EXPECT_EQ(pixel.r, pixel.g);
        // Leaving these out keeps the background from setting the darkest value to 0 and making
        // that check below meaningless.
        if (pixel.r == 0) continue;  // The sky.
        levels.insert(pixel.r);
        brightest = std::max<int>(brightest, pixel.r);
        darkest = std::min<int>(darkest, pixel.r);
    }
    // The nearest surface has to come out almost white. Depths scaled over the whole range between
    // the clip planes would leave both boxes in a narrow band of greys.
    EXPECT_GE(brightest, 250);
    // Hidden sides count as seen, so the farthest visible face falls just short of black.
    EXPECT_LE(darkest, 24);
    // Over 100 different greys show that the surfaces keep their gradation and are not reduced to
    // one flat tone a box.
    EXPECT_GT(levels.size(), 100u);
    // Nearer is brighter, and the 2 metres between the boxes must take up more than a quarter of
    // the 256 greys.
    EXPECT_GT(grey(near), grey(far) + 64);
}

// On a comic page the camera draws the page's layers for a sky, and in focus mode into a picture of the focus view;
// the guides show the scene before their own sky, at the panel's size, all the same.
TEST_F(GuidePictures, AComicPagesGuidesShowTheSceneAloneInFocusModeToo) {
    ActorIndex();
    Send<pb::OpenPainting>(R"({"isNeedBlend": true, "type": "Manga", "pageSize": {"width": 540, "height": 960},
        "originSize": {"width": 540, "height": 960}, "kuvoLayer": {"nodes": [
            {"visible": true, "bgColor": {"r": 255, "g": 255, "b": 255, "a": 255}},
            {"visible": true, "opacity": 1, "blendMode": 26, "shape": "Quad", "mask": [0, 0, 540, 0, 540, 960, 0, 960],
             "nodes": [{"visible": true, "opacity": 1, "bgColor": {"g": 200, "a": 255}},
                       {"visible": true, "opacity": 1, "layerType": "Render"}]}]}})");
    Await(pb::Command::OpenComplete);
    pb::CreateAIPic request;
    request.set_normalpath(DataPath("normal.png"));
    // The same page is run through both modes in turn. The focus view is 270 by 480, half the
    // panel's size, so a width of 540 below shows that the guide does not take its size from the
    // view.
    for (const bool focus : {false, true}) {
        SCOPED_TRACE(focus ? "focus mode" : "the whole page");
        Send<pb::SetViewMode>(fmt::format(R"({{"mode": "Camera", "focusMode": {}, "mixedStartPos": {{"x": 0, "y": 0}},
            "mixedViewSize": {{"width": 270, "height": 480}}}})",
                                          focus)
                                  .c_str());
        RunFrames(3);
        Run(request);
        RunFrames(3);
        const Image normal = ReadPng(DataPath("normal.png"));
        ASSERT_EQ(normal.width, 540);
        EXPECT_THAT(normal.At(0, 0), IsColor({127, 127, 255, 255}));
        EXPECT_THAT(normal.At(539, 959), IsColor({127, 127, 255, 255}));
        // At least 1000 pixels must differ from the background's normal, since an empty picture
        // would pass the corner checks as well.
        EXPECT_LT(CountPixels(normal, {127, 127, 255, 255}, 2), 540 * 960 - 1000) << "and the figure";
        // The panel's first layer is filled with (0, 200, 0). That green is no part of a normal
        // guide here, so it would mean that a layer of the page got in.
        EXPECT_EQ(CountPixels(normal, {0, 200, 0, 255}, 8), 0) << "no layer of the page";
    }
}

// The camera's frame stands in the middle of the page, where a comic panel need not lie: a guide cut to the frame keeps
// the part of the panel's picture under it, and names the faces in that part.
TEST_F(GuidePictures, AGuideCutToTheFrameKeepsWhatTheFrameCoversOfAPanelOffTheMiddle) {
    const int actor = ActorIndex();
    Send<pb::OpenPainting>(R"({"isNeedBlend": true, "type": "Manga", "pageSize": {"width": 540, "height": 960},
        "originSize": {"width": 540, "height": 960}, "kuvoLayer": {"nodes": [
            {"visible": true, "bgColor": {"r": 255, "g": 255, "b": 255, "a": 255}},
            {"visible": true, "opacity": 1, "blendMode": 26, "shape": "Quad", "mask": [20, 50, 420, 50, 420, 650, 20, 650],
             "nodes": [{"visible": true, "opacity": 1, "layerType": "Render"}]}]}})");
    Await(pb::Command::OpenComplete);
    Send<pb::SetViewMode>(R"({"mode": "Camera", "mixedViewSize": {"width": 540, "height": 960}})");
    RunFrames(3);
    pb::CreateAIPic request;
    request.set_normalpath(DataPath("normal.png"));
    request.set_posepath(DataPath("pose.png"));
    EXPECT_THAT(Run(request).faceindice(), ElementsAre(actor));
    // The panel runs from (20, 50) to (420, 650), which makes the picture 400 by 600. It is kept
    // in memory because the cut run below writes to the same file.
    const Image panel = ReadPng(DataPath("normal.png"));
    ASSERT_EQ(panel.width, 400);
    ASSERT_EQ(panel.height, 600);

    Send(pb::Command::SetCameraHollowOutMask,
         Msg<pb::CameraHollowOutMask>(R"({"index": 1, "w": 200, "h": 150, "opacity": 50, "isOn": true})"));
    // Switching the frame on is not enough: the request has to ask for the cut as well.
    request.set_ismask(true);
    const pb::CreateAIPic answer = Run(request);
    const Image framed = ReadPng(DataPath("normal.png"));
    ASSERT_EQ(framed.width, 200);
    ASSERT_EQ(framed.height, 150);
    // The page's middle, (270, 480), lies at (250, 430) in the panel: her head and shoulders, above its own middle.
    int differing = 0;
    // The frame of 200 by 150 is centred on (250, 430), so its first pixel lies at 250 - 100 = 150
    // and 430 - 75 = 355 in the panel. A cut taken around the panel's own middle would start at
    // (100, 225) and fail.
    for (int y = 0; y < 150; ++y) {
        for (int x = 0; x < 200; ++x) differing += Difference(framed.At(x, y), panel.At(150 + x, 355 + y)) > 6;
    }
    EXPECT_EQ(differing, 0);
    // The cut has 30,000 pixels, and more than 2000 of them must show her. Otherwise two equal
    // patches of background would satisfy the comparison above.
    EXPECT_GT(200 * 150 - CountPixels(framed, {127, 127, 255, 255}, 2), 2000) << "she is in it";
    EXPECT_THAT(answer.faceindice(), ElementsAre(actor)) << "and so is her face";
}

// The region picture's colours are those of the picture as it is cut: here the frame's place on the page lies beside
// the figure, while the middle of the panel's picture holds her.
TEST_F(GuidePictures, TheColoursFoundInARegionCutToTheFrameAreThoseOfTheCut) {
    const int actor = ActorIndex();
    Send<pb::OpenPainting>(R"({"isNeedBlend": true, "type": "Manga", "pageSize": {"width": 540, "height": 960},
        "originSize": {"width": 540, "height": 960}, "kuvoLayer": {"nodes": [
            {"visible": true, "bgColor": {"r": 255, "g": 255, "b": 255, "a": 255}},
            {"visible": true, "opacity": 1, "blendMode": 26, "shape": "Quad",
             "mask": [140, 350, 540, 350, 540, 950, 140, 950],
             "nodes": [{"visible": true, "opacity": 1, "layerType": "Render"}]}]}})");
    Await(pb::Command::OpenComplete);
    Send<pb::SetViewMode>(R"({"mode": "Camera", "mixedViewSize": {"width": 540, "height": 960}})");
    RunFrames(3);
    pb::CreateAIPic request;
    request.set_regionpath(DataPath("region.png"));
    Label(actor, 2);
    // The whole panel shows her, so her colour is found. This is the counterpart to the cut below,
    // where the same label must find nothing.
    EXPECT_EQ(Run(request).colors_size(), 1) << "the whole panel";
    const Image panel = ReadPng(DataPath("region.png"));
    ASSERT_EQ(panel.width, 400);
    // The page's middle, (270, 480), lies at (130, 130) in the panel, beside her legs.
    int inCut = 0, inMiddle = 0;
    // Two patches of 40 by 40 are compared. The one under the frame starts at 130 - 20 = 110 on
    // both axes, and the one at the middle of the 400 by 600 picture starts at (200 - 20, 300 -
    // 20) = (180, 280).
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            inCut += Difference(panel.At(110 + x, 110 + y), TableColour(2)) <= 1;
            inMiddle += Difference(panel.At(180 + x, 280 + y), TableColour(2)) <= 1;
        }
    }
    // Both conditions are needed for the test to tell the cuts apart: with no label colour under
    // the frame and plenty at the middle, colours gathered from the wrong patch would give one
    // entry instead of none.
    ASSERT_EQ(inCut, 0);
    ASSERT_GT(inMiddle, 100);

    Send(pb::Command::SetCameraHollowOutMask,
         Msg<pb::CameraHollowOutMask>(R"({"index": 1, "w": 40, "h": 40, "opacity": 50, "isOn": true})"));
    request.set_ismask(true);
    // The first run has used up the label. Without setting it again the answer would list no
    // colour whatever the cut was.
    Label(actor, 2);
    EXPECT_EQ(Run(request).colors_size(), 0);
    const Image cut = ReadPng(DataPath("region.png"));
    ASSERT_EQ(cut.width, 40);
    // All 1600 pixels are exactly the background's white, so the picture agrees with the empty
    // colour list.
    EXPECT_EQ(CountPixels(cut, {255, 255, 255, 255}, 0), 40 * 40);
}

TEST_F(GuidePictures, WithoutPicturesTheAnswerListsEveryLabelAndTheLabelsAreForgotten) {
    const int actor = ActorIndex();
    const int prop = AddProp("pro_box", {3, 0, 0})->index;
    Label(actor, 1);
    Label(prop, 4);
    Label(prop, 5);
    // With no path set there is no picture to look for colours or faces in. The labels are listed
    // unfiltered, and the face index 77 that the request brought comes back untouched.
    pb::CreateAIPic request;
    request.add_faceindice(77);
    const pb::CreateAIPic answer = Run(request);

    std::vector<Color32> listed;
    for (const auto& colour : answer.colors()) listed.push_back(Byte(colour));
    // The prop's second label replaces its first, so colour 4 is missing. The prop's colour comes
    // before the actor's, although the actor was labelled first.
    EXPECT_THAT(listed, ElementsAre(IsColor(TableColour(5)), IsColor(TableColour(1))));
    EXPECT_THAT(answer.faceindice(), ElementsAre(77));
    // Asking for a label that does not exist brings no answer at all, so silence shows that the
    // run has dropped it.
    Send<pb::AILabelOperation>(fmt::format(R"({{"type": "Get", "objIndex": {}}})", actor).c_str());
    RunFrames(2);
    EXPECT_THAT(ReceivedMethods(), IsEmpty());
}

TEST_F(GuidePictures, AfterARunTheSceneAndItsPictureAreAsBefore) {
    ActorIndex();
    const int prop = AddProp("pro_box", {0.6f, 0, 0})->index;
    MaterialCom& materials = *World::Com<MaterialCom>();
    materials.InitGeneralMaterial();
    ASSERT_FALSE(materials.generalMaterialsDic.empty());
    // The prop wears a general material instead of its own, because a run that puts back the
    // model's original materials would lose this choice.
    materials.UseGenernalMatById(prop, materials.generalMaterialsDic.begin()->first);
    ASSERT_NE(Find(prop)->materialId, MaterialCom::kNoGeneralMaterial);
    // A point light that casts shadows, at a brightness of its own: the quality level must not touch either.
    Send<pb::CreateLight>(R"({"lType": "Point"})");
    const Ref<ArchiveLight> light = World::Com<LightCom>()->GetLightIds().back();
    pb::EditLightNode edit;
    *edit.mutable_node() = light->curNode();
    // The message starts as a copy of the light's current settings, so that only shadows and
    // intensity change.
    edit.mutable_node()->set_shadows(pb::LightNode::Soft);
    edit.mutable_node()->set_intensity(13);
    Send(edit);
    RunFrames(3);
    // The value is taken from the light itself and not assumed to be the 13 that was sent, since
    // all that counts is that a run leaves it alone.
    const float intensity = light->thisLight->intensity;
    const auto shadows = light->thisLight->shadows;
    ASSERT_NE(shadows, LightShadows::None);
    // The received messages are cleared first, so that the notice waited for belongs to this shot
    // and not to an earlier one.
    const auto pngShot = [&](const std::string& name) {
        received.clear();
        Send(Request(pb::CapturePainting::ShotcutPNG, DataPath(name)));
        RunUntil([&] { return Notices() > 0; }, "the notice");
        return ReadPng(DataPath(name));
    };
    const pb::KuvoScene before = SaveScene(DataPath("before.scene"));
    const Image shotBefore = pngShot("before.png");
    RunFrames(3);
    const Image shown = Gpu::ScreenTarget()->Read();

    Run(AllPaths());
    RunFrames(3);
    // The text form covers every field that is set, so a single changed value in the saved scene
    // fails. The comparisons of pictures and light below are just as exact and allow no tolerance.
    EXPECT_EQ(SaveScene(DataPath("after.scene")).DebugString(), before.DebugString());
    EXPECT_EQ(Difference(Gpu::ScreenTarget()->Read(), shown), 0);
    EXPECT_EQ(light->thisLight->intensity, intensity);
    EXPECT_EQ(light->thisLight->shadows, shadows);
    EXPECT_EQ(Difference(pngShot("after.png"), shotBefore), 0);
}

// What a model looks like to the view: the layer of each of its parts, and the shader, colour and switch of each
// renderer.
std::string LookOf(const ArchiveBase& model) {
    std::string look;
    for (const Ref<Transform>& node : model.GetComponentsInChildren<Transform>(Inactive::Include)) {
        look += fmt::format("{}:{} ", node->GetName(), node->GetObject().Layer());
    }
    for (const Ref<Renderer>& renderer : model.GetComponentsInChildren<Renderer>(Inactive::Include)) {
        look += fmt::format("[{}", renderer->IsEnabled());
        for (const Shared<Material>& material : renderer->materials) {
            const Color colour = material->MainColor();
            // The shader is printed as its address, so two models look alike only if they share
            // the same shader object. Such text can be compared within one process but not stored.
            look += fmt::format(" {}:{},{},{}", fmt::ptr(material->GetShader().get()), colour.r, colour.g, colour.b);
        }
        look += "] ";
    }
    return look;
}

TEST_F(GuidePictures, AModelAddedDuringARunIsLeftAsItCame) {
    ActorIndex();
    received.clear();
    // Queue is used in place of Run, which would return only when everything is over. The test has
    // to step in halfway.
    Queue(AllPaths());
    RunUntil([&] { return std::filesystem::exists(DataPath("depth.png")); }, "the depth picture");
    // The depth picture is on disk while the run is still going. If that order changed, the models
    // below would be added too late to test anything.
    ASSERT_TRUE(World::Com<AICom>()->isShoting);
    const Ref<ArchiveBase> prop = AddProp("pro_box", {0.6f, 0, 0});
    AddFigure();
    const Ref<ArchiveBase> figure = Find(World::Com<ArchiveCom>()->baseIndex);
    RunUntil([&] { return std::ranges::count(ReceivedMethods(), "CreateAIPic") > 0; }, "the answer");
    RunFrames(2);

    // The same models added once the run is over are the measure.
    EXPECT_EQ(LookOf(*prop), LookOf(*AddProp("pro_box", {0.6f, 0, 0})));
    // The counter now points to the newer figure, which is why the one added during the run was
    // looked up and kept before this.
    AddFigure();
    EXPECT_EQ(LookOf(*figure), LookOf(*Find(World::Com<ArchiveCom>()->baseIndex)));
}

TEST_F(GuidePictures, ARequestDuringARunIsDroppedAndOneThatCannotStartIsRefused) {
    ActorIndex();
    received.clear();
    // Both requests go into the same batch, so the second reaches a run that has already begun. It
    // is dropped without an answer or a place in a queue, and the 20 frames below would let a late
    // answer show.
    Queue(AllPaths());
    Queue(AllPaths());
    RunUntil([&] { return std::ranges::count(ReceivedMethods(), "CreateAIPic") > 0; }, "the answer");
    RunFrames(20);
    EXPECT_EQ(std::ranges::count(ReceivedMethods(), "CreateAIPic"), 1);

    // The editor hears of both ends of a run: pictures written, or why none were.
    std::vector<std::pair<bool, std::string>> notices;
    KuvoLab::EventManager::AddEventListener(
        KuvoLab::AI_EVENT::PASSES_WRITTEN,
        [&](bool written, const std::string& why) { notices.emplace_back(written, why); });
    Send(AllPaths());
    RunUntil([&] { return !notices.empty(); }, "the notice of the run");
    EXPECT_TRUE(notices[0].first);

    // The host, which waits for the answer, is told why none comes.
    World::Com<PaintingCom>()->tempPaintingMsg.reset();
    received.clear();
    Send(AllPaths());
    RunFrames(3);
    EXPECT_THAT(TakeErrors(), testing::Contains(testing::HasSubstr("no page")));
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_FALSE(notices[1].first);
    EXPECT_THAT(notices[1].second, testing::HasSubstr("no page"));
    // A flag left standing after a refusal would make every later request count as one during a
    // run and be dropped.
    EXPECT_FALSE(World::Com<AICom>()->isShoting);
    EXPECT_THAT(ReceivedMethods(), ElementsAre("CatchedError"));
    EXPECT_THAT(Unpack<pb::CatchedError>(received.at(0).details()).errmsg(), testing::HasSubstr("no page"));
}

TEST_F(GuidePictures, APictureThatCannotBeWrittenIsReportedBeforeTheAnswer) {
    ActorIndex();
    pb::CreateAIPic request;
    request.set_depthpath(DataPath("no such folder/depth.png"));
    request.set_posepath(DataPath("pose.png"));
    received.clear();
    Send(request);
    RunUntil([&] { return std::ranges::count(ReceivedMethods(), "CreateAIPic") > 0; }, "the answer");
    EXPECT_THAT(TakeErrors(), testing::Contains(testing::HasSubstr("depth.png")));
    const std::vector<std::string> methods = ReceivedMethods();
    const auto failure = std::ranges::find(methods, "CatchedError");
    // If no error had been sent, the search would give the end of the list and this check would
    // stop the test. The line below can therefore use the position as an index into the received
    // messages, which are in the same order.
    ASSERT_LT(failure, std::ranges::find(methods, "CreateAIPic"));
    const auto error = Unpack<pb::CatchedError>(received.at(failure - methods.begin()).details());
    EXPECT_EQ(error.errcode(), 1);
    EXPECT_THAT(error.errmsg(), testing::HasSubstr("no such folder/depth.png"));
    EXPECT_EQ(std::ranges::count(methods, "CatchedError"), 1);
    // The other pictures are still made.
    EXPECT_TRUE(std::filesystem::exists(DataPath("pose.png")));
}

TEST_F(GuidePictures, TheMaskWatchReportsAtOnceAndThenOnlyWhenItsStateTurns) {
    // Gives the number of objects in each mask report received, in order. Two equal entries in a
    // row would mean a report without a change.
    const auto reports = [&] {
        std::vector<int> counts;
        for (const pb::Command& command : received) {
            if (command.main() == pb::Command::IsInsideMask) {
                counts.push_back(Unpack<pb::IsInsideMask>(command.details()).indices_size());
            }
        }
        return counts;
    };
    // Before any start the watched rectangle is empty.
    Send<pb::SetIsInsideMask>(R"({"isBegin": false})");
    EXPECT_THAT(reports(), ElementsAre(0));

    Send<pb::SetIsInsideMask>(R"({"isBegin": true, "reportTime": 0.5, "maskSize": {"width": 200, "height": 200}})");
    EXPECT_THAT(reports(), ElementsAre(0));
    // One second covers two intervals of 0.5 seconds, so a watch that reported at each interval
    // would be caught here.
    RunSeconds(1);
    EXPECT_THAT(reports(), ElementsAre(0)) << "nothing has changed";

    ActorIndex();
    received.clear();
    // Again at least two intervals pass: the first look finds the new figure and reports 1, the
    // next finds the same and stays silent.
    RunSeconds(1.2);
    EXPECT_THAT(reports(), ElementsAre(1));
    // A second start keeps the running watch and its rectangle.
    Send<pb::SetIsInsideMask>(R"({"isBegin": true, "reportTime": 5, "maskSize": {"width": 1, "height": 1}})");
    EXPECT_THAT(reports(), ElementsAre(1));
    Send<pb::SetIsInsideMask>(R"({"isBegin": false})");
    // Two seconds are four of the watch's intervals, enough to show that it no longer runs after
    // the stop.
    RunSeconds(2);
    EXPECT_THAT(reports(), ElementsAre(1));
}

TEST_F(GuidePictures, TheColourTableIsWrittenAsBytesAndLightModelsSwitchInTheFreeView) {
    AICom& ai = *World::Com<AICom>();
    ai.InitMat();
    ASSERT_FALSE(ai.colors.empty());
    {
        // The table goes beside the data folder, so this one is put a level deeper for the while.
        const std::filesystem::path kept = DataFolder();
        SetDataFolder(dataFolder.Path() / "data");
        // The folder is put back when the block ends, also if writing the table throws, so that
        // what follows does not work in the deeper folder.
        const ScopeExit back([&] { SetDataFolder(kept); });
        ai.DumpColors2Json();
    }
    const auto table = nlohmann::json::parse(ReadTextFile(dataFolder.Path() / "Output/colors.json"));
    ASSERT_EQ(table.size(), ai.colors.size());
    const Color32 first = ToColor32(ai.colors[0]);
    // Each entry is three bytes, red, green and blue, without the alpha that the table in memory
    // carries.
    EXPECT_EQ(table[0], nlohmann::json::array({first.r, first.g, first.b}));

    constexpr LayerMask kLights = LayerMask(1) << 13;
    Send<pb::SetViewMode>(R"({"mode": "Default"})");
    // It is switched off first, so that the bit found set afterwards must have been set by the
    // second call and not have been there from the start.
    ai.SetLightMod(false);
    EXPECT_EQ(World::Com<LayerCom>()->cameraDeputy()->cullingMask & kLights, 0u);
    ai.SetLightMod(true);
    EXPECT_NE(World::Com<LayerCom>()->cameraDeputy()->cullingMask & kLights, 0u);
}

TEST_F(GuidePictures, ACaptureDuringARunWaitsAndShowsTheSceneAsItIs) {
    ActorIndex();
    Send(Request(pb::CapturePainting::ShotcutPNG, DataPath("before.png")));
    RunUntil([&] { return Notices() > 0; }, "the first shot");

    received.clear();
    // The run and the shot are queued together, so the shot comes up while the scene is still
    // dressed for the guides. Taken at once, it would show their materials instead of the picture
    // from before.
    Queue(AllPaths());
    Queue(Request(pb::CapturePainting::ShotcutPNG, DataPath("during.png")));
    RunUntil([&] { return Notices() > 0; }, "the second shot");
    const auto methods = ReceivedMethods();
    // Positions in the message list stand for the order of events. If the answer were missing, its
    // position would be the list's length and the comparison would fail.
    const auto answer = std::ranges::find(methods, "CreateAIPic");
    EXPECT_LT(answer - methods.begin(), std::ranges::find(methods, "UpdateGrid3D") - methods.begin())
        << "the shot waits for the run";
    EXPECT_EQ(Difference(ReadPng(DataPath("during.png")), ReadPng(DataPath("before.png"))), 0);

    // So does one that is written without waiting for a frame.
    RunFrames(3);
    Send(Request(pb::CapturePainting::Shotcut, DataPath("plainBefore.png")));
    // Clearing comes after the first plain shot has been sent, so its notice can't end the wait
    // for the second one.
    received.clear();
    Queue(AllPaths());
    Queue(Request(pb::CapturePainting::Shotcut, DataPath("plainDuring.png")));
    RunUntil([&] { return Notices() > 0; }, "the plain shot");
    // The answer is already there when the shot's notice arrives, so this kind of capture has
    // waited for the run too.
    EXPECT_THAT(ReceivedMethods(), testing::Contains("CreateAIPic"));
    EXPECT_EQ(Difference(ReadPng(DataPath("plainDuring.png")), ReadPng(DataPath("plainBefore.png"))), 0);
}

// Fixture for tests of label and face messages alone, which need neither an open page nor a loaded
// material.
class Labels : public SceneTest {
protected:
    // Ask waits for an answer, so this is only for objects that should have one. Where none is
    // expected, the tests send the message themselves and check that nothing arrives.
    pb::AILabelOperation Get(int index) {
        return Ask<pb::AILabelOperation>(
            Msg<pb::AILabelOperation>(fmt::format(R"({{"type": "Get", "objIndex": {}}})", index)));
    }
    void Set(int index, int colour) {
        Send<pb::AILabelOperation>(
            fmt::format(R"({{"type": "Set", "objIndex": {}, "colorIndex": {}, "topLevel": true}})", index, colour)
                .c_str());
    }
};

TEST_F(Labels, ALabelReportsItsColourAndHowFarItStandsAmongTheModels) {
    const int near = AddProp("pro_box", {0, 0, 2})->index;
    const int far = AddProp("pro_box", {0, 0, 6})->index;
    Set(near, 3);
    Set(near, 4);
    Set(far, 1);
    // The weight places an object's distance among those of all models: the farthest box gets
    // exactly 1, the nearer one something between 0 and 1. The colour is 4 because the second
    // label replaced the first.
    const pb::AILabelOperation first = Get(near);
    EXPECT_EQ(first.colorindex(), 4);
    EXPECT_GT(first.weight(), 0);
    EXPECT_LT(first.weight(), 1);
    EXPECT_FLOAT_EQ(Get(far).weight(), 1);

    Send<pb::AILabelOperation>(fmt::format(R"({{"type": "Delete", "objIndex": {}}})", near).c_str());
    Send<pb::AILabelOperation>(fmt::format(R"({{"type": "Get", "objIndex": {}}})", near).c_str());
    RunFrames(2);
    EXPECT_THAT(ReceivedMethods(), IsEmpty());
    // Deleting takes the component off the object as well, so the label is really gone and not
    // just no longer reported.
    EXPECT_FALSE(Find(near)->GetComponent<KuvoLab::AILabel>());
}

TEST_F(Labels, WithoutModelsThereIsNoWeightAndASceneLoadForgetsTheLabels) {
    // The directional light is no actor or prop, so nothing stands away from the camera.
    Set(3, 2);
    // -1 says that there is no model to measure against. It lies outside the 0 to 1 of a real
    // weight, so it can't be mistaken for one.
    EXPECT_FLOAT_EQ(Get(3).weight(), -1);
    const int prop = AddProp()->index;
    Set(prop, 2);
    NewScene("other");
    // The label was set on a prop of the old scene. Whatever index the new prop gets, it must not
    // inherit that label.
    const int next = AddProp()->index;
    Send<pb::AILabelOperation>(fmt::format(R"({{"type": "Get", "objIndex": {}}})", next).c_str());
    RunFrames(2);
    EXPECT_THAT(ReceivedMethods(), IsEmpty());
}

TEST_F(Labels, AFaceChoiceIsAnsweredUnderTheLabelMethod) {
    Send<pb::AIFaceOperation>(R"({"type": "Get", "objIndex": 40})");
    // The envelope names the label method while its payload is a face message, so the wait goes by
    // the one and the unpacking by the other. An object that never had a choice reports -1.
    const pb::Command never = Await(pb::Command::AILabelOperation);
    EXPECT_EQ(Unpack<pb::AIFaceOperation>(never.details()).faceindex(), -1);

    // No object 40 was added, and 99 comes back just as it was sent: the choice is kept by index,
    // without asking for a living object or a range.
    Send<pb::AIFaceOperation>(R"({"type": "Set", "objIndex": 40, "faceIndex": 99})");
    Send<pb::AIFaceOperation>(R"({"type": "Get", "objIndex": 40})");
    EXPECT_EQ(Unpack<pb::AIFaceOperation>(Await(pb::Command::AILabelOperation).details()).faceindex(), 99);
}

TEST_F(Labels, TheCameraBanIsReportedOnlyWhenItChanges) {
    AICom& ai = *World::Com<AICom>();
    received.clear();
    // The first argument goes false, true, true and the second true, true, false. Only one of the
    // three calls may lead to an AIStatus message.
    ai.SendCameraBaned(false, true);
    ai.SendCameraBaned(true, true);
    ai.SendCameraBaned(true, false);
    RunFrames();
    EXPECT_THAT(ReceivedMethods(), ElementsAre("AIStatus"));
}

}  // namespace
}  // namespace Kuvo3
