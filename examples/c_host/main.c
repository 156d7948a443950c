/* The smallest host: starts the engine, asks it one question, and reads the screen.
 * A real host generates its message code from share/kuvo3/messages; this one spells out two bytes by hand. */
#include <kuvo3/kuvo3.h>
#include <stdio.h>
#include <stdlib.h>

enum { kWidth = 540, kHeight = 960 };
enum { kMethodField = 0x08, kGetOperHistory = 109 };

static void OnCommand(void* user, const uint8_t* bytes, size_t size) {
    int* received = user;
    ++*received;
    if (size >= 2 && bytes[0] == kMethodField) printf("The engine sent method %d in %zu bytes\n", bytes[1], size);
}

static void Check(bool succeeded) {
    if (succeeded) return;
    fprintf(stderr, "Kuvo3 failed: %s\n", kuvo3_last_error());
    exit(EXIT_FAILURE);
}

int main(void) {
    int received = 0;
    const kuvo3_settings settings = {
        .width = kWidth, .height = kHeight, .on_command = OnCommand, .user = &received, .quiet = true};
    kuvo3_engine* engine = kuvo3_create(&settings);
    Check(engine != NULL);

    /* The first frame sends InitComplete. */
    Check(kuvo3_run_frame(engine, 1.0 / 60));

    /* "Is there anything to undo?" runs, and is answered, in the next frame. */
    const uint8_t question[] = {kMethodField, kGetOperHistory};
    Check(kuvo3_send(engine, question, sizeof question));
    Check(kuvo3_run_frame(engine, 1.0 / 60));

    static uint8_t pixels[kWidth * kHeight * 4];
    Check(kuvo3_read_screen(engine, pixels, sizeof pixels));
    printf("Kuvo3 %s sent %d commands and drew %d by %d pixels\n", kuvo3_version(), received, kWidth, kHeight);

    Check(kuvo3_destroy(engine));
    return EXIT_SUCCESS;
}
