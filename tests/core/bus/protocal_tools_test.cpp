/*
 * Tests how protobuf messages are kept in files and packed into commands, and how engine values
 * convert to and from their message forms. File tests write, provoke failures and read back, and
 * count the logged errors, which TakeErrors also removes from the log. Command tests send text
 * with broken UTF-8 through PackCmd and parse the result as a receiver would.
 */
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
    // Field 1 as protobuf writes it: the tag 0x0A, which is a newline, the length 2, then the
    // text. None of the hundred x's may remain behind it.
    EXPECT_EQ(ReadTextFile(path), "\n\2ab");

    pb::PoseLib notUtf8;
    // 0x83 is a continuation byte and can't begin a character in UTF-8.
    notUtf8.set_name("\x83\x65");
    EXPECT_FALSE(WriteMsgToFile(path, notUtf8));
    // Arms a failure for the next write only; the write after it fails by itself, since its folder
    // doesn't exist.
    FailNextWrite();
    EXPECT_FALSE(WriteMsgToFile(path, pb::PoseLib()));
    EXPECT_FALSE(WriteMsgToFile(dataFolder / "missing/pose", pb::PoseLib()));
    EXPECT_THAT(TakeErrors(), SizeIs(3));
    // The last messages tried were empty, so finding the name "ab" shows that no failed write
    // touched the file.
    EXPECT_EQ(ReadMsgFromFile<pb::PoseLib>(path).value().name(), "ab");
}

TEST_F(MessageFiles, ThatAreMissingOrDamagedReadAsNothing) {
    // Both bytes announce that another follows, so the number they begin never ends.
    WriteFile(dataFolder / "damaged", "\xFF\xFF");
    EXPECT_FALSE(ReadMsgFromFile<pb::PoseLib>(dataFolder / "missing"));
    EXPECT_FALSE(ReadMsgFromFile<pb::PoseLib>(dataFolder / "damaged"));
    EXPECT_THAT(TakeErrors(), ElementsAre("Cant Find " + (dataFolder / "missing").string(), HasSubstr("damaged")));
}

TEST(Commands, CarryTextThatIsNotUtf8WithItsBadBytesReplaced) {
    pb::CatchedError error;
    // 0x83 is replaced, but 0x65 is a plain "e" and stays. 0xE8 opens a character of three bytes
    // that "i" doesn't continue, so it alone is replaced and "ips" survives.
    error.set_errmsg("bad \x83\x65 \xE8ips");
    // In a node of a tree, and inside a message packed into the node.
    pb::SceneSnapshot snapshot;
    pb::ArchiveNode& node = *snapshot.mutable_root()->add_nodes();
    node.set_name("\xFFname");
    node.set_index(7);
    pb::PrefabExt instance;
    instance.set_localpath("/a/\xC3.bytes");
    // Packing stores the message as serialized bytes, so its text can be mended only by unpacking
    // it by its type.
    node.mutable_ext()->PackFrom(instance);

    const auto arrived = [](pb::Command::Method method, const google::protobuf::Message& message) {
        pb::Command command;
        ParseInto(PackCmd(method, message), command);
        EXPECT_EQ(command.main(), method);
        return command;
    };
    EXPECT_EQ(Unpack<pb::CatchedError>(arrived(pb::Command::CatchedError, error).details()).errmsg(),
              "bad \uFFFDe \uFFFDips");
    const pb::ArchiveNode told =
        Unpack<pb::SceneSnapshot>(arrived(pb::Command::SceneSnapshot, snapshot).details()).root().nodes(0);
    EXPECT_EQ(told.name(), "\uFFFDname");
    EXPECT_EQ(told.index(), 7);
    EXPECT_EQ(Unpack<pb::PrefabExt>(told.ext()).localpath(), "/a/\uFFFD.bytes");

    // Valid text travels as it is, byte for byte.
    node.set_name("名前");
    instance.set_localpath("/a/b.bytes");
    // The node holds a serialized copy, so the new path has to be packed into it again.
    node.mutable_ext()->PackFrom(instance);
    error.set_errmsg("ok");
    for (const google::protobuf::Message* message : {static_cast<const google::protobuf::Message*>(&snapshot),
                                                     static_cast<const google::protobuf::Message*>(&error)}) {
        pb::Command command;
        command.set_main(pb::Command::SceneSnapshot);
        command.mutable_details()->PackFrom(*message);
        // Compared with a command put together by hand, so mending may not even reorder the bytes
        // of valid messages.
        EXPECT_EQ(PackCmd(pb::Command::SceneSnapshot, *message), command.SerializeAsString());
    }
}

using Conversions = RuntimeTest;

TEST_F(Conversions, ATransformNeedsAllThreeOfItsValues) {
    Transform &from = SceneObject::Create()->GetTransform(), &to = SceneObject::Create()->GetTransform();
    from.SetLocal({{1, 2, 3}, Quat::Euler(10, 20, 30), {4, 5, 6}});
    pb::NodeTransform partial = ArchiveLocalTransform(from);
    partial.clear_scale();
    SetLocalTransform(partial, to);
    // With the scale missing, position and rotation aren't applied either, and the target keeps
    // its default placement.
    EXPECT_EQ(to.Local(), Placement{});
    SetLocalTransform(ArchiveLocalTransform(from), to);
    EXPECT_EQ(to.Local(), from.Local());
}

TEST_F(Conversions, ColoursTruncateWithoutClamping) {
    // 0.5 · 255 = 127.5 is cut to 127, and 1.2 · 255 = 306 stays above 255. Going back therefore
    // gives 127 / 255, not 0.5.
    const pb::Color256 color = Color32ToColor256({0.5f, 1.2f, 0, 1});
    EXPECT_EQ(Color256ToColor32(color), (Color{127, 306, 0, 255}));
    EXPECT_EQ(Color256ToColor(color).r, 127 / 255.0f);
}

TEST_F(Conversions, AMaskGivesTheBoxAroundItsPoints) {
    // The numbers are pairs of x and y: (110, 20), (10, 70), (60, 30). x runs from 10 to 110 and y
    // from 20 to 70, hence a width of 100 and a height of 50. A single number makes no point and
    // gives an empty box.
    EXPECT_EQ(MaskToRect(Msg<pb::KuvoLayer2D>(R"({"mask": [110, 20, 10, 70, 60, 30]})")), (Rect{10, 20, 100, 50}));
    EXPECT_EQ(MaskToRect(Msg<pb::KuvoLayer2D>(R"({"mask": [5]})")), Rect{});
}

}  // namespace
}  // namespace Kuvo3
