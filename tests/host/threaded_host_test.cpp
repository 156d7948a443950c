// A host whose threads all talk to the engine at once: its network thread sends commands, its input thread feeds
// touches, the mouse and keys, while its main thread runs the frames.

#include <atomic>
#include <thread>

#include "kuvo3/kuvo3.h"
#include "messages/Command.pb.h"
#include "messages/Operation.pb.h"
#include "support/engine_test.h"

namespace Kuvo3 {
namespace {

// Three sender threads and one input thread call a single engine while the test's own thread runs
// its frames. Each call that returns false adds to one atomic counter, and each OptSSAO command
// the engine hands back adds to another. The frame loop goes on until all four threads have
// counted themselves out. A few more frames follow before the totals are compared and the engine
// is destroyed.
TEST(ThreadedHost, CommandsAndInputFromSeveralThreadsAreAllTakenWhileFramesRun) {
    std::atomic<int> answers = 0;
    const kuvo3_settings settings{
        .width = 64,
        .height = 96,
        .on_command =
            [](void* user, const uint8_t* bytes, size_t size) {
                pb::Command command;
                if (command.ParseFromArray(bytes, static_cast<int>(size)) && command.main() == pb::Command::OptSSAO) {
                    // The lambda captures nothing, so the counter reaches it through `user`.
                    ++*static_cast<std::atomic<int>*>(user);
                }
            },
        .user = &answers,
        .no_drawing = true,
        .quiet = true};
    kuvo3_engine* engine = kuvo3_create(&settings);
    ASSERT_TRUE(engine) << kuvo3_last_error();

    pb::Command ask;
    ask.set_main(pb::Command::OptSSAO);
    ask.mutable_details()->PackFrom(pb::OptSSAO());
    const std::string bytes = ask.SerializeAsString();
    constexpr int kSenders = 3, kEach = 200;
    // Three senders and the input thread make 4; each takes one off after its last call, which
    // ends the frame loop at 0.
    std::atomic<int> refused = 0, running = kSenders + 1;
    {
        // Leaving the block joins the threads, so none outlives the locals it refers to or calls
        // the engine after it is destroyed.
        std::vector<std::jthread> threads;
        for (int sender = 0; sender < kSenders; ++sender) {
            threads.emplace_back([&] {
                for (int i = 0; i < kEach; ++i) {
                    refused += !kuvo3_send(engine, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
                    if (i % 16 == 0) std::this_thread::yield();
                }
                --running;
            });
        }
        threads.emplace_back([&] {
            for (int i = 0; i < kEach; ++i) {
                // The touch stays inside 64 by 96; the mouse gets the pair swapped, so at i = 95
                // it is at x = 95, beyond the width.
                const float x = static_cast<float>(i % 64), y = static_cast<float>(i % 96);
                refused += !kuvo3_touch(engine, 0, i % 10 == 0 ? KUVO3_TOUCH_BEGAN : KUVO3_TOUCH_MOVED, x, y);
                refused += !kuvo3_mouse_move(engine, y, x);
                refused += !kuvo3_mouse_wheel(engine, 0.5f);
                refused += !kuvo3_key(engine, "LeftShift", i % 2 == 0);
                refused += !kuvo3_type_text(engine, "a");
            }
            refused += !kuvo3_touch(engine, 0, KUVO3_TOUCH_ENDED, 1, 1);
            --running;
        });
        while (running > 0) EXPECT_TRUE(kuvo3_run_frame(engine, 1.0 / 60)) << kuvo3_last_error();
    }
    // The last sends may come after the loop's final frame, so these frames give their answers
    // time to arrive.
    for (int frame = 0; frame < 5; ++frame) EXPECT_TRUE(kuvo3_run_frame(engine, 1.0 / 60));
    EXPECT_EQ(refused, 0) << kuvo3_last_error();
    EXPECT_EQ(answers, kSenders * kEach) << "every command from every thread is answered once";
    EXPECT_TRUE(kuvo3_destroy(engine));
}

}  // namespace
}  // namespace Kuvo3
