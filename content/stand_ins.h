#pragma once

#include "content/prelude.h"
#include "platform/assets/package_writer.h"

namespace content {

/// The stored form of anything that `Fields` can keep.
template <class T>
FieldValue Stored(T value) {
    return Fields::Save(value);
}

/// Adds a component of one of the engine's classes, which the generator does not link, by its name and fields.
inline void AddEngineComponent(SceneObject& object, std::string type, FieldValue::Record fields = {}) {
    const Ref<StandInComponent> component = object.AddComponent<StandInComponent>();
    component->type = std::move(type);
    component->fields.value = std::move(fields);
}

/// The same for a record.
inline Shared<Resource> EngineRecord(std::string type, FieldValue::Record fields) {
    return MakeShared<StandInRecord>(std::move(type), FieldValue{std::move(fields)});
}

}  // namespace content
