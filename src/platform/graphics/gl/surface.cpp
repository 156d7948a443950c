#include "platform/graphics/gl/surface.h"

#include <mutex>

#include <malloc.h>

#include "platform/base/scoped.h"
#include "platform/graphics/gl/context.h"
#include "platform/graphics/gl/textures.h"

namespace platform::gl {
namespace {

constexpr int kMaxIdleFrames = 120;
constexpr int kMaxFramesIdleOnGrowth = 1;
constexpr size_t kMaxIdleBytes = size_t{512} << 20;

struct Pool {
    std::mutex lock;
    std::vector<std::unique_ptr<Surface>> idle;  // The one that has lain longest comes first.
};

/// Never destroyed, since a target in a static variable may die after it would have been.
Pool& ThePool() {
    static auto* pool = new Pool;
    return *pool;
}

bool HasColor(const TargetDescription& description) { return description.format != PixelFormat::Depth; }
bool HasDepth(const TargetDescription& description) { return description.depth || !HasColor(description); }

GLbitfield BuffersOf(const TargetDescription& description) {
    return (HasColor(description) ? GL_COLOR_BUFFER_BIT : 0) | (HasDepth(description) ? GL_DEPTH_BUFFER_BIT : 0);
}

int SupportedSamples(const TargetDescription& description) {
    if (description.samples <= 1) return 1;
    GLint most = 1;
    glGetInternalformativ(GL_RENDERBUFFER, InternalFormat(description.format), GL_SAMPLES, 1, &most);
    return std::min(description.samples, most);
}

/// A framebuffer with its attachments, which are textures or, when it is multisampled, renderbuffers.
struct Framebuffer {
    Framebuffer(const TargetDescription& description, int samples) {
        glBindFramebuffer(GL_FRAMEBUFFER, id);
        if (HasColor(description)) color = Attach(GL_COLOR_ATTACHMENT0, description.format, description.size, samples);
        if (HasDepth(description)) depth = Attach(GL_DEPTH_ATTACHMENT, PixelFormat::Depth, description.size, samples);
        CheckAllocation("a render target", description.size);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            throw Error("The graphics device cannot draw into a target of {} by {} pixels in that format",
                        description.size.x, description.size.y);
        }
    }

    static Handle Attach(GLenum attachment, PixelFormat format, Vec2Int size, int samples) {
        Handle storage(samples > 1 ? ObjectKind::Renderbuffer : ObjectKind::Texture);
        if (samples > 1) {
            glBindRenderbuffer(GL_RENDERBUFFER, storage);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, InternalFormat(format), size.x, size.y);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, storage);
        } else {
            glBindTexture(GL_TEXTURE_2D, storage);
            glTexStorage2D(GL_TEXTURE_2D, 1, InternalFormat(format), size.x, size.y);
            glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, storage, 0);
        }
        return storage;
    }

    Handle id{ObjectKind::Framebuffer};
    Handle color, depth;
};

void Transfer(GLuint from, GLuint to, Vec2Int size, GLbitfield buffers) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glScissor(0, 0, size.x, size.y);
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, buffers, GL_NEAREST);
}

}  // namespace

struct Surface::Objects {
    Framebuffer textures;
    std::optional<Framebuffer> samples;

    GLuint Drawn() const { return samples ? samples->id : textures.id; }
};

Surface::Surface(const TargetDescription& description) : description_(description) {
    // A target's storage may be made by a draw call whose inputs are bound already, so the texture that is bound to
    // make it must not stay in the place of theirs.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    const ScopeExit rebind([bound] { glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound)); });
    BeginAllocation();
    objects_ = std::make_unique<Objects>(Objects{Framebuffer(description, 1)});
    if (const int samples = SupportedSamples(description); samples > 1) objects_->samples.emplace(description, samples);
}

Surface::~Surface() = default;

std::unique_ptr<Surface> Surface::Take(const TargetDescription& description) {
    UseContext();
    Pool& pool = ThePool();
    const std::scoped_lock guard(pool.lock);
    std::unique_ptr<Surface> surface;
    const auto match = std::find_if(pool.idle.rbegin(), pool.idle.rend(),
                                    [&](const auto& idle) { return idle->description_ == description; });
    if (match != pool.idle.rend()) {
        surface = std::move(*match);
        pool.idle.erase(std::next(match).base());
    } else {
        // Before the device grows, what no frame has asked for lately goes: a camera's old canvas after a change of
        // size, say, or the free view's once the page's camera has taken the screen. What each frame takes again has
        // been idle for a frame at most, and stays.
        // The device keeps its pictures in ordinary process memory, and a freed picture of many megabytes would
        // otherwise stay with the process, scattered among smaller blocks, for the next one to be cut from: round
        // after round of opening and capturing, the process would grow. Handing it back costs little beside making
        // a new target, which is rare.
        if (std::erase_if(pool.idle, [](const auto& idle) { return idle->idleFrames_ > kMaxFramesIdleOnGrowth; }) > 0)
            malloc_trim(0);
        try {
            surface.reset(new Surface(description));
        } catch (const Error&) {
            pool.idle.clear();  // What lies idle may be all that is in the way.
            surface.reset(new Surface(description));
        }
    }
    surface->stale_ = BuffersOf(description);
    surface->idleFrames_ = 0;
    return surface;
}

void Surface::GiveBack(std::unique_ptr<Surface> surface) {
    Pool& pool = ThePool();
    const std::scoped_lock guard(pool.lock);
    pool.idle.push_back(std::move(surface));
    size_t bytes = 0;
    const auto excess = std::find_if(pool.idle.rbegin(), pool.idle.rend(),
                                     [&](const auto& idle) { return (bytes += idle->Bytes()) > kMaxIdleBytes; });
    pool.idle.erase(pool.idle.begin(), excess.base());
}

void Surface::AgePool() {
    const std::scoped_lock guard(ThePool().lock);
    for (const auto& idle : ThePool().idle) ++idle->idleFrames_;
    std::erase_if(ThePool().idle, [](const auto& idle) { return idle->idleFrames_ > kMaxIdleFrames; });
}

size_t Surface::IdleBytes() {
    const std::scoped_lock guard(ThePool().lock);
    size_t bytes = 0;
    for (const auto& idle : ThePool().idle) bytes += idle->Bytes();
    return bytes;
}

size_t Surface::Bytes() const {
    const PixelFormat format = description_.format;
    const size_t color = format == PixelFormat::Float ? 16 : format == PixelFormat::Half ? 8 : 4;
    const size_t pixel = (HasColor(description_) ? color : 0) + (HasDepth(description_) ? 4 : 0);
    return pixel * description_.size.x * description_.size.y * (objects_->samples ? 1 + description_.samples : 1);
}

void Surface::WillOverwrite(bool color, bool depth) {
    stale_ &= ~((color ? GL_COLOR_BUFFER_BIT : 0) | (depth ? GL_DEPTH_BUFFER_BIT : 0));
}

void Surface::Blank(unsigned buffers) {
    if (buffers == 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, objects_->Drawn());
    glScissor(0, 0, description_.size.x, description_.size.y);
    glColorMask(true, true, true, true);
    glDepthMask(true);
    glClearColor(0, 0, 0, 0);
    glClear(buffers);
    stale_ &= ~buffers;
    if (objects_->samples) unresolved_ |= buffers;
}

void Surface::BindForDrawing() {
    Blank(stale_);
    glBindFramebuffer(GL_FRAMEBUFFER, objects_->Drawn());
    if (objects_->samples) unresolved_ = BuffersOf(description_);
}

void Surface::Refresh(unsigned buffers) {
    Blank(stale_ & buffers);
    if ((unresolved_ & buffers) == 0) return;
    Transfer(objects_->Drawn(), objects_->textures.id, description_.size, buffers);
    unresolved_ &= ~buffers;
}

unsigned Surface::ColorTexture() {
    Refresh(GL_COLOR_BUFFER_BIT);
    return objects_->textures.color;
}

unsigned Surface::DepthTexture() {
    Refresh(GL_DEPTH_BUFFER_BIT);
    return objects_->textures.depth;
}

void Surface::CopyColorFrom(Surface& source) {
    source.Blank(source.stale_ & GL_COLOR_BUFFER_BIT);
    // Samples that are not resolved yet are resolved straight into this surface.
    const bool resolved = (source.unresolved_ & GL_COLOR_BUFFER_BIT) == 0;
    Transfer(resolved ? GLuint{source.objects_->textures.id} : source.objects_->Drawn(), objects_->textures.id,
             description_.size, GL_COLOR_BUFFER_BIT);
    stale_ &= ~GL_COLOR_BUFFER_BIT;
}

void Surface::Read(void* pixels) {
    UseContext();
    Refresh(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, objects_->textures.id);
    glReadPixels(0, 0, description_.size.x, description_.size.y, GL_RGBA,
                 description_.format == PixelFormat::Float ? GL_FLOAT : GL_UNSIGNED_BYTE, pixels);
}

}  // namespace platform::gl
