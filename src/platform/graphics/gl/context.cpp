/*
 * Opens one windowless OpenGL ES 3.1 context and keeps account of the GL objects made in it.
 * `UseContext` creates the context at first need and makes it current again for each later
 * runtime; between runtimes `contextInUse` is null. A `Handle` makes its object at once, but its
 * destructor just queues the id in the graveyard, which `DeleteDeadObjects` empties on the thread
 * that holds the context. Queued objects therefore still count as live.
 */
#include "platform/graphics/gl/context.h"

#include <array>
#include <atomic>
#include <mutex>

#include <dlfcn.h>
#include <epoxy/egl.h>

#include "platform/base/engine_local.h"
#include "platform/base/error.h"
#include "platform/graphics/gl/device.h"

namespace platform::gl {
namespace {

struct Context {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    Capabilities capabilities;
};

[[noreturn]] void ThrowNoContext(std::string_view reason) {
    throw Error(
        "Nothing can be drawn without OpenGL ES 3.1: {}. Install the packages libegl-mesa0, libgl1-mesa-dri "
        "and libgles2.",
        reason);
}

EGLDisplay OpenDisplay() {
    // The loader ends the process when it misses a library, so both are looked for first.
    for (const char* library : {"libEGL.so.1", "libGLESv2.so.2"}) {
        if (!dlopen(library, RTLD_LAZY)) ThrowNoContext(fmt::format("{} is missing", library));
    }
    // The surfaceless platform needs no window system. Without that extension the default display
    // has to do.
    const EGLDisplay display =
        epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")
            ? eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
            : eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) ThrowNoContext("no driver was found");
    return display;
}

void MakeCurrent(const Context& context) {
    if (!eglMakeCurrent(context.display, EGL_NO_SURFACE, EGL_NO_SURFACE, context.context)) {
        ThrowNoContext("the driver cannot draw without a window");
    }
}

Capabilities ReadCapabilities() {
    Capabilities capabilities{.filtersFloats = epoxy_has_gl_extension("GL_OES_texture_float_linear")};
    GLint renderbufferSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbufferSize);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &capabilities.maxTextureSize);
    glGetIntegerv(GL_MAX_CUBE_MAP_TEXTURE_SIZE, &capabilities.maxCubeSize);
    // The smaller limit holds for textures and renderbuffers alike: 16384 for textures and 8192
    // for renderbuffers give 8192.
    capabilities.maxTextureSize = std::min(capabilities.maxTextureSize, renderbufferSize);
    return capabilities;
}

Context CreateContext() {
    constexpr EGLint kConfig[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_NONE};
    constexpr EGLint kVersion[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 1, EGL_NONE};
    Context made{OpenDisplay()};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    // `eglChooseConfig` can succeed without a match, hence the test of the count. Whichever step
    // fails, the context stays `EGL_NO_CONTEXT` and the check below reports it.
    if (eglBindAPI(EGL_OPENGL_ES_API) && eglChooseConfig(made.display, kConfig, &config, 1, &configCount) &&
        configCount > 0) {
        made.context = eglCreateContext(made.display, config, EGL_NO_CONTEXT, kVersion);
    }
    if (made.context == EGL_NO_CONTEXT) ThrowNoContext("the driver is too old");
    // GL answers queries and takes state for the current context alone, so this precedes the rest.
    MakeCurrent(made);
    made.capabilities = ReadCapabilities();
    // Set once for the life of the context. GL writes no depth while the depth test is disabled,
    // so a pass that wants no test gets `GL_ALWAYS` instead. The scissor test is what confines
    // `glClear` to a viewport.
    glDisable(GL_DITHER);
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    return made;
}

const Context* contextInUse = nullptr;

struct Graveyard {
    std::mutex lock;
    std::vector<std::pair<ObjectKind, GLuint>> objects;
};

/// Never destroyed, since a resource in a static variable may die after it would have been.
Graveyard& TheGraveyard() {
    static auto* graveyard = new Graveyard;
    return *graveyard;
}

std::atomic<int64_t> liveObjects = 0;
/// The same, by `ObjectKind`.
std::array<std::atomic<int64_t>, 7> liveByKind{};

// Needs a current context. An id of 0 means that nothing was made: it is not counted, and
// `~Handle` does not queue it, so the counts stay balanced. A new kind needs a case here and in
// `Delete`, and a larger `liveByKind`, which is indexed by the kind's value.
GLuint Create(ObjectKind kind) {
    GLuint id = 0;
    switch (kind) {
        case ObjectKind::Buffer: glGenBuffers(1, &id); break;
        case ObjectKind::Framebuffer: glGenFramebuffers(1, &id); break;
        case ObjectKind::Program: id = glCreateProgram(); break;
        case ObjectKind::Renderbuffer: glGenRenderbuffers(1, &id); break;
        case ObjectKind::Sampler: glGenSamplers(1, &id); break;
        case ObjectKind::Texture: glGenTextures(1, &id); break;
        case ObjectKind::VertexArray: glGenVertexArrays(1, &id); break;
    }
    if (id != 0) {
        ++liveObjects;
        ++liveByKind[static_cast<size_t>(kind)];
    }
    return id;
}

void Delete(ObjectKind kind, GLuint id) {
    --liveObjects;
    --liveByKind[static_cast<size_t>(kind)];
    switch (kind) {
        case ObjectKind::Buffer: return glDeleteBuffers(1, &id);
        case ObjectKind::Framebuffer: return glDeleteFramebuffers(1, &id);
        case ObjectKind::Program: return glDeleteProgram(id);
        case ObjectKind::Renderbuffer: return glDeleteRenderbuffers(1, &id);
        case ObjectKind::Sampler: return glDeleteSamplers(1, &id);
        case ObjectKind::Texture: return glDeleteTextures(1, &id);
        case ObjectKind::VertexArray: return glDeleteVertexArrays(1, &id);
    }
}

}  // namespace

const Capabilities& UseContext() {
    if (!contextInUse) [[unlikely]] {
        // If creation throws, the static stays uninitialised and the next call tries again. A
        // later runtime finds it made and needs just the `MakeCurrent` below, perhaps on another
        // thread.
        static const Context context = CreateContext();
        MakeCurrent(context);
        contextInUse = &context;
        // The order matters: deleting and finishing need the context, which is then released so
        // that another thread can take it. Clearing the pointer last makes the next `UseContext`
        // bind it and register this again.
        AtRuntimeEnd([] {
            DeleteDeadObjects();
            glFinish();
            eglMakeCurrent(context.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            contextInUse = nullptr;
        });
    }
    return contextInUse->capabilities;
}

bool IsContextInUse() { return contextInUse != nullptr; }

void BeginAllocation() {
    // Frees what is dead first, so that its memory can serve the new allocation. The error read
    // next is dropped, lest an older failure be blamed on it.
    DeleteDeadObjects();
    glGetError();
}

void CheckAllocation(std::string_view what, Vec2Int size) {
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        throw Error("The graphics device cannot provide {} of {} by {} pixels: {}", what, size.x, size.y,
                    error == GL_OUT_OF_MEMORY ? "it is out of memory" : "it does not support the format");
    }
}

Handle::Handle(ObjectKind kind) : id_(Create(kind)), kind_(kind) {}

// The thread may not hold the context, so no GL call is made here. A default or moved-from handle
// has id 0 and leaves nothing behind.
Handle::~Handle() {
    if (id_ == 0) return;
    const std::scoped_lock guard(TheGraveyard().lock);
    TheGraveyard().objects.emplace_back(kind_, id_);
}

int64_t LiveObjectCount() { return liveObjects; }

Gpu::LiveObjects LiveObjectCounts() {
    const auto of = [](ObjectKind kind) { return liveByKind[static_cast<size_t>(kind)].load(); };
    // Each counter is loaded by itself, so the numbers are no single snapshot if objects come and
    // go meanwhile.
    return {.textures = of(ObjectKind::Texture),
            .buffers = of(ObjectKind::Buffer),
            .programs = of(ObjectKind::Program),
            .framebuffers = of(ObjectKind::Framebuffer),
            .others = of(ObjectKind::Renderbuffer) + of(ObjectKind::Sampler) + of(ObjectKind::VertexArray)};
}

void DeleteDeadObjects() {
    // Held through all the deletions, so a handle that dies on another thread waits until the list
    // is cleared and its id is not lost.
    const std::scoped_lock guard(TheGraveyard().lock);
    for (const auto& [kind, id] : TheGraveyard().objects) Delete(kind, id);
    TheGraveyard().objects.clear();
}

}  // namespace platform::gl
