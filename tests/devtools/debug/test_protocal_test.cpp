/*
 * Checks that a component given two transforms brings the second to the local position of the
 * first, and that it leaves a readable pose library on disk. Both transforms are handed over
 * before the component's first frame.
 */
#include "devtools/debug/test_protocal.h"

#include "core/bus/protocal_tools.h"
#include "messages/Resources.pb.h"
#include "support/editor_test.h"
#include "ui/framework/game_control.h"

namespace Kuvo3 {
namespace {

/// Beside a data folder of its own, once the editor's start has loaded its scene.
class PoseLibraryTest : public EditorTest {
protected:
    PoseLibraryTest() {
        RunUntil([] { return KuvoLab::GameControl::GetInstance() && KuvoLab::BaseGameControl::isInit(); },
                 "the editor's start");
    }
};

TEST_F(PoseLibraryTest, ARecordedTransformComesBackOnTheOtherTarget) {
    const Ref<SceneObject> source = SceneObject::Create("source"), copy = SceneObject::Create("copy");
    source->GetTransform().SetLocalPosition({1, 2, 3});
    const Ref<Kuvo3::Test::TestProtocal> test = SceneObject::Create("test")->AddComponent<Kuvo3::Test::TestProtocal>();
    test->target = source->GetTransform();
    test->target1 = copy->GetTransform();
    // No method of the component is called here, so the copying and the writing of the file must
    // both happen within these two frames.
    RunFrames(2);
    EXPECT_EQ(copy->GetTransform().LocalPosition(), Vec3(1, 2, 3));
    EXPECT_EQ(Kuvo3::Test::TestProtocal::LibraryFile(), home.Path() / "Output" / "1.poseLib");
    // Reading the file back shows that it parses, not merely that its path is right.
    const auto library = ProtocalTools::ReadMsgFromFile<pb::PoseLib>(Kuvo3::Test::TestProtocal::LibraryFile());
    ASSERT_TRUE(library);
    EXPECT_EQ(library->name(), "l_1");
}

}  // namespace
}  // namespace Kuvo3
