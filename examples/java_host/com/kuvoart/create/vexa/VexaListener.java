package com.kuvoart.create.vexa;

/** The engine's end of the bridge: the host sends through it. */
public interface VexaListener {
    void m2e3d(byte[] command);
}
