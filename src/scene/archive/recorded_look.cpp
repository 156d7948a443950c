/*
 * Reads the effect and shadow flag from the object's `tranInfo`, which must be set, and passes
 * them to `MaterialCom` and the renderers.
 */
#include "scene/archive/recorded_look.h"

#include "actor/materials/material_com.h"
#include "platform/rendering/renderer.h"
#include "scene/archive/archive_base.h"

namespace Kuvo3 {

void ShowRecordedLook(ArchiveBase& object) {
    const pb::TranInfo& record = *object.tranInfo;
    const pb::TranInfo::VisualEffect effect = record.visualeffect();
    if (effect == pb::TranInfo::Wireframe || effect == pb::TranInfo::MaterialWireframe) {
        World::Com<MaterialCom>()->UseWireFrame(object.index, effect, /*isShow=*/true);
    } else if (effect != pb::TranInfo::Material) {
        World::Com<MaterialCom>()->UseVisualEffect(object.index, effect);
    }
    // A true flag changes nothing, so a renderer that already casts no shadows stays that way.
    if (record.iscastshadow()) return;
    // Inactive children are included, so parts shown later cast no shadows either.
    for (const Ref<Renderer>& renderer : object.GetComponentsInChildren<Renderer>(Inactive::Include)) {
        renderer->castShadows = false;
    }
}

}  // namespace Kuvo3
