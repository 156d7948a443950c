#pragma once

#include <vector>

#include "platform/base/engine_local.h"
#include "platform/base/search.h"
#include "platform/scene/scene_object.h"

namespace platform {

/// A component whose running instances can be listed without a search through the scene.
template <class T>
class Listed : public Component {
public:
    /// In the order in which they began to run. Copy the list before calling anything that may switch one.
    static const std::vector<Ref<T>>& Running() { return EngineLocal<List>().items; }

protected:
    void OnEnable() override { EngineLocal<List>().items.emplace_back(static_cast<T*>(this)); }
    // A scene is taken down in the order in which it was made, while what was just made may stop again at once.
    void OnDisable() override {
        std::vector<Ref<T>>& items = EngineLocal<List>().items;
        const auto found = FindFromEitherEnd(items, Ref<T>(static_cast<T*>(this)));
        if (found != items.end()) items.erase(found);
    }

private:
    struct List {
        std::vector<Ref<T>> items;
    };
};

}  // namespace platform
