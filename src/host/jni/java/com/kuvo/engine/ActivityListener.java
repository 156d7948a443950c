package com.kuvo.engine;

import com.kuvoart.create.vexa.VexaListener;

/** What the engine registers with the host's bridge. */
final class ActivityListener implements VexaListener {
    /** Queues one serialized Command, from any thread. Throws IllegalStateException for bytes that are none. */
    @Override
    public native void m2e3d(byte[] command);
}
