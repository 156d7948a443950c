#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/bus/protocal_tools.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "messages/Operation.pb.h"
#include "messages/json.h"
#include "platform/image/image.h"
#include "support/runtime_test.h"

namespace Kuvo3 {

/// A message written as proto3 JSON: `Msg<pb::SetQuality>(R"({"level": 2})")`.
template <class Message>
Message Msg(std::string_view json) {
    Message message;
    FromJson(json, message);
    return message;
}

/// A booted engine with a 540 by 960 screen, a data folder of its own and a stepped clock, driven as a host would.
/// Its first frame has run. An error in the log fails the test unless the test takes it with `TakeErrors`.
class EngineTest : public testing::Test {
protected:
    enum class Drawing {
        Off,
        /// Each frame draws what has changed, as for a person who watches the screen.
        On,
        /// As in a script without a window: the frames draw only what a picture taken away needs, and the rest is drawn
        /// when the test reads the screen (`ReadScreen`), as the scene stands then. A test that looks at the screen
        /// only now and then spends its frames on the scene instead of on pictures that nobody sees.
        WhenRead,
    };

    /// How the engine comes up, for a fixture that needs more than the defaults.
    struct Start {
        Drawing drawing = Drawing::Off;
        Vec2Int screen{540, 960};
        float dpi = 200;
        /// Empty for `dataFolder`.
        std::filesystem::path dataFolder;
        /// Runs once the engine has booted, before its first frame.
        std::function<void()> afterBoot;
        /// Each frame first waits for the work that the engine gave to other threads (downloads, the library
        /// server's answers, worker jobs), so that every answer lands in the frame after its request and a long run
        /// repeats exactly.
        bool awaitsOtherThreads = false;
    };

    explicit EngineTest(Drawing drawing = Drawing::Off);
    explicit EngineTest(const Start& start);
    ~EngineTest() override;

    void RunFrames(int count = 1, double secondsEach = 1.0 / 60);
    void RunSeconds(double seconds) { RunFrames(CeilToInt(seconds * 60)); }
    /// Runs frames until the condition holds, and throws when it still does not after 60 seconds.
    void RunUntil(const std::function<bool()>& condition, std::string_view what = "the condition");

    /// Queues a command. Without a method, it travels under the one that has the message's name.
    void Queue(const google::protobuf::Message& message) { Queue(MethodOf(*message.GetDescriptor()), message); }
    void Queue(pb::Command::Method method, const google::protobuf::Message& message);
    void Queue(pb::Command::Method method);

    /// Queues a command as the editor does, through the engine's own side of the queue, and runs one frame.
    void SendAsEditor(const google::protobuf::Message& message);
    template <class Message>
    void SendAsEditor(const char* json) {
        SendAsEditor(Msg<Message>(json));
    }

    /// Forgets what the engine has sent so far, queues a command and runs one frame.
    template <class... Args>
    void Send(const Args&... args) {
        received.clear();
        Queue(args...);
        RunFrames();
    }
    template <class Message>
    void Send(const char* json) {
        Send(Msg<Message>(json));
    }

    /// Runs frames until the engine has sent that method, and takes the oldest such command out of `received`.
    pb::Command Await(pb::Command::Method method);
    template <class Reply>
    Reply Await() {
        return Unpack<Reply>(Await(MethodOf(*Reply::descriptor())).details());
    }

    /// Sends a request and waits for its reply.
    template <class Reply>
    Reply Ask(const google::protobuf::Message& request) {
        Send(request);
        return Await<Reply>();
    }
    /// A query that is answered with its own message.
    template <class Query>
    Query Ask(const char* json = "{}") {
        return Ask<Query>(Msg<Query>(json));
    }

    /// The methods in `received`, by name.
    std::vector<std::string> ReceivedMethods() const;

    /// What the screen shows now, drawn first where it holds an older picture; only with drawing on.
    static Image ReadScreen();

    /// The errors logged since the last call, apart from those about operations that are not built yet.
    std::vector<std::string> TakeErrors();

    static pb::Command::Method MethodOf(const google::protobuf::Descriptor& type);

    TemporaryFolder dataFolder;
    CapturedLog log;
    std::vector<pb::Command> received;  ///< What the engine has sent, oldest first.

private:
    std::optional<Runtime> runtime_;
    bool awaitsOtherThreads_ = false;
};

/// The same with a graphics context, for tests that look at pixels.
class DrawingEngineTest : public EngineTest {
protected:
    DrawingEngineTest() : EngineTest(Drawing::On) {}
};

}  // namespace Kuvo3
