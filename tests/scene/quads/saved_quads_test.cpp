// Pictures on their way through scene files and camera switches.

#include "platform/graphics/material.h"
#include "platform/image/codecs.h"
#include "platform/rendering/renderer.h"
#include "scene/cameras/archive_camera.h"
#include "scene/quads/archive_quad.h"
#include "scene/quads/quad_com.h"
#include "support/scene_objects_test.h"

namespace Kuvo3 {
namespace {

using Operation = pb::QuadOperation;

class SavedQuads : public SceneObjectsTest {
protected:
    /// Returns the quad's index. The picture's file is gone afterwards, as it is on another device.
    int Add(const char* json) {
        const std::string path = DataPath("picture.png");
        SavePng(path, Image(40, 20, {255, 0, 0, 255}));
        auto request = Msg<Operation>(json);
        request.set_texpath(path);
        Send(request);
        std::filesystem::remove(path);
        return Ring::Get().Collect<ArchiveQuad>().back()->index;
    }

    void Do(Operation::OperType type, int index) {
        Operation request;
        request.set_opertype(type);
        request.set_index(index);
        Send(request);
    }

    static Material& MaterialOf(int index) {
        return *Existing(index).GetComponentInChildren<MeshRenderer>()->OwnMaterial();
    }
    static std::pair<int, int> FlipsOf(int index) {
        return {MaterialOf(index).GetInt("_Hor"), MaterialOf(index).GetInt("_Ver")};
    }
};

TEST_F(SavedQuads, AFlippedQuadComesBackAsItWas) {
    const int quad = Add(R"({"uuid": "u", "originInverseY": true})");
    Do(Operation::ReverseX, quad);
    Do(Operation::ReverseY, quad);
    const Placement placement{{1, 2, 3}, Quat::Euler(10, 20, 30), {2, 0.5f, 1}};
    TransformOf(quad).SetLocal(placement);
    Existing(quad).SetIsLock(true);

    for (int round = 0; round < 2; ++round) {
        SaveAndReload();
        EXPECT_EQ(FlipsOf(quad), std::pair(1, 0));
        EXPECT_EQ(MaterialOf(quad).MainTexture()->Size(), (Vec2Int{40, 20}));
        EXPECT_THAT(WorldPlacement(Existing(quad)), IsPlacedAt(placement));
        EXPECT_TRUE(Existing(quad).IsLock());
        EXPECT_EQ(Existing<ArchiveQuad>(quad).uuid, "u");
    }
    Do(Operation::Reset, quad);
    EXPECT_EQ(FlipsOf(quad), std::pair(0, 1));
}

TEST_F(SavedQuads, ARemovedPictureStaysRemoved) {
    const int quad = Add("{}");
    Do(Operation::Delete, quad);
    SaveAndReload();
    EXPECT_FALSE(MaterialOf(quad).MainTexture());
}

TEST_F(SavedQuads, ACameraWithNotesKeepsItsBackgroundWhenItTakesTheView) {
    Existing<ArchiveCamera>(2).cameraNode().set_bgtype(pb::CameraNode::Picture);
    Add(R"({"quadType": "BackGround", "index": 1})");
    pb::OperNote3D note;
    note.set_cameraindex(Existing<ArchiveCamera>(2).cameraIndex);
    note.set_title("sky");
    Send(note);
    SaveAndReload();

    Send<pb::SetViewMode>(R"({"mode": "Camera"})");
    const Ref<ArchiveQuad> background = World::Com<QuadCom>()->GetBGQuad();
    ASSERT_TRUE(background);
    EXPECT_TRUE(MaterialOf(background->index).MainTexture());
}

// A picture that the background type hides, or that the user has switched off, is still the camera's own: it comes back
// when the camera takes the view again, and a save keeps it.
TEST_F(SavedQuads, AHiddenBackgroundStaysItsCamerasThroughSwitchesAndASave) {
    const auto show = [this](const char* camera) {
        Send<pb::SetCamera>(fmt::format(R"({{"id": "{}"}})", camera).c_str());
        RunFrames(40);
    };
    const auto hasPicture = [this] { return Ask<pb::HasBgQuad>().hasbgquad(); };
    show("c_1");
    Add(R"({"quadType": "BackGround", "index": 1})");
    World::Com<QuadCom>()->SetBgQuadActive(false);
    show("c_0");
    EXPECT_FALSE(hasPicture()) << "the free view has none";
    show("c_1");
    ASSERT_TRUE(hasPicture());
    SaveAndReload();
    show("c_1");
    ASSERT_TRUE(hasPicture());

    Send<pb::EditCameraNode>(R"({"cameraIndex": 1, "operType": "SetBgType", "optValue": 2})");
    const Ref<ArchiveQuad> background = World::Com<QuadCom>()->GetBGQuad();
    EXPECT_TRUE(background->GetObject().IsActive());
    const auto renderer = background->GetComponentInChildren<MeshRenderer>(Inactive::Include);
    ASSERT_TRUE(renderer);
    EXPECT_TRUE(renderer->OwnMaterial()->MainTexture());

    Send<Operation>(R"({"operType": "Delete", "quadType": "BackGround"})");
    show("c_0");
    show("c_1");
    EXPECT_FALSE(hasPicture()) << "a deleted picture stays deleted";
}

}  // namespace
}  // namespace Kuvo3
