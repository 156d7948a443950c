#include "platform/io/files.h"
#include "support/engine_test.h"

namespace Kuvo3 {
namespace {

using namespace ProtocalTools;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::SizeIs;

using MessageFiles = EngineTest;

TEST_F(MessageFiles, AreReplacedWholeOrNotAtAll) {
    const auto path = dataFolder / "pose";
    WriteFile(path, std::string(100, 'x'));
    ASSERT_TRUE(WriteMsgToFile(path, Msg<pb::PoseLib>(R"({"name": "ab"})")));
    EXPECT_EQ(ReadTextFile(path), "\n\2ab");

    pb::PoseLib notUtf8;
    notUtf8.set_name("\x83\x65");
    EXPECT_FALSE(WriteMsgToFile(path, notUtf8));
    FailNextWrite();
    EXPECT_FALSE(WriteMsgToFile(path, pb::PoseLib()));
    EXPECT_FALSE(WriteMsgToFile(dataFolder / "missing/pose", pb::PoseLib()));
    EXPECT_THAT(TakeErrors(), SizeIs(3));
    EXPECT_EQ(ReadMsgFromFile<pb::PoseLib>(path).value().name(), "ab");
}

TEST_F(MessageFiles, ThatAreMissingOrDamagedReadAsNothing) {
    WriteFile(dataFolder / "damaged", "\xFF\xFF");
    EXPECT_FALSE(ReadMsgFromFile<pb::PoseLib>(dataFolder / "missing"));
    EXPECT_FALSE(ReadMsgFromFile<pb::PoseLib>(dataFolder / "damaged"));
    EXPECT_THAT(TakeErrors(), ElementsAre("Cant Find " + (dataFolder / "missing").string(), HasSubstr("damaged")));
}

using Conversions = RuntimeTest;

TEST_F(Conversions, ATransformNeedsAllThreeOfItsValues) {
    Transform &from = SceneObject::Create()->GetTransform(), &to = SceneObject::Create()->GetTransform();
    from.SetLocal({{1, 2, 3}, Quat::Euler(10, 20, 30), {4, 5, 6}});
    pb::NodeTransform partial = ArchiveLocalTransform(from);
    partial.clear_scale();
    SetLocalTransform(partial, to);
    EXPECT_EQ(to.Local(), Placement{});
    SetLocalTransform(ArchiveLocalTransform(from), to);
    EXPECT_EQ(to.Local(), from.Local());
}

TEST_F(Conversions, ColoursTruncateWithoutClamping) {
    const pb::Color256 color = Color32ToColor256({0.5f, 1.2f, 0, 1});
    EXPECT_EQ(Color256ToColor32(color), (Color{127, 306, 0, 255}));
    EXPECT_EQ(Color256ToColor(color).r, 127 / 255.0f);
}

TEST_F(Conversions, AMaskGivesTheBoxAroundItsPoints) {
    EXPECT_EQ(MaskToRect(Msg<pb::KuvoLayer2D>(R"({"mask": [110, 20, 10, 70, 60, 30]})")), (Rect{10, 20, 100, 50}));
    EXPECT_EQ(MaskToRect(Msg<pb::KuvoLayer2D>(R"({"mask": [5]})")), Rect{});
}

}  // namespace
}  // namespace Kuvo3
