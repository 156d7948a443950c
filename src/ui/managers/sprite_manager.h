#pragma once

#include <functional>
#include <string>

#include "common/models/base_manager.h"

namespace platform {
class SpriteAtlas;
}

namespace KuvoLab {

/// Hears the requests for sprite atlases that templates bind late. The editor's templates carry their atlases, so
/// such a request is left unanswered and its pictures stay empty.
class SpriteManager final : public BaseManager {
public:
    void Init() override;

private:
    void RequestAtlas(const std::string& tag, const std::function<void(Shared<SpriteAtlas>)>& callback);
};

}  // namespace KuvoLab
