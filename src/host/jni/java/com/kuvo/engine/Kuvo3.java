package com.kuvo.engine;

import java.nio.charset.StandardCharsets;

/**
 * The engine, for a Java host. Commands do not pass through here: creating the engine registers a listener with the
 * host's VexaMessageBridge, whose e3d2m then receives everything that the engine sends.
 *
 * <p>Each method is its namesake in kuvo3.h and has the same rules about threads. A failure throws
 * IllegalStateException.
 */
public final class Kuvo3 {
    public static final int TOUCH_BEGAN = 0, TOUCH_MOVED = 1, TOUCH_ENDED = 2, TOUCH_CANCELLED = 3;

    static {
        System.loadLibrary("kuvo3");
    }

    private Kuvo3() {}

    public static void create(int width, int height, float dpi, String dataFolder) {
        create(width, height, dpi, dataFolder, false);
    }

    /** With editor true, the engine runs its own editor, which stands in for a host: for tools, not for apps. */
    public static void create(int width, int height, float dpi, String dataFolder, boolean editor) {
        createEngine(width, height, dpi, dataFolder.getBytes(StandardCharsets.UTF_8), editor);
    }

    public static native void destroy();

    public static native void runFrame(double seconds);

    public static native double frameInterval();

    public static native void readScreen(byte[] rgba);

    public static native void resize(int width, int height);

    public static native void setPaused(boolean paused);

    public static native void touch(int id, int phase, float x, float y);

    public static native void key(String name, boolean down);

    // JNI's own form of a string is not quite UTF-8, so paths travel as bytes.
    private static native void createEngine(int width, int height, float dpi, byte[] dataFolder, boolean editor);
}
