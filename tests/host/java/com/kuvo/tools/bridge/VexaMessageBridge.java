package com.kuvo.tools.bridge;

import com.kuvo.engine.Kuvo3;
import com.kuvoart.create.vexa.VexaListener;
import java.util.ArrayList;
import java.util.List;

/** Plays the host application. Exits with a failure when the engine does not behave. */
public final class VexaMessageBridge {
    private static final byte INIT_COMPLETE = 4, GET_OPER_HISTORY = 109;

    public static final VexaMessageBridge instance = new VexaMessageBridge();

    private VexaListener listener;
    private final List<Byte> methods = new ArrayList<>();
    private boolean failNext;

    public static VexaMessageBridge getInstance() {
        return instance;
    }

    public void registerCallback(VexaListener engine) {
        listener = engine;
    }

    public void e3d2m(byte[] command) {
        if (failNext) {
            failNext = false;
            throw new RuntimeException("the host is busy");
        }
        methods.add(command[1]);
    }

    private static void check(boolean holds, String what) {
        if (!holds) throw new AssertionError(what + "; received " + instance.methods);
    }

    private static boolean isRefused(byte[] command) {
        try {
            instance.listener.m2e3d(command);
            return false;
        } catch (IllegalStateException expected) {
            return true;
        }
    }

    public static void main(String[] arguments) throws InterruptedException {
        final byte[] question = {0x08, GET_OPER_HISTORY};
        Kuvo3.create(540, 960, 200, arguments[0]);
        Kuvo3.runFrame(1.0 / 60);
        check(instance.methods.equals(List.of(INIT_COMPLETE)), "the first frame announces the engine");

        final Thread sender = new Thread(() -> {
            instance.listener.m2e3d(question);
            instance.listener.m2e3d(question);
        });
        sender.start();
        sender.join();
        instance.failNext = true;
        Kuvo3.runFrame(1.0 / 60);
        check(instance.methods.equals(List.of(INIT_COMPLETE, GET_OPER_HISTORY)),
              "commands from another thread are answered, and a host's failure costs one reply");

        check(isRefused(new byte[] {-1, -1, -1}), "bytes that are no command are refused");
        Kuvo3.destroy();
        check(isRefused(question), "a command after the end is refused");
    }
}
