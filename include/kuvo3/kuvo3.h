/* Kuvo3, the 3D scene engine for illustrators: all that a host application needs.
 *
 * A host creates the engine, calls kuvo3_run_frame from its own loop, and does everything else with serialized
 * `kuvo3.Command` messages (see Command.proto). The first frame sends `InitComplete`.
 *
 * A process has one engine at a time. Call it only from the thread that created it, except where a function says "any
 * thread". A function that returns false or NULL has changed nothing and left its reason in kuvo3_last_error.
 * Positions are pixels from the bottom left of the screen, and all text is UTF-8.
 */
#ifndef KUVO3_KUVO3_H
#define KUVO3_KUVO3_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KUVO3_API __attribute__((visibility("default")))

typedef struct kuvo3_engine kuvo3_engine;

/* Takes one serialized Command from the engine, on the engine's thread. The bytes last only for the call. It may call
 * kuvo3_send, but must not run a frame or destroy the engine. */
typedef void (*kuvo3_command_callback)(void* user, const uint8_t* bytes, size_t size);

/* Zero-initialise this, then fill in at least the screen size and the callback. */
typedef struct kuvo3_settings {
    int width, height;
    float dpi;               /* 0 for that of a phone. The editor lays itself out by the screen's real size. */
    int refresh_rate;        /* 0 for 60. */
    const char* data_folder; /* Caches and preferences. NULL for a temporary folder that goes with the engine. */
    kuvo3_command_callback on_command;
    void* user;      /* Passed to on_command. */
    bool no_drawing; /* Everything runs, but no graphics context is made and all pictures are empty. */
    bool quiet;      /* Only errors are written to standard error. */
    bool editor;     /* Starts the in-engine editor, which stands in for a host: for tools and tests, not for apps. */
    bool resizable;  /* The screen is a desktop window, which may be resized across the square; a phone's is not. */
    /* Each kuvo3_run_frame steps the clock by a set amount rather than by the time that passed, as a script does: a
     * frame then first waits for the answers of the work that earlier frames handed to other threads (reading files,
     * converting motions, the library's requests, tracking a person in a picture), for up to 20 seconds, so that a run
     * repeats exactly however busy the machine is. Without it, frames never wait and answers land when they come. */
    bool stepped_clock;
} kuvo3_settings;

typedef enum kuvo3_touch_phase {
    KUVO3_TOUCH_BEGAN,
    KUVO3_TOUCH_MOVED,
    KUVO3_TOUCH_ENDED,
    KUVO3_TOUCH_CANCELLED
} kuvo3_touch_phase;

typedef enum kuvo3_button { KUVO3_BUTTON_LEFT, KUVO3_BUTTON_RIGHT, KUVO3_BUTTON_MIDDLE } kuvo3_button;

/* Where a request to end the application stands: see kuvo3_ask_to_close. */
typedef enum kuvo3_closing {
    KUVO3_CLOSING_AGREED, /* Nothing would be lost: the host may destroy the engine and end. */
    KUVO3_CLOSING_ASKING, /* The editor is asking the user; run frames, and call again after each. */
    KUVO3_CLOSING_KEPT    /* The user went on working: the application stays. */
} kuvo3_closing;

/* Such as "0.1.0". */
KUVO3_API const char* kuvo3_version(void);

/* The folder of the starter library: the figures, props and materials that come with the engine. */
KUVO3_API const char* kuvo3_library_folder(void);

/* Why the latest call on this thread failed. The text lasts until the next failure. */
KUVO3_API const char* kuvo3_last_error(void);

KUVO3_API kuvo3_engine* kuvo3_create(const kuvo3_settings* settings);

/* No other thread may still be using the engine. NULL is ignored. */
KUVO3_API bool kuvo3_destroy(kuvo3_engine* engine);

/* Queues a serialized Command for the next frame. Fails for bytes that are no Command, and when the commands that no
 * frame has run yet would pass 256 MiB with these bytes: run a frame, then send the command again (any single command
 * is taken while the queue is empty). Any thread. */
KUVO3_API bool kuvo3_send(kuvo3_engine* engine, const uint8_t* bytes, size_t size);

/* Advances the engine's clock by `seconds`, runs the queued commands and draws. A command that fails is logged and
 * does not fail the frame. */
KUVO3_API bool kuvo3_run_frame(kuvo3_engine* engine, double seconds);

/* The seconds between frames that the chosen quality asks for; 0 on failure. */
KUVO3_API double kuvo3_frame_interval(kuvo3_engine* engine);

/* Copies the latest frame: width * height * 4 bytes of sRGB red, green, blue and alpha, bottom row first. */
KUVO3_API bool kuvo3_read_screen(kuvo3_engine* engine, uint8_t* rgba, size_t size);

KUVO3_API bool kuvo3_resize(kuvo3_engine* engine, int width, int height);

/* The user wants to end the application, as with the close button of its window. Where the editor runs and its work
 * has unsaved changes, it first asks them over the screen what becomes of these, as before anything else that would
 * replace the work: save them, let them go, or go on working. The first call puts the question and sets `closing` to
 * KUVO3_CLOSING_ASKING; the calls after the frames that follow say how it stands, until it is AGREED (saved, or let go)
 * or KEPT. That answer is given once: the next call is a new request. Without the editor, or with nothing unsaved, it
 * is AGREED at once. */
KUVO3_API bool kuvo3_ask_to_close(kuvo3_engine* engine, kuvo3_closing* closing);

/* Tells the engine that the application has left the foreground, or has come back. */
KUVO3_API bool kuvo3_set_paused(kuvo3_engine* engine, bool paused);

/* Input takes effect in the next frame. Any thread. Positions are in pixels from the lower left corner of the
 * screen, y growing upwards: the origin of kuvo3_read_screen, whose first row is the bottom one. */
KUVO3_API bool kuvo3_touch(kuvo3_engine* engine, int id, kuvo3_touch_phase phase, float x, float y);
KUVO3_API bool kuvo3_mouse_move(kuvo3_engine* engine, float x, float y);
KUVO3_API bool kuvo3_mouse_button(kuvo3_engine* engine, kuvo3_button button, bool down);
/* Positive away from the user. */
KUVO3_API bool kuvo3_mouse_wheel(kuvo3_engine* engine, float notches);
/* By name: "Z", "4", "Delete", "LeftControl", "UpArrow". */
KUVO3_API bool kuvo3_key(kuvo3_engine* engine, const char* name, bool down);
KUVO3_API bool kuvo3_type_text(kuvo3_engine* engine, const char* text);

#ifdef __cplusplus
}
#endif

#endif
