#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include <epoxy/gl.h>

#include "platform/math/vec.h"

namespace platform::gl {

struct Capabilities {
    int maxTextureSize = 0, maxCubeSize = 0;
    bool filtersFloats = false;
};

/// Makes the process's one context current, creating it the first time. It has no window and outlives every runtime,
/// each of which holds it on its own main thread. Throws when the machine cannot provide one.
const Capabilities& UseContext();

/// Whether the running engine has used the context.
bool IsContextInUse();

/// Brackets calls that allocate: `CheckAllocation` throws when one has failed since `BeginAllocation`.
void BeginAllocation();
void CheckAllocation(std::string_view what, Vec2Int size);

enum class ObjectKind : uint8_t { Buffer, Framebuffer, Program, Renderbuffer, Sampler, Texture, VertexArray };

/// Owns one GL object. It may die on any thread and at any time: the object is deleted by `DeleteDeadObjects`.
class Handle {
public:
    Handle() = default;
    explicit Handle(ObjectKind kind);
    Handle(Handle&& other) noexcept : id_(std::exchange(other.id_, 0)), kind_(other.kind_) {}
    Handle& operator=(Handle other) noexcept {
        std::swap(id_, other.id_);
        std::swap(kind_, other.kind_);
        return *this;
    }
    ~Handle();

    operator GLuint() const { return id_; }

private:
    GLuint id_ = 0;
    ObjectKind kind_{};
};

void DeleteDeadObjects();

}  // namespace platform::gl
