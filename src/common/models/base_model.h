#pragma once

#include "core/prelude.h"
#include "platform/base/type_name.h"

namespace KuvoLab {

/// A component of which there is one, on an object of its own that outlasts scene loads. Main thread only.
template <class T>
class MonoSingleTon : public Component {
public:
    /// Made on first use, and again once it has been destroyed. Objects that carry a `T` by then are destroyed.
    static T& Instance() {
        if (!instance) Create();
        return *instance;
    }

private:
    static void Create() {
        for (const Ref<T>& stray : SceneObject::FindAll<T>()) stray->GetObject().Destroy();
        const Ref<SceneObject> object = SceneObject::CreateInactive(TypeName<T>());
        object->KeepAcrossSceneLoads();
        instance = object->AddComponent<T>();
        object->SetActive(true);  // Only now, so that its hooks find the instance.
    }

    static inline Ref<T> instance;  // Turns false by itself when its engine ends.
};

/// State that several services and views share.
template <class T>
class BaseModel : public MonoSingleTon<T> {
public:
    virtual void Init() {}
    virtual void BindEvent() {}

protected:
    void OnCreate() override {
        BindEvent();
        Init();
    }
};

}  // namespace KuvoLab
