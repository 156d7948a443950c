/*
 * Holds the material setup of an actor as plain data: the named parts with their joints, the sets
 * of materials for such parts, and the kind of material. Each Describe passes its members by name
 * to the Fields it is given, so a new member needs a line there as well to be included.
 */
#pragma once

#include <string>
#include <vector>

#include "core/prelude.h"
#include "platform/graphics/material.h"
#include "platform/scene/fields.h"

namespace Kuvo3 {

// MaterialCom translates this into a MaterialType, which decides the editable parts and shaders.
enum class ActorMatType { None, BJD, Real, Toon };

struct KuvoActorPartsConfig {
    std::string partName;
    std::vector<std::string> jointsName;

    void Describe(Fields& fields) {
        fields("partName", partName);
        fields("jointsName", jointsName);
    }
};

struct KuvoMaterialPartConfig {
    std::string partName;
    std::vector<Shared<Material>> mats;

    void Describe(Fields& fields) {
        fields("partName", partName);
        fields("mats", mats);
    }
};

/// One set of materials for the parts of an actor.
class KuvoMaterialProfile final : public Resource {
public:
    std::string profileName;
    std::vector<KuvoMaterialPartConfig> partMatConfig;
    std::vector<Shared<Texture>> texs;

    void Describe(Fields& fields) {
        fields("profileName", profileName);
        fields("partMatConfig", partMatConfig);
        fields("texs", texs);
    }
};

/// What kind of materials an actor has. Its package holds this as "matConfig@kuvomat.asset".
class KuvoActorMaterialProfile final : public Resource {
public:
    std::string resourceName;
    std::vector<KuvoActorPartsConfig> partsConfig;
    std::vector<Shared<KuvoMaterialProfile>> materialProfiles;
    // With None, an object is treated as if it had no such profile: a prop gets the family Prop,
    // anything else UnSupport.
    ActorMatType matType = ActorMatType::None;

    void Describe(Fields& fields) {
        fields("resourceName", resourceName);
        fields("partsConfig", partsConfig);
        fields("materialProfiles", materialProfiles);
        fields("matType", matType);
    }
};

}  // namespace Kuvo3
