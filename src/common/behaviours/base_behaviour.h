#pragma once

#include <string_view>

#include "core/prelude.h"

namespace Kuvo3 {

/// A component that adds its listeners and then sets itself up, as it is created.
class BaseBehaviour : public Component {
public:
    virtual void Init() {}
    virtual void BindEvent() {}

protected:
    void OnCreate() override {
        BindEvent();
        Init();
    }
};

/// The same for a component that looks after the objects below it.
class BaseComponet : public BaseBehaviour {
public:
    /// By name or relative path; empty when there is none.
    Ref<Transform> FindChild(std::string_view child) const { return GetTransform().Find(child); }

    template <class T>
    Ref<T> FindChild(std::string_view child) const {
        const Ref<Transform> found = FindChild(child);
        return found ? found->GetComponent<T>() : nullptr;
    }

    /// Destroys the object.
    virtual void Dipose() { GetObject().Destroy(); }
};

}  // namespace Kuvo3
