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
    static const std::vector<Ref<T>>& Running() {
        List& list = EngineLocal<List>();
        if (list.gaps > 0) list.Close();
        return list.items;
    }

protected:
    void OnEnable() override {
        List& list = EngineLocal<List>();
        listedAt_ = list.items.size();
        list.items.emplace_back(static_cast<T*>(this));
    }

    // One that stops leaves a gap, so that taking a large scene down costs no search and no move of the rest; the gaps
    // are closed in one pass when the list is next read, or once they are half of it.
    void OnDisable() override {
        List& list = EngineLocal<List>();
        if (listedAt_ >= list.items.size() || list.items[listedAt_] != Ref<T>(static_cast<T*>(this))) return;
        list.items[listedAt_] = nullptr;
        if (++list.gaps * 2 > list.items.size()) list.Close();
    }

private:
    struct List {
        std::vector<Ref<T>> items;
        size_t gaps = 0;

        void Close() {
            std::erase(items, Ref<T>());
            for (size_t i = 0; i < items.size(); ++i) {
                if (T* const item = items[i].Get()) static_cast<Listed*>(item)->listedAt_ = i;
            }
            gaps = 0;
        }
    };

    size_t listedAt_ = 0;  // Its place in the list while it runs.
};

}  // namespace platform
