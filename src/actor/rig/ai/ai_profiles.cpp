/*
 * Registers the lists of both profiles with the Fields visitor, each under the name of its own
 * member.
 */
#include "actor/rig/ai/ai_profiles.h"

#include "platform/graphics/material.h"
#include "platform/scene/fields.h"

namespace KuvoLab {

void AIFaceProfile::Describe(Fields& fields) { fields("aiFaceList", aiFaceList); }

void ColorProfile::Describe(Fields& fields) {
    fields("aiColors", aiColors);
    fields("aiColorMats", aiColorMats);
}

}  // namespace KuvoLab
