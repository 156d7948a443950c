package com.kuvoart.create.vexa;

public interface VexaListener {
    void m2e3d(byte[] command);
}
