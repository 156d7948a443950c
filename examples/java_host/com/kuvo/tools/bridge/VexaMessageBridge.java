package com.kuvo.tools.bridge;

import com.kuvo.engine.Kuvo3;
import com.kuvoart.create.vexa.VexaListener;

/** The smallest Java host: starts the engine, asks it one question, and reads the screen. */
public final class VexaMessageBridge {
    public static final VexaMessageBridge instance = new VexaMessageBridge();
    private VexaListener engine;
    private int received;

    public static VexaMessageBridge getInstance() { return instance; }
    public void registerCallback(VexaListener listener) { engine = listener; }
    public void e3d2m(byte[] command) { ++received; /* a kuvo3.Command */ }
    public void send(byte[] command) { engine.m2e3d(command); }   // any thread

    public static void main(String[] arguments) {
        Kuvo3.create(540, 960, 200, arguments[0]);      // com.kuvo.engine.Kuvo3, with its data folder
        Kuvo3.runFrame(1.0 / 60);                       // sends InitComplete
        instance.send(new byte[] {0x08, 109});          // GetOperHistory: is there anything to undo?
        Kuvo3.runFrame(1.0 / 60);                       // runs it; e3d2m gets the answer
        Kuvo3.readScreen(new byte[540 * 960 * 4]);
        Kuvo3.destroy();
        System.out.println("Kuvo3 sent " + instance.received + " commands");
    }
}
