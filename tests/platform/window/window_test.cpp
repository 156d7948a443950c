/*
 * Feeds hand-made SDL events to a window and reads their effect after one PollEvents call. A quit
 * event makes PollEvents return false, while a window's close event leaves it true and waits to be
 * collected by TakeCloseRequest.
 */
#include "platform/window/window.h"

#include <SDL2/SDL.h>

#include "platform/device/screen.h"
#include "platform/input/input.h"
#include "support/graphics_test.h"

namespace platform {
namespace {

class Windows : public GraphicsTest {
protected:
    static Window Open() {
        // SDL reads this variable when its video starts, so it is set before the Window exists.
        setenv("SDL_VIDEODRIVER", "dummy", true);
        Screen::Get().size = {40, 30};
        return Window("Test");
    }
    static void Push(SDL_Event event) { SDL_PushEvent(&event); }

    Window window = Open();
};

TEST_F(Windows, PassOnWhatTheUserDoes) {
    Push({.window = {.type = SDL_WINDOWEVENT, .event = SDL_WINDOWEVENT_SIZE_CHANGED, .data1 = 80, .data2 = 60}});
    Push({.button = {.type = SDL_MOUSEBUTTONDOWN, .button = SDL_BUTTON_RIGHT, .x = 5, .y = 0}});
    Push({.key = {.type = SDL_KEYDOWN, .keysym = {.sym = SDLK_F12}}});
    EXPECT_TRUE(window.PollEvents());
    RunFrames(3);
    EXPECT_EQ(Gpu::ScreenTarget()->Size(), (Vec2Int{80, 60}));
    // SDL counts rows from the top, the pointer from the bottom: row 0 in the new height of 60
    // gives 60 - 1 - 0 = 59.
    EXPECT_EQ(Input::PointerPosition(), (Vec2{5, 59}));
    EXPECT_TRUE(Input::IsHeld(MouseButton::Right));
    EXPECT_TRUE(Input::IsHeld(Key::F12));

    Push({.type = SDL_QUIT});
    EXPECT_FALSE(window.PollEvents());
}

// The close button asks: the window stays open, and the program hears the request once.
TEST_F(Windows, ACloseIsARequestThatIsHeardOnce) {
    EXPECT_FALSE(window.TakeCloseRequest());
    Push({.window = {.type = SDL_WINDOWEVENT, .event = SDL_WINDOWEVENT_CLOSE}});
    EXPECT_TRUE(window.PollEvents());
    EXPECT_TRUE(window.TakeCloseRequest());
    EXPECT_FALSE(window.TakeCloseRequest());
    EXPECT_TRUE(window.PollEvents());
}

}  // namespace
}  // namespace platform
