// The native side of the classes in java/. It stands on the C interface like any other host.

#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include <jni.h>

#include "kuvo3/kuvo3.h"
#include "platform/base/error.h"
#include "platform/base/scoped.h"

namespace {

using platform::Error;
using platform::Guarded;
using platform::ScopeExit;

// Names are kept dotted, as Java writes them; Slashed converts them wherever JNI wants slashes.
constexpr char kBridgeClass[] = "com.kuvo.tools.bridge.VexaMessageBridge";
constexpr char kListenerInterface[] = "com.kuvoart.create.vexa.VexaListener";
constexpr char kListenerClass[] = "com.kuvo.engine.ActivityListener";

// Host threads may still be delivering commands when the engine is destroyed.
std::shared_mutex engineLock;
// Changed only under the exclusive lock. Calls through WhileAlive use it under the shared lock;
// runFrame, frameInterval, readScreen, resize and setPaused take no lock, so they must not overlap
// destroy.
kuvo3_engine* engine = nullptr;

// Kept because a JNIEnv belongs to one thread, while the JavaVM can give any attached thread its
// own.
JavaVM* machine = nullptr;
jclass bridgeClass = nullptr;

std::string Slashed(std::string name) {
    std::ranges::replace(name, '.', '/');
    return name;
}

// "com.kuvo.engine.ActivityListener" becomes "Lcom/kuvo/engine/ActivityListener;", the form that
// JNI uses for an object type in signatures.
std::string Signature(const char* className) { return "L" + Slashed(className) + ";"; }

// A null string, or one whose characters cannot be fetched, gives empty text. The result is copied
// before the characters are released.
std::string TextOf(JNIEnv* java, jstring text) {
    const char* const characters = text ? java->GetStringUTFChars(text, nullptr) : nullptr;
    if (!characters) return {};
    const ScopeExit release([=] { java->ReleaseStringUTFChars(text, characters); });
    return characters;
}

std::string BytesOf(JNIEnv* java, jbyteArray array) {
    // JNI does not check for null itself, so this must come before GetArrayLength.
    if (!array) throw Error("The array is null");
    std::string bytes(java->GetArrayLength(array), '\0');
    java->GetByteArrayRegion(array, 0, static_cast<jsize>(bytes.size()), reinterpret_cast<jbyte*>(bytes.data()));
    return bytes;
}

/// Turns a pending Java exception into one of ours.
void Check(JNIEnv* java) {
    const jthrowable thrown = java->ExceptionOccurred();
    if (!thrown) return;
    // Must come before the lookups below: JNI forbids most calls while an exception is pending.
    java->ExceptionClear();
    const jmethodID toString = java->GetMethodID(java->GetObjectClass(thrown), "toString", "()Ljava/lang/String;");
    const auto text = static_cast<jstring>(java->CallObjectMethod(thrown, toString));
    // toString may throw too; that second exception is dropped, so that none is left pending when
    // ours is thrown.
    java->ExceptionClear();
    throw Error("The host failed: {}", TextOf(java, text));
}

// Looks for an exception before testing for null, so that a failed lookup reports Java's own
// reason rather than just "is null".
template <class Result>
Result Checked(JNIEnv* java, Result result, std::string_view what) {
    Check(java);
    if (!result) throw Error("The host's {} is null", what);
    return result;
}

// Looks the class up on first use and keeps it. A failed lookup throws and stores nothing, so the
// next call tries again.
jclass BridgeClass(JNIEnv* java) {
    if (!bridgeClass) {
        const jclass found = Checked(java, java->FindClass(Slashed(kBridgeClass).c_str()), kBridgeClass);
        // A local reference would die with the frame that SendToHost pops, or on return to Java;
        // the global one outlives both.
        bridgeClass = static_cast<jclass>(java->NewGlobalRef(found));
    }
    return bridgeClass;
}

void CallBridge(JNIEnv* java, jobject bridge, const char* name, const std::string& parameter, jobject argument) {
    // The parameter is a JNI type: "[B" gives the signature "([B)V", a method that takes a byte
    // array and returns nothing.
    const jmethodID method = java->GetMethodID(BridgeClass(java), name, ("(" + parameter + ")V").c_str());
    java->CallVoidMethod(bridge, Checked(java, method, name), argument);
    Check(java);
}

void RegisterListener(JNIEnv* java) {
    const jclass type = BridgeClass(java);
    const jfieldID field = java->GetStaticFieldID(type, "instance", Signature(kBridgeClass).c_str());
    const jobject bridge =
        Checked(java, java->GetStaticObjectField(type, Checked(java, field, "instance")), "instance");
    const jclass listenerClass = Checked(java, java->FindClass(Slashed(kListenerClass).c_str()), kListenerClass);
    // AllocObject makes the listener without running a constructor, so its fields hold Java's
    // defaults.
    const jobject listener = Checked(java, java->AllocObject(listenerClass), "listener");
    CallBridge(java, bridge, "registerCallback", Signature(kListenerInterface), listener);
}

// Works only on a thread attached to the Java machine; on others GetEnv fails and the command is
// not delivered.
void SendToHost(const uint8_t* bytes, jsize size) {
    JNIEnv* java = nullptr;
    if (machine->GetEnv(reinterpret_cast<void**>(&java), JNI_VERSION_1_6) != JNI_OK)
        throw Error("This is no Java thread");
    // One frame may send any number of commands, so each lets go of its references.
    if (java->PushLocalFrame(8) != JNI_OK) Check(java);
    // Runs on every way out, including a throw from the checks below, and frees all local
    // references made since the push.
    const ScopeExit popFrame([java] { java->PopLocalFrame(nullptr); });

    const jbyteArray array = Checked(java, java->NewByteArray(size), "array");
    java->SetByteArrayRegion(array, 0, size, reinterpret_cast<const jbyte*>(bytes));
    const jclass type = BridgeClass(java);
    const jmethodID getInstance =
        java->GetStaticMethodID(type, "getInstance", ("()" + Signature(kBridgeClass)).c_str());
    const jobject bridge = java->CallStaticObjectMethod(type, Checked(java, getInstance, "getInstance"));
    CallBridge(java, Checked(java, bridge, "getInstance()"), "e3d2m", "[B", array);
}

/// Runs calls of the C interface, and throws their failure in Java.
template <class Calls>
void ForJava(JNIEnv* java, Calls calls) {
    // A C++ exception must not unwind into Java, so failures stop here. ThrowNew only marks the
    // Java exception as pending; it is raised once the native method returns.
    try {
        if (!calls()) throw Error("{}", kuvo3_last_error());
    } catch (const std::exception& failure) {
        java->ThrowNew(java->FindClass("java/lang/IllegalStateException"), failure.what());
    }
}

/// For the functions that may be called from any thread.
template <class Calls>
void WhileAlive(JNIEnv* java, Calls calls) {
    // Callers share the lock and do not block one another, but destroy waits for them. The lock is
    // taken inside ForJava's call, so it is already released when a failure is turned into a Java
    // exception.
    ForJava(java, [&] {
        const std::shared_lock guard(engineLock);
        return calls();
    });
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_kuvo_engine_Kuvo3_createEngine(JNIEnv* java, jclass, jint width, jint height,
                                                               jfloat dpi, jbyteArray dataFolder, jboolean editor) {
    ForJava(java, [&] {
        // Set before the engine is created, since SendToHost needs it for the very first command.
        java->GetJavaVM(&machine);
        // The settings hold only a pointer to this text, so it must live until kuvo3_create
        // returns.
        const std::string folder = BytesOf(java, dataFolder);
        const auto onCommand = [](void*, const uint8_t* bytes, size_t size) {
            Guarded([=] { SendToHost(bytes, static_cast<jsize>(size)); });
        };
        const kuvo3_settings settings{.width = width,
                                      .height = height,
                                      .dpi = dpi,
                                      .data_folder = folder.c_str(),
                                      .on_command = onCommand,
                                      .editor = editor == JNI_TRUE};
        kuvo3_engine* const created = kuvo3_create(&settings);
        if (!created) return false;
        {
            // Held just for the assignment. Were it still held during RegisterListener, a host
            // that answered with m2e3d on this thread would wait for itself.
            const std::scoped_lock guard(engineLock);
            engine = created;
        }
        // Without a host's bridge the engine still runs, for the editor and other senders inside it.
        Guarded([java] { RegisterListener(java); });
        return true;
    });
}

JNIEXPORT void JNICALL Java_com_kuvo_engine_Kuvo3_destroy(JNIEnv* java, jclass) {
    ForJava(java, [] {
        // Waits until the calls inside WhileAlive have finished. If destruction fails, the pointer
        // is kept.
        const std::scoped_lock guard(engineLock);
        if (!kuvo3_destroy(engine)) return false;
        engine = nullptr;
        return true;
    });
}

JNIEXPORT void JNICALL Java_com_kuvo_engine_ActivityListener_m2e3d(JNIEnv* java, jobject, jbyteArray command) {
    WhileAlive(java, [=] {
        const std::string bytes = BytesOf(java, command);
        return kuvo3_send(engine, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    });
}

JNIEXPORT void JNICALL Java_com_kuvo_engine_Kuvo3_touch(JNIEnv* java, jclass, jint id, jint phase, jfloat x, jfloat y) {
    WhileAlive(java, [=] {
        // Checked before the cast, since Java may pass any int; both end phases are accepted.
        if (phase < KUVO3_TOUCH_BEGAN || phase > KUVO3_TOUCH_CANCELLED) throw Error("{} is no touch phase", phase);
        return kuvo3_touch(engine, id, static_cast<kuvo3_touch_phase>(phase), x, y);
    });
}

JNIEXPORT void JNICALL Java_com_kuvo_engine_Kuvo3_key(JNIEnv* java, jclass, jstring name, jboolean down) {
    WhileAlive(java, [=] { return kuvo3_key(engine, TextOf(java, name).c_str(), down); });
}

JNIEXPORT void JNICALL Java_com_kuvo_engine_Kuvo3_runFrame(JNIEnv* java, jclass, jdouble seconds) {
    ForJava(java, [=] { return kuvo3_run_frame(engine, seconds); });
}

JNIEXPORT jdouble JNICALL Java_com_kuvo_engine_Kuvo3_frameInterval(JNIEnv* java, jclass) {
    double seconds = 0;
    // An interval of zero or less counts as failure: Java then gets the exception, not the
    // returned number.
    ForJava(java, [&] { return (seconds = kuvo3_frame_interval(engine)) > 0; });
    return seconds;
}

JNIEXPORT void JNICALL Java_com_kuvo_engine_Kuvo3_readScreen(JNIEnv* java, jclass, jbyteArray rgba) {
    ForJava(java, [=] {
        if (!rgba) throw Error("The array is null");
        // The Java array's length sets the buffer size passed to the engine. The array is written
        // only after a successful read, so a failure leaves it unchanged.
        std::vector<uint8_t> pixels(java->GetArrayLength(rgba));
        if (!kuvo3_read_screen(engine, pixels.data(), pixels.size())) return false;
        java->SetByteArrayRegion(rgba, 0, static_cast<jsize>(pixels.size()), reinterpret_cast<jbyte*>(pixels.data()));
        return true;
    });
}

JNIEXPORT void JNICALL Java_com_kuvo_engine_Kuvo3_resize(JNIEnv* java, jclass, jint width, jint height) {
    ForJava(java, [=] { return kuvo3_resize(engine, width, height); });
}

JNIEXPORT void JNICALL Java_com_kuvo_engine_Kuvo3_setPaused(JNIEnv* java, jclass, jboolean paused) {
    ForJava(java, [=] { return kuvo3_set_paused(engine, paused); });
}

}  // extern "C"
