/*
 * Exercises the C functions of kuvo3.h as a host program would: creating an engine, sending it
 * input and commands, running frames and receiving its commands through a callback. The tests
 * cover refused calls, what a second engine may see of the first, the limit on queued commands,
 * where compiled shaders are kept, and what the editor setting changes. A process holds one engine
 * at a time, so each is destroyed before the next is created.
 */
#include <fstream>
#include <thread>

#include <unistd.h>

#include "animation/commands/kuvo_play_utils.h"
#include "animation/timeline/time_line_com.h"
#include "core/bus/native_bridge.h"
#include "devtools/host/kuvo3_test_com.h"
#include "kuvo3/kuvo3.h"
#include "platform/base/bytes.h"
#include "platform/device/folders.h"
#include "platform/input/input.h"
#include "platform/io/encodings.h"
#include "support/engine_test.h"
#include "support/scoped_environment.h"

namespace Kuvo3 {
namespace {

using testing::HasSubstr;

// Gives each test an engine with a screen of 8 by 4 and no drawing. The order of the members
// matters: `onCommand` and `settings` must be ready before `engine`, whose creation reads the
// settings and receives a pointer to this object.
class CInterface : public testing::Test {
protected:
    // Destroys whichever engine the member holds at the end, so a test that replaces the engine
    // must store the new one here.
    ~CInterface() override { kuvo3_destroy(engine); }

    // A C callback carries no object, so the fixture travels as `user` and the call is passed on
    // to the function the test has set.
    static void OnCommand(void* user, const uint8_t*, size_t) { static_cast<CInterface*>(user)->onCommand(); }

    // Does nothing by default, since calling an empty std::function would throw.
    std::function<void()> onCommand = [] {};
    kuvo3_settings settings{
        .width = 8, .height = 4, .on_command = OnCommand, .user = this, .no_drawing = true, .quiet = true};
    kuvo3_engine* engine = kuvo3_create(&settings);
};

TEST_F(CInterface, MisuseFailsWithAReasonAndLeavesTheEngineRunning) {
    const uint8_t garbage[] = {0xFF, 0xFF, 0xFF};
    // Four bytes for each of 8 by 4 pixels: the 128 bytes that the refusal of a smaller buffer
    // mentions.
    uint8_t pixels[8 * 4 * 4];
    // Pairs a call that must fail with a part of the reason expected. The pointer from
    // kuvo3_create converts to bool, so NULL counts as failure there too. The garbage cannot be
    // parsed because each 0xFF byte announces another byte of the same number, and the data ends
    // first.
    const std::pair<std::function<bool()>, std::string> kMisuses[] = {
        {[&] { return kuvo3_create(&settings); }, "one engine"},
        {[&] { return kuvo3_run_frame(nullptr, 0); }, "NULL"},
        {[&] { return kuvo3_run_frame(engine, -1); }, "cannot last"},
        {[&] { return kuvo3_send(engine, garbage, sizeof garbage); }, "Command"},
        {[&] { return kuvo3_resize(engine, 0, 10); }, "0 by 10"},
        {[&] { return kuvo3_read_screen(engine, pixels, 16); }, "128 bytes"},
        {[&] { return kuvo3_key(engine, "Any", true); }, "Any"},
        {[&] { return kuvo3_ask_to_close(engine, nullptr); }, "The answer is NULL"},
        // A reason that quotes what the host gave is still the UTF-8 that a host's strings are made from.
        {[&] { return kuvo3_key(engine, "Bad\xFF", true); }, "Bad\uFFFD\""},
    };
    for (const auto& [call, reason] : kMisuses) {
        EXPECT_FALSE(call()) << reason;
        EXPECT_THAT(kuvo3_last_error(), HasSubstr(reason));
        EXPECT_TRUE(platform::IsValidUtf8(kuvo3_last_error())) << reason;
    }
    // Neither running a frame nor destroying the engine is allowed from another thread. The join
    // comes at once, so that thread never overlaps with the calls below.
    std::jthread([&] { EXPECT_FALSE(kuvo3_run_frame(engine, 0) || kuvo3_destroy(engine)); }).join();

    int callbacks = 0;
    // Counts a callback only if both calls are refused from inside it, while the frame that called
    // it is still running.
    onCommand = [&] { callbacks += !kuvo3_destroy(engine) && !kuvo3_run_frame(engine, 0); };
    EXPECT_TRUE(kuvo3_run_frame(engine, 0.01));
    EXPECT_EQ(callbacks, 1);
    // With a buffer of the full size the same call succeeds, so the refusals above have not harmed
    // the engine.
    EXPECT_TRUE(kuvo3_read_screen(engine, pixels, sizeof pixels));
}

TEST_F(CInterface, ASecondEngineInheritsNothingFromTheFirst) {
    // Leaves three things behind in the first engine: a command that no frame has taken, a key
    // held down, and a playing timeline.
    const std::string stale = ProtocalTools::PackCmd(pb::Command::GetOperHistory);
    kuvo3_send(engine, reinterpret_cast<const uint8_t*>(stale.data()), stale.size());
    kuvo3_key(engine, "Z", true);
    KuvoPlayUtils::Play();
    ASSERT_TRUE(TimeLineCom::isPlaying());
    ASSERT_TRUE(kuvo3_destroy(engine));

    // A creation that fails in between must not count as the process's one engine, or the next one
    // would be refused.
    settings.width = -1;
    EXPECT_FALSE(kuvo3_create(&settings));
    settings.width = 8;
    engine = kuvo3_create(&settings);
    int commands = 0;
    onCommand = [&] { ++commands; };
    kuvo3_touch(engine, 0, KUVO3_TOUCH_BEGAN, 3, 2);
    ASSERT_TRUE(kuvo3_run_frame(engine, 0.01));
    // A reply to the first engine's leftover command would raise this count.
    EXPECT_EQ(commands, 1);
    EXPECT_FALSE(Input::IsHeld(Key::Z));
    // The touch's y of 2 is half the height of 4, so it is the same whether counted from the top
    // or the bottom.
    EXPECT_EQ(Input::PointerPosition(), (Vec2{3, 2}));
    EXPECT_FALSE(TimeLineCom::isPlaying()) << "the first engine's timeline was playing when it ended";
}

/// What the process holds in RAM now, as the system counts it.
int64_t ResidentNow() {
    // The first two numbers in statm are the total and the resident size, both in pages, hence the
    // multiplication by the page size.
    std::ifstream statm("/proc/self/statm");
    int64_t total = 0, resident = 0;
    statm >> total >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

TEST_F(CInterface, AHostThatSendsFasterThanFramesRunIsRefusedUntilAFrameAndTheMemoryComesBack) {
    pb::Command command;
    command.set_main(pb::Command::Unknow);
    // A large payload, so that the queue's limit in bytes is reached after fewer commands.
    command.mutable_details()->set_value(std::string(10'000, 'k'));
    const std::string bytes = command.SerializeAsString();
    const auto send = [&] { return kuvo3_send(engine, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()); };
    // One frame runs before the measurement, so that memory taken by the first frame is not
    // counted as the burst's.
    ASSERT_TRUE(kuvo3_run_frame(engine, 0.01));
    const int64_t before = ResidentNow();

    // Whole commands that fit under the limit; the division drops the remainder.
    const size_t fits = NativeBridge::kQueueLimit / bytes.size();
    size_t taken = 0;
    while (taken <= fits && send()) ++taken;
    // The loop may go one past `fits`, so a queue that accepts too much gives fits + 1 here
    // instead of looping on.
    EXPECT_EQ(taken, fits);
    EXPECT_THAT(kuvo3_last_error(), HasSubstr("run a frame"));
    EXPECT_EQ(NativeBridge::GetCMDCount(), static_cast<int>(fits)) << "a refused command was queued";

    ASSERT_TRUE(kuvo3_run_frame(engine, 0.01));
    EXPECT_EQ(NativeBridge::GetCMDCount(), 0);
    // Allows growth of 48 MiB, as the shift by 20 turns mebibytes into bytes.
    EXPECT_LT(ResidentNow() - before, int64_t{48} << 20) << "the burst's memory stayed with the process";
    // The frame has emptied the queue, so the same command is accepted again.
    EXPECT_TRUE(send()) << kuvo3_last_error();
}

// The driver's shaders are compiled once per user: kept where the desktop keeps caches, for every data folder, named
// or temporary, whatever an earlier engine of the process set, and closed to others. Without such a place, or where it
// is another's to open, the data folder keeps them.
TEST(CInterfaceData, CompiledShadersAreKeptInTheUsersCacheElseInTheDataFolder) {
    namespace fs = std::filesystem;
    const TemporaryFolder home;
    // These strings own the text that the table below points into, so they must outlive it.
    const std::string named = (home / "data").string(), cacheHome = (home / "xdg").string(),
                      userHome = (home / "me").string(), relative = "xdg";
    // A marker, not a path: a temporary data folder is known only once its engine exists, so the
    // real path is worked out inside the loop.
    const fs::path ownCache = "(the data folder's)";
    // A null pointer stands for a variable that is not set. The row without a home must stay last:
    // it creates a cache in the named data folder, which the earlier rows check is absent.
    const struct {
        const char* what;
        const char* xdgCacheHome;
        const char* home;
        fs::path expected;
    } kCases[] = {
        {"the desktop's cache home", cacheHome.c_str(), userHome.c_str(), home / "xdg" / "kuvo3" / "shaders"},
        {"the home's cache", nullptr, userHome.c_str(), home / "me" / ".cache" / "kuvo3" / "shaders"},
        {"a relative cache home, ignored", relative.c_str(), userHome.c_str(),
         home / "me" / ".cache" / "kuvo3" / "shaders"},
        {"no home", nullptr, nullptr, ownCache},
    };
    for (const auto& row : kCases) {
        // The cast gives both entries the type const char*, which the braced list needs.
        for (const char* dataFolder : {named.c_str(), static_cast<const char*>(nullptr)}) {
            SCOPED_TRACE(fmt::format("{}, {} data folder", row.what, dataFolder ? "a named" : "a temporary"));
            // MESA_SHADER_CACHE_DIR starts with a wrong value, as if left by an earlier engine,
            // and must be replaced.
            const ScopedEnvironment cache("XDG_CACHE_HOME", row.xdgCacheHome), user("HOME", row.home),
                stale("MESA_SHADER_CACHE_DIR", (home / "stale").c_str());
            const kuvo3_settings settings{.width = 8,
                                          .height = 4,
                                          .data_folder = dataFolder,
                                          .on_command = [](void*, const uint8_t*, size_t) {},
                                          .no_drawing = true,
                                          .quiet = true};
            kuvo3_engine* const engine = kuvo3_create(&settings);
            ASSERT_TRUE(engine) << kuvo3_last_error();
            const fs::path shaders = getenv("MESA_SHADER_CACHE_DIR");
            const fs::path expected =
                row.expected == ownCache ? platform::DataFolder() / "cache" / "shaders" : row.expected;
            EXPECT_EQ(shaders, expected);
            // Read, write and search for the owner, and nothing for anyone else; the same holds
            // for the parent folder.
            EXPECT_EQ(fs::status(shaders).permissions(), fs::perms::owner_all);
            EXPECT_EQ(fs::status(shaders.parent_path()).permissions(), fs::perms::owner_all);
            if (row.expected != ownCache) {
                EXPECT_FALSE(fs::exists(fs::path(named) / "cache")) << "a named data folder needs no cache of its own";
            }
            EXPECT_TRUE(kuvo3_destroy(engine));
        }
    }

    // A cache folder left open to others is closed; one that is a file, or a link to elsewhere, is not used.
    const ScopedEnvironment cache("XDG_CACHE_HOME", cacheHome.c_str());
    // The folder exists from the loop above; it is now opened to everyone, and the next engine
    // must close it again.
    fs::permissions(home / "xdg" / "kuvo3", fs::perms::all);
    kuvo3_settings settings{.width = 8,
                            .height = 4,
                            .data_folder = named.c_str(),
                            .on_command = [](void*, const uint8_t*, size_t) {},
                            .no_drawing = true,
                            .quiet = true};
    kuvo3_engine* engine = kuvo3_create(&settings);
    ASSERT_TRUE(engine) << kuvo3_last_error();
    EXPECT_EQ(fs::status(home / "xdg" / "kuvo3").permissions(), fs::perms::owner_all);
    EXPECT_TRUE(kuvo3_destroy(engine));
    // The real folder goes first, so that the link can take its name.
    fs::remove_all(home / "xdg" / "kuvo3");
    // The link's target already has a `shaders` folder, so following it would work; the fallback
    // below is therefore due to the link itself.
    fs::create_directories(home / "elsewhere" / "shaders");
    fs::create_directory_symlink(home / "elsewhere", home / "xdg" / "kuvo3");
    engine = kuvo3_create(&settings);
    ASSERT_TRUE(engine) << kuvo3_last_error();
    EXPECT_EQ(fs::path(getenv("MESA_SHADER_CACHE_DIR")), fs::path(named) / "cache" / "shaders");
    EXPECT_TRUE(kuvo3_destroy(engine));
}

// A host that does not ask for the editor must not be answered things it never asked, nor find files saved for it.
TEST(CInterfaceEditor, OnlyAHostThatAsksForTheEditorGetsIt) {
    for (const bool editor : {false, true}) {
        SCOPED_TRACE(editor ? "with the editor" : "without");
        const TemporaryFolder home;
        const std::string data = (home / "data").string();
        std::vector<pb::Command> received;
        const kuvo3_settings settings{
            .width = 64,
            .height = 64,
            .data_folder = data.c_str(),
            .on_command =
                [](void* user, const uint8_t* bytes, size_t size) {
                    // The bytes are parsed during the callback and the resulting command is kept,
                    // so nothing relies on the engine's buffer afterwards.
                    static_cast<std::vector<pb::Command>*>(user)->push_back(Parse<pb::Command>(AsText({bytes, size})));
                },
            .user = &received,
            .no_drawing = true,
            .quiet = true,
            .editor = editor};
        kuvo3_engine* const engine = kuvo3_create(&settings);
        ASSERT_TRUE(engine) << kuvo3_last_error();
        // Twenty frames of a sixtieth make a third of a second of engine time, in which the editor
        // must have loaded its scene and assets.
        for (int frame = 0; frame < 20; ++frame) ASSERT_TRUE(kuvo3_run_frame(engine, 1.0 / 60));
        const bool loaded = std::ranges::count(received, pb::Command::LoadKuvoSceneFinished, &pb::Command::main) > 0;
        // Comparing with `editor` checks both directions: the message must arrive with the editor
        // and must not arrive without it.
        EXPECT_EQ(std::ranges::count(received, pb::Command::LoadAssetFinished, &pb::Command::main) > 0, editor);
        EXPECT_EQ(loaded, editor);
        EXPECT_EQ(std::filesystem::exists(home / "data" / "Tmp"), editor);
        // With nothing unsaved, a close needs no question.
        kuvo3_closing closing = KUVO3_CLOSING_KEPT;
        // The answer starts as KEPT, so AGREED can only have been written by this call.
        EXPECT_TRUE(kuvo3_ask_to_close(engine, &closing));
        EXPECT_EQ(closing, KUVO3_CLOSING_AGREED);
        // The editor's version label reads the installed version file, which must name this release.
        if (editor) {
            EXPECT_EQ(KuvoLab::Kuvo3TestCom::Get()->GetLabVersion(), kuvo3_version());
        }
        EXPECT_TRUE(kuvo3_destroy(engine));
    }
}

}  // namespace
}  // namespace Kuvo3
