#include "actor/rig/ai/ai_bones.h"

#include "platform/rendering/renderer.h"
#include "platform/scene/fields.h"

namespace KuvoLab {

void AIBones::Describe(Fields& fields) {
    fields("meshRoot", meshRoot);
    fields("bonesRoot", bonesRoot);
    fields("faceRoot", faceRoot);
    fields("faceMask", faceMask);
    fields("boneTrans", boneTrans);
    fields("faceMesh", faceMesh);
    fields("bodyMesh", bodyMesh);
}

void AIFaceProfile::Describe(Fields& fields) { fields("aiFaceList", aiFaceList); }

}  // namespace KuvoLab
