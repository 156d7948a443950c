/*
 * Subscribes to late atlas requests at `Init`; the handler ignores the tag and does not call the
 * callback.
 */
#include "ui/managers/sprite_manager.h"

#include "platform/canvas/sprite_atlas.h"

namespace KuvoLab {

void SpriteManager::Init() {
    BaseManager::Init();
    SpriteAtlas::atlasRequested().Add(this, &SpriteManager::RequestAtlas);
}

void SpriteManager::RequestAtlas(const std::string& /*tag*/,
                                 const std::function<void(Shared<SpriteAtlas>)>& /*callback*/) {}

}  // namespace KuvoLab
