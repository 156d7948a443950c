#include "render/capture/capture_test.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace Kuvo3 {
namespace {

using Shot = pb::CapturePainting;

/// Captures of a plain page as the host takes them, to see what the scene's objects leave in the picture.
class SceneCapture : public CaptureTest {
protected:
    SceneCapture() {
        OpenPage(540, 960);
        RunFrames(20);
    }
    Image Taken(const std::string& name) {
        received.clear();
        Send(Request(Shot::ShotcutPNG, DataPath(name)));
        RunUntil([&] { return Notices() > 0; }, "the notice");
        return ReadPng(DataPath(name));
    }
    /// How many pixels of the middle of the page differ clearly between two shots.
    static int Changed(const Image& a, const Image& b) {
        int changed = 0;
        for (int y = a.height / 4; y < 3 * a.height / 4; ++y) {
            for (int x = a.width / 4; x < 3 * a.width / 4; ++x) changed += Difference(a.At(x, y), b.At(x, y)) > 24;
        }
        return changed;
    }
};

TEST_F(SceneCapture, ANewPropShowsAndAHiddenDisplayLayerTakesItsMembersOut) {
    const Image empty = Taken("empty.png");
    const Ref<ArchiveBase> prop = AddProp("pro_box");
    RunFrames(3);
    const Image withProp = Taken("prop.png");
    EXPECT_GT(Changed(empty, withProp), 400) << "the prop stands in the middle of the picture";

    World::Com<ObjSelectCom>()->selectTranList = {MakeShared<ObjTranInfo>(prop->GetTransform(), ObjType::Prop)};
    Send<pb::DisplayLayerOperation>(R"({"operType": "CreateSelected"})");
    Send<pb::DisplayLayerOperation>(R"({"operType": "Show", "layerID": 1, "isOn": false})");
    RunFrames(3);
    EXPECT_LT(Changed(empty, Taken("hidden.png")), 20) << "a hidden layer's members leave the picture";
}

}  // namespace
}  // namespace Kuvo3
