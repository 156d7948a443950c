#pragma once

#include <vector>

#include "platform/base/engine_local.h"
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
    void OnDisable() override { std::erase(EngineLocal<List>().items, Ref<T>(static_cast<T*>(this))); }

private:
    struct List {
        std::vector<Ref<T>> items;
    };
};

}  // namespace platform
