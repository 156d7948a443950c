#pragma once

#include <vector>

#include "platform/base/engine_local.h"
#include "platform/scene/scene_object.h"

namespace platform {

/// A component whose running instances are kept in a list, so that a camera need not search the scene for them.
template <class Self>
class ListedComponent : public Component {
public:
    /// In the order in which they began to run.
    static const std::vector<Ref<Self>>& Running() { return EngineLocal<List>().items; }

protected:
    void OnEnable() override { EngineLocal<List>().items.push_back(static_cast<Self&>(*this)); }
    void OnDisable() override { std::erase(EngineLocal<List>().items, Ref<Self>(static_cast<Self&>(*this))); }

private:
    struct List {
        std::vector<Ref<Self>> items;
    };
};

}  // namespace platform
