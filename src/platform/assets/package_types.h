#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/base/bytes.h"
#include "platform/base/type_name.h"
#include "platform/scene/fields.h"
#include "platform/scene/scene_object.h"

namespace platform {

/// A resource as a package keeps it: fields, a file, or both.
struct StoredResource {
    FieldValue fields = {};
    std::string extension = {};  ///< Of the file, such as ".png"; empty when there is none.
    Bytes file = {};
};

struct ResourceCodec {
    std::function<StoredResource(Resource&)> save;
    /// Throws when what is stored does not fit.
    std::function<Shared<Resource>(StoredResource)> load;
};

/// The classes that packages may name, each by its name without namespaces. The platform's own are known from the
/// start, and the application adds its own before it opens a package. Main thread only.
class PackageTypes {
public:
    static PackageTypes& Get();
    PackageTypes();

    template <std::derived_from<Component>... T>
    void AddComponents() {
        (components_.insert_or_assign(TypeName<T>(), &Component::TypeOf<T>()), ...);
    }

    /// Resources that list their content in a `Describe(Fields&)`.
    template <std::derived_from<Resource>... T>
    void AddRecords() {
        (AddResource<T>(SaveRecord<T>, LoadRecord<T>), ...);
    }

    /// A resource with a form of its own.
    template <std::derived_from<Resource> T>
    void AddResource(StoredResource (*save)(T&), Shared<T> (*load)(StoredResource)) {
        resources_[TypeName<T>()] = {[save](Resource& resource) { return save(dynamic_cast<T&>(resource)); }, load};
    }

    /// Null for an unknown name.
    const ComponentType* FindComponent(const std::string& name) const;

    /// Whether a package's component of a class that is not listed here loads as a `StandInComponent` holding its name
    /// and fields, as a generator writes it. The content tools read the packages they made without linking the classes
    /// that the objects use; elsewhere such a component is dropped with a warning, since nothing would run it.
    bool keepsStandIns = false;
    const ResourceCodec* FindResource(const std::string& name) const;

private:
    template <class T>
    static StoredResource SaveRecord(T& record) {
        return {Fields::Save(record)};
    }

    template <class T>
    static Shared<T> LoadRecord(StoredResource stored) {
        const Shared<T> record = MakeShared<T>();
        Fields::Load(stored.fields, *record);
        record->MarkChanged();
        return record;
    }

    /// The table in "platform_types.cpp".
    void AddPlatformTypes();

    std::map<std::string, const ComponentType*> components_;
    std::map<std::string, ResourceCodec> resources_;
};

}  // namespace platform
