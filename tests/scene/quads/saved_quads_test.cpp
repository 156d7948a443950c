// Pictures on their way through scene files and camera switches.

#include "core/bus/protocal_tools.h"
#include "platform/assets/resources.h"
#include "platform/canvas/picture.h"
#include "platform/graphics/material.h"
#include "platform/image/codecs.h"
#include "platform/rendering/renderer.h"
#include "render/layers/layers_component.h"
#include "scene/archive/archive_nodes.h"
#include "scene/cameras/archive_camera.h"
#include "scene/quads/archive_quad.h"
#include "scene/quads/quad_com.h"
#include "scene/quads/quad_component.h"
#include "support/scene_objects_test.h"

namespace Kuvo3 {
namespace {

using Operation = pb::QuadOperation;

// Tests hold a quad by its index and each helper looks the object up again, so one number serves
// before and after SaveAndReload. A reference taken before a reload must not be used after it.
class SavedQuads : public SceneObjectsTest {
protected:
    /// Returns the quad's index. The picture's file is gone afterwards, as it is on another device.
    int Add(const char* json) {
        // Add reuses one path for each quad and deletes the file as soon as Send returns. A
        // picture that shows after a reload therefore cannot have been read from this path again.
        const std::string path = DataPath("picture.png");
        SavePng(path, Image(40, 20, {255, 0, 0, 255}));
        auto request = Msg<Operation>(json);
        request.set_texpath(path);
        Send(request);
        std::filesystem::remove(path);
        // The last quad collected is taken for the one just made, which relies on Collect listing
        // the newest at the end.
        return Ring::Get().Collect<ArchiveQuad>().back()->index;
    }

    void Do(Operation::OperType type, int index) {
        Operation request;
        request.set_opertype(type);
        request.set_index(index);
        Send(request);
    }

    // Existing and the renderer are looked up on each call, so the material read is the one the
    // quad has now. The quad needs a MeshRenderer below it, since the result is dereferenced
    // unchecked.
    static Material& MaterialOf(int index) {
        return *Existing(index).GetComponentInChildren<MeshRenderer>()->OwnMaterial();
    }
    static std::pair<int, int> FlipsOf(int index) {
        return {MaterialOf(index).GetInt("_Hor"), MaterialOf(index).GetInt("_Ver")};
    }

    /// A picture over or under the render, as a host asks for one: 40 by 20 pixels, red with a blue top right corner,
    /// stretched over 300 by 150 at (100, 200). The picture's file is gone afterwards.
    std::string LayerPicture() const {
        // This only writes the file. Who calls it decides when the file goes, because the picture
        // has to be on disk until the request that names it has been handled.
        const std::string path = DataPath("layer.png");
        Image image(40, 20, {255, 0, 0, 255});
        // Pixels count from 0 and rows from the bottom, so (39, 19) is the top right of 40 by 20.
        // With a single odd corner a mirrored picture shows: flipped sideways, the blue would sit
        // at (0, 19).
        image.At(39, 19) = {0, 0, 255, 255};
        SavePng(path, image);
        return path;
    }
    int AddLayer(bool isTop) {
        const std::string path = LayerPicture();
        // For a layer the four position values are a rectangle: x and y place it, z is the width
        // and w the height. RectOf reads it back as {100, 200, 300, 150}.
        auto request = Msg<pb::ModifyQuad>(
            R"({"isNew": true, "is3D": false, "id": "quad_1_1", "uuid": "h1", "position": {"x": 100, "y": 200, "z": 300, "w": 150}})");
        request.set_istop(isTop);
        request.set_path(Resources::InstallFolder() / "library/quad/base/quad_1_1.kvb");
        request.mutable_tex()->set_path(path);
        Send(request);
        std::filesystem::remove(path);
        return Ring::Get().Collect<ArchiveQuad>().back()->index;
    }
    static QuadComponent& PictureOf(int index) { return *Existing(index).GetComponent<QuadComponent>(); }
    // The view is read from LayerCom on each call, so after a reload this gives the layers of the
    // view that is current then.
    static Transform& Layer(bool isTop) {
        const BlendViewComponent& view = *World::Com<LayerCom>()->layers->curView;
        return isTop ? *view.layerTop : *view.layerBom;
    }
    // Returned as a plain list so that ExpectLayer can compare the four numbers one by one with a
    // tolerance.
    static std::vector<float> RectOf(int index) {
        const Rect rect = PictureOf(index).LayerRect();
        return {rect.x, rect.y, rect.width, rect.height};
    }
    /// Where it lies, what it shows and whose it is.
    void ExpectLayer(int index, bool isTop, const std::vector<float>& rect, const std::string& uuid) {
        const QuadComponent& picture = PictureOf(index);
        EXPECT_FALSE(picture.Is3D());
        // The parent is what tells a layer over the render from one under it, so isTop is checked
        // against the transform tree and not against a stored flag.
        EXPECT_TRUE(picture.GetTransform().IsChildOf(Layer(isTop)));
        EXPECT_THAT(RectOf(index), testing::Pointwise(testing::FloatNear(0.01f), rect));
        // The size has to sit in the rectangle. A scale other than one would stretch the picture a
        // second time.
        EXPECT_THAT(picture.GetTransform().LocalScale(), IsNear(kOne));
        const auto image = picture.GetComponentInChildren<RawImage>(Inactive::Include);
        // A failed ASSERT leaves this helper but not the test that called it, which goes on with
        // its next line.
        ASSERT_TRUE(image && image->texture);
        EXPECT_EQ(image->texture->Size(), (Vec2Int{40, 20}));
        // The size would also fit a blank or mirrored picture, so the bytes are decoded and two
        // corners compared.
        const Image shown = DecodeImage(PictureOf(index).GetTextureBytes());
        EXPECT_EQ(shown.At(39, 19), (Color32{0, 0, 255, 255}));
        EXPECT_EQ(shown.At(0, 0), (Color32{255, 0, 0, 255}));
        EXPECT_EQ(Existing<ArchiveQuad>(index).uuid, uuid);
    }
    // The reference points into the scene passed in, so callers keep that message in a local for
    // as long as they use the node.
    static const pb::ArchiveNode& NodeOf(const pb::KuvoScene& scene, int index) {
        const auto found = std::ranges::find(scene.nodes(), index, &pb::ArchiveNode::index);
        EXPECT_NE(found, scene.nodes().end());
        return *found;
    }
};

// The flips as (_Hor, _Ver) start at (0, 1) because of originInverseY. ReverseX gives (1, 1) and
// ReverseY then gives (1, 0), which is what each reload has to show.
TEST_F(SavedQuads, AFlippedQuadComesBackAsItWas) {
    const int quad = Add(R"({"uuid": "u", "originInverseY": true})");
    Do(Operation::ReverseX, quad);
    Do(Operation::ReverseY, quad);
    // Three different angles and an uneven scale, so that swapped axes or a dropped component
    // cannot pass unnoticed.
    const Placement placement{{1, 2, 3}, Quat::Euler(10, 20, 30), {2, 0.5f, 1}};
    TransformOf(quad).SetLocal(placement);
    Existing(quad).SetIsLock(true);

    // The second round saves a quad that was itself loaded, which catches data that survives one
    // trip but is not kept for the next save.
    for (int round = 0; round < 2; ++round) {
        SaveAndReload();
        EXPECT_EQ(FlipsOf(quad), std::pair(1, 0));
        EXPECT_EQ(MaterialOf(quad).MainTexture()->Size(), (Vec2Int{40, 20}));
        EXPECT_THAT(WorldPlacement(Existing(quad)), IsPlacedAt(placement));
        EXPECT_TRUE(Existing(quad).IsLock());
        EXPECT_EQ(Existing<ArchiveQuad>(quad).uuid, "u");
    }
    // Reset goes back to the state the quad was made in, (0, 1), and not to no flips at all. This
    // works after a load only if that first state was saved beside the current one.
    Do(Operation::Reset, quad);
    EXPECT_EQ(FlipsOf(quad), std::pair(0, 1));
}

TEST_F(SavedQuads, ALayerOfTheViewComesBackOnItsLayerInPlaceWithItsPicture) {
    const int over = AddLayer(true), under = AddLayer(false);
    const std::vector<float> rect{100, 200, 300, 150};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The saved message is kept because NodeOf returns a reference into it.
        const pb::KuvoScene scene = SaveAndReload();
        const auto stored = ExtensionOf<pb::QuadInfo>(NodeOf(scene, under));
        ASSERT_TRUE(stored);
        EXPECT_FALSE(stored->mdf().is3d() || stored->mdf().istop());
        // The picture itself has to be in the scene file, as its path no longer leads to anything.
        EXPECT_FALSE(stored->tex().texturedata().empty());
        ExpectLayer(over, true, rect, "h1");
        ExpectLayer(under, false, rect, "h1");
    }
    // Two reloads must leave two quads: a layer restored twice, or left over from the scene
    // before, would raise the count.
    EXPECT_THAT(Ring::Get().Collect<ArchiveQuad>(), testing::SizeIs(2));

    // A copy lies on the same layer, at the same place.
    CopyIndexMap copies;
    const Ref<ArchiveBase> copy = Assets().CopyAsset(Existing(under), copies);
    ASSERT_TRUE(copy);
    ExpectLayer(copy->index, false, rect, "h1");
}

// The conversions that turn a quad of the scene into a layer, or back, make a new quad without a request of its own.
TEST_F(SavedQuads, AQuadTurnedIntoALayerIsSavedAsOneAndAPlaneAsItWasMade) {
    // The request is kept because its bytes are compared below with what the scene file holds.
    auto made = Msg<pb::ModifyQuad>(
        R"({"isNew": true, "is3D": true, "id": "quad_1_1", "uuid": "p1", "tex": {}, "isTop": false, "position": {"x": 5}})");
    made.set_path(Resources::InstallFolder() / "library/quad/base/quad_1_1.kvb");
    Send(made);
    const int plane = Ring::Get().Collect<ArchiveQuad>().back()->index;
    auto add = Msg<Operation>(R"({"uuid": "l1"})");
    add.set_texpath(LayerPicture());
    Send(add);
    const int layer = Ring::Get().Collect<ArchiveQuad>().back()->index;
    // Called directly, so no ModifyQuad request describes this layer and the save has to work from
    // the quad itself. The argument picks the layer: false puts the picture under the render.
    PictureOf(layer).ToTopLayer(false);
    std::filesystem::remove(add.texpath());
    // The conversion chooses the rectangle, so it is measured before the save instead of being
    // written down as numbers.
    const Rect onScreen = PictureOf(layer).LayerRect();

    const pb::KuvoScene scene = SaveAndReload();
    // Comparing the serialized form covers the whole request at once, down to its path and its
    // empty tex.
    EXPECT_EQ(ExtensionOf<pb::QuadInfo>(NodeOf(scene, plane))->mdf().SerializeAsString(), made.SerializeAsString());
    EXPECT_TRUE(PictureOf(plane).Is3D());
    // A plane stands free in the scene, while a layer hangs under one of the view's two layers.
    EXPECT_FALSE(PictureOf(plane).GetTransform().Parent());
    ExpectLayer(layer, false, {onScreen.x, onScreen.y, onScreen.width, onScreen.height}, "l1");
}

TEST_F(SavedQuads, AQuadMadeWithoutAPictureStaysInTheScene) {
    auto made = Msg<pb::ModifyQuad>(R"({"isNew": true, "is3D": true, "id": "quad_1_1", "uuid": "bare"})");
    made.set_path(Resources::InstallFolder() / "library/quad/base/quad_1_1.kvb");
    Send(made);
    const int quad = Ring::Get().Collect<ArchiveQuad>().back()->index;
    const Placement placement{{1, 2, 3}, Quat::Euler(0, 90, 0), {2, 1, 1}};
    TransformOf(quad).SetLocal(placement);

    SaveAndReload();
    // Stops the test here if the quad was dropped, since the lines below dereference what they
    // look up.
    ASSERT_TRUE(Find(quad));
    EXPECT_THAT(WorldPlacement(Existing(quad)), IsPlacedAt(placement));
    EXPECT_EQ(Existing<ArchiveQuad>(quad).uuid, "bare");
    EXPECT_FALSE(MaterialOf(quad).MainTexture());

    // Given a picture now, it is a plane of the scene like any other.
    Send<Operation>(
        fmt::format(R"({{"operType": "Edit", "index": {}, "texPath": "{}"}})", quad, LayerPicture()).c_str());
    EXPECT_EQ(MaterialOf(quad).MainTexture()->Size(), (Vec2Int{40, 20}));
    EXPECT_FALSE(PictureOf(quad).GetTransform().Parent());
}

TEST_F(SavedQuads, AFileThatHoldsALayerWithoutItsPictureStillLoads) {
    const int layer = AddLayer(true), plane = Add("{}");
    pb::KuvoScene scene = SaveScene(DataPath("before.scene"));
    for (pb::ArchiveNode& node : *scene.mutable_nodes()) {
        // Just the layer's node loses its extension. The plane keeps its own, to show that one
        // unusable node does not stop the rest from loading.
        if (node.index() == layer) node.clear_ext();
    }
    ASSERT_TRUE(ProtocalTools::WriteMsgToFile(DataPath("before.scene"), scene));
    LoadScene(DataPath("before.scene"));
    EXPECT_THAT(log.TakeErrors(), testing::Contains(testing::HasSubstr("has no QuadInfo")));
    // The layer is dropped with an error in the log rather than restored as an empty quad.
    EXPECT_FALSE(Find(layer));
    EXPECT_TRUE(PictureOf(plane).Is3D());
}

TEST_F(SavedQuads, ARemovedPictureStaysRemoved) {
    const int quad = Add("{}");
    Do(Operation::Delete, quad);
    SaveAndReload();
    // Delete takes the picture and leaves the quad: MaterialOf still finds it by its index after
    // the reload, without a texture.
    EXPECT_FALSE(MaterialOf(quad).MainTexture());
}

TEST_F(SavedQuads, ACameraWithNotesKeepsItsBackgroundWhenItTakesTheView) {
    Existing<ArchiveCamera>(2).cameraNode().set_bgtype(pb::CameraNode::Picture);
    Add(R"({"quadType": "BackGround", "index": 1})");
    pb::OperNote3D note;
    // The camera has two numbers: 2 finds its object in the scene, while the note wants its
    // cameraIndex.
    note.set_cameraindex(Existing<ArchiveCamera>(2).cameraIndex);
    note.set_title("sky");
    Send(note);
    // Reloading before the view changes means that the background has to come from the file when
    // the camera takes over.
    SaveAndReload();

    Send<pb::SetViewMode>(R"({"mode": "Camera"})");
    const Ref<ArchiveQuad> background = World::Com<QuadCom>()->GetBGQuad();
    ASSERT_TRUE(background);
    EXPECT_TRUE(MaterialOf(background->index).MainTexture());
}

// A picture that the background type hides, or that the user has switched off, is still the camera's own: it comes back
// when the camera takes the view again, and a save keeps it.
TEST_F(SavedQuads, AHiddenBackgroundStaysItsCamerasThroughSwitchesAndASave) {
    // The 40 frames give the camera switch time to finish before a test asks about the background.
    const auto show = [this](const char* camera) {
        Send<pb::SetCamera>(fmt::format(R"({{"id": "{}"}})", camera).c_str());
        RunFrames(40);
    };
    const auto hasPicture = [this] { return Ask<pb::HasBgQuad>().hasbgquad(); };
    show("c_1");
    Add(R"({"quadType": "BackGround", "index": 1})");
    // Switched off while its camera is in view. It must still count as that camera's picture on
    // the return to c_1 and after the save.
    World::Com<QuadCom>()->SetBgQuadActive(false);
    show("c_0");
    EXPECT_FALSE(hasPicture()) << "the free view has none";
    show("c_1");
    ASSERT_TRUE(hasPicture());
    SaveAndReload();
    // The camera is chosen again after the load, so the check does not depend on which one the
    // scene opens with.
    show("c_1");
    ASSERT_TRUE(hasPicture());

    Send<pb::EditCameraNode>(R"({"cameraIndex": 1, "operType": "SetBgType", "optValue": 2})");
    const Ref<ArchiveQuad> background = World::Com<QuadCom>()->GetBGQuad();
    // Setting the background type brings back the picture that was switched off above, with its
    // texture intact.
    EXPECT_TRUE(background->GetObject().IsActive());
    const auto renderer = background->GetComponentInChildren<MeshRenderer>(Inactive::Include);
    ASSERT_TRUE(renderer);
    EXPECT_TRUE(renderer->OwnMaterial()->MainTexture());

    // No index is given, so quadType alone selects the quad to delete.
    Send<Operation>(R"({"operType": "Delete", "quadType": "BackGround"})");
    // Leaving the camera and returning makes it fetch its background anew, which would bring up a
    // picture still kept for it.
    show("c_0");
    show("c_1");
    EXPECT_FALSE(hasPicture()) << "a deleted picture stays deleted";
}

}  // namespace
}  // namespace Kuvo3
