#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/base/engine_local.h"
#include "platform/base/event.h"
#include "platform/canvas/picture.h"

namespace platform {

/// Sprites that share one texture, found by name. Main thread only.
class SpriteAtlas final : public Resource {
public:
    void Add(std::string name, Shared<Sprite> sprite) { sprites_[std::move(name)] = std::move(sprite); }
    /// None when the atlas has no sprite of that exact name.
    Shared<Sprite> GetSprite(std::string_view name) const {
        const auto found = sprites_.find(name);
        return found == sprites_.end() ? nullptr : found->second;
    }
    int SpriteCount() const { return static_cast<int>(sprites_.size()); }

    using Bind = std::function<void(Shared<SpriteAtlas>)>;
    /// Raised for an atlas that a template names by its tag but does not carry; whoever has it answers through the
    /// callback, and the template's pictures stay empty until then.
    static Event<const std::string&, const Bind&>& atlasRequested() {
        return EngineLocal<Event<const std::string&, const Bind&>>();
    }

private:
    std::map<std::string, Shared<Sprite>, std::less<>> sprites_;
};

}  // namespace platform
