#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../motion/motion_files.h"
#include "core/world/world.h"
#include "platform/io/files.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "support/actor_test.h"

namespace Kuvo3 {
namespace {

namespace fs = std::filesystem;
using namespace test;

/// Camera motions imported as the host's import menu does it.
class CameraMotionImport : public ActorTest {
protected:
    void Import(const std::string& name, const Motion& motion) {
        WriteFile(picked / name, WriteMotion(motion));
        pb::ImportAssetOperation request;
        request.set_opertype(pb::ImportAssetOperation::Import);
        request.set_opertarget(pb::MMD_CamAnim);
        request.set_path(picked / name);
        Send(request);
        RunFrames(2);
    }
    fs::path Stored(const std::string& item) const {
        return dataFolder.Path() / "import/MmdCamAnim" / item / (item + ".bytes");
    }

    TemporaryFolder picked;
};

// A file without camera keys is most likely a body motion picked by mistake: taking it as an empty camera motion
// would report an import that moves nothing.
TEST_F(CameraMotionImport, AFileWithoutCameraKeysIsRefusedAndTheViewStays) {
    const Ref<Camera> main = World::Com<LayerCom>()->cameraMain();
    ASSERT_TRUE(main);
    const Pose pose = main->GetTransform().WorldPose();
    const float fieldOfView = main->fieldOfView;

    Import("body.vmd", {.bones = {{"センター", 0}, {"センター", 10}}});
    EXPECT_FALSE(fs::exists(Stored("body")));
    EXPECT_FALSE(fs::exists(Stored("body").parent_path())) << "no item is left behind";
    EXPECT_THAT(TakeErrors(), testing::Not(testing::IsEmpty()));
    EXPECT_EQ(main->GetTransform().WorldPose(), pose);
    EXPECT_EQ(main->fieldOfView, fieldOfView);

    // A single key at frame 0 is a motion, if a still one.
    Import("still.vmd", {.cameras = {{.frame = 0, .position = {0, 10, 0}, .fieldOfView = 35}}});
    EXPECT_TRUE(fs::is_regular_file(Stored("still")));
    EXPECT_THAT(TakeErrors(), testing::IsEmpty());
}

}  // namespace
}  // namespace Kuvo3
