// A host sends each value that it means and holds no pointer, so every edit it makes is a step of its own; the editor
// streams values while a person drags, and the drag is one step.

#include <functional>

#include "core/bus/native_bridge.h"
#include "core/undo/oper_stack_com.h"
#include "messages/ordered_map.h"
#include "platform/input/input.h"
#include "scene/cameras/view_test.h"
#include "scene/lights/archive_light.h"
#include "scene/lights/light_com.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;

constexpr auto kLast = pb::GetOperHistory::Last;
constexpr auto kNext = pb::GetOperHistory::Next;

/// One setting of each kind that a host edits by value: a light's intensity, a camera's field of view, a note's text.
class HostEdits : public ViewTest {
protected:
    struct Setting {
        const char* name;
        std::function<pb::Command(int value)> edit;
        std::function<int()> read;
    };

    HostEdits() { Send<pb::OperNote3D>(R"({"operType": "Create", "cameraIndex": 1, "title": "1"})"); }

    std::vector<int> History() {
        const auto reply = Ask<pb::GetOperHistory>();
        return {reply.operlist().begin(), reply.operlist().end()};
    }
    std::vector<int> Step(pb::OperHistory::OperType direction) {
        pb::OperHistory request;
        request.set_opertype(direction);
        const auto reply = Ask<pb::GetOperHistory>(request);
        return {reply.operlist().begin(), reply.operlist().end()};
    }

    static pb::Command Packed(const google::protobuf::Message& message) {
        pb::Command command;
        command.set_main(MethodOf(*message.GetDescriptor()));
        command.mutable_details()->PackFrom(message);
        return command;
    }

    static Ref<ArchiveLight> Light() { return World::Com<LightCom>()->GetLightIds().at(0); }

    const Setting settings[3] = {
        {"a light's intensity",
         [](int value) {
             pb::EditLightNode edit;
             *edit.mutable_node() = Light()->curNode();
             edit.mutable_node()->set_intensity(static_cast<float>(value));
             return Packed(edit);
         },
         [] { return RoundToInt(Light()->curNode().intensity()); }},
        {"a camera's field of view",
         [](int value) {
             return Packed(Msg<pb::EditCameraNode>(
                 fmt::format(R"({{"cameraIndex": 1, "operType": "SetLensFov", "optValue": {}}})", value)));
         },
         [this] { return RoundToInt(camera->CameraArea()); }},
        {"a note's text",
         [](int value) {
             return Packed(Msg<pb::OperNote3D>(
                 fmt::format(R"({{"operType": "Edit", "cameraIndex": 1, "title": "1", "des": "{}"}})", value)));
         },
         [this] { return std::stoi("0" + MapAt(camera->cameraNode().notes(), "1").text()); }},
    };

    void SendCommand(const pb::Command& command, CommandSource source) {
        const std::string bytes = command.SerializeAsString();
        source == CommandSource::Host ? NativeBridge::RecvHostProtocal(bytes) : NativeBridge::RecvProtocal(bytes);
        RunFrames();
    }
};

TEST_F(HostEdits, EachIsAStepThatTheHistoryListsAndUndoAndRedoTakeOneAtATime) {
    for (const Setting& setting : settings) {
        SCOPED_TRACE(setting.name);
        for (const int value : {20, 50, 80}) {
            SendCommand(setting.edit(value), CommandSource::Host);
            EXPECT_THAT(History(), ElementsAre(kLast)) << "after " << value;
        }
        EXPECT_THAT(Step(pb::OperHistory::Last), ElementsAre(kNext, kLast));
        EXPECT_EQ(setting.read(), 50);
        Step(pb::OperHistory::Last);
        EXPECT_EQ(setting.read(), 20);
        Step(pb::OperHistory::Next);
        EXPECT_EQ(setting.read(), 50);
        EXPECT_THAT(Step(pb::OperHistory::Next), ElementsAre(kLast));
        EXPECT_EQ(setting.read(), 80);
        EXPECT_THAT(Step(pb::OperHistory::Next), ElementsAre(kLast)) << "nothing more to redo";
        EXPECT_EQ(setting.read(), 80);
    }
}

// A person's drag in the editor streams the same commands, and is taken back whole; a host's edit made while the drag
// waits for the release ends it, and is a step of its own after it.
TEST_F(HostEdits, AnEditorDragIsOneStepAndAHostEditDuringItOneMore) {
    for (const Setting& setting : settings) {
        SCOPED_TRACE(setting.name);
        SendCommand(setting.edit(10), CommandSource::Host);
        Input::FeedTouch(0, TouchPhase::Began, {10, 10});
        RunFrames();
        for (const int value : {20, 30, 40}) SendCommand(setting.edit(value), CommandSource::Engine);
        SendCommand(setting.edit(90), CommandSource::Host);
        Input::FeedTouch(0, TouchPhase::Ended, {10, 10});
        RunFrames();

        Step(pb::OperHistory::Last);
        EXPECT_EQ(setting.read(), 40);
        Step(pb::OperHistory::Last);
        EXPECT_EQ(setting.read(), 10) << "the drag is undone whole";
        Step(pb::OperHistory::Next);
        EXPECT_EQ(setting.read(), 40);
    }
}

}  // namespace
}  // namespace Kuvo3
