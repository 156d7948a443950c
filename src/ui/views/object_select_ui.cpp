#include "ui/views/object_select_ui.h"

#include "common/vocabulary/enum_names.h"
#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "core/world/go_entity.h"
#include "core/world/world.h"
#include "messages/Common.pb.h"
#include "platform/canvas/rect_transform.h"
#include "scene/archive/archive_base.h"
#include "viewport/bones/opt_model_ik_com.h"
#include "viewport/input/input_com.h"

namespace KuvoLab {

void ObjectSelectUI::OnStart() { originPos = GetTransform().LocalPosition(); }

void ObjectSelectUI::OnClick(const PointerEvent&) {
    const Ref<GoEntity> entity = GetComponent<GoEntity>();
    const Ref<ArchiveBase> archive = GetComponent<ArchiveBase>();
    const Ref<InputCom> input = World::Com<InputCom>();
    if (!entity || !archive || !input) return;
    // The input service moves the marker and the selection list together, so what a later command acts on is what
    // was tapped.
    input->SelectTargetObject(entity, true, true, true);
    if (const Ref<OptModelIkCom> bones = World::Com<OptModelIkCom>()) bones->SetTarget(nullptr);
    const ObjType type = TryParseEnum<ObjType>(pb::NodeType_Name(archive->nodeType)).value_or(ObjType::None);
    EventManager::Post(MODEL_EVENT::SELECT_TYPE, type);
}

void ObjectSelectUI::OnBeginDrag(const PointerEvent&) {}

void ObjectSelectUI::OnDrop(const PointerEvent&) { originPos = GetTransform().LocalPosition(); }

void ObjectSelectUI::OnDrag(const PointerEvent& event) {
    // The finger's way on the screen, in the element's own units, so that the element stays under it.
    Vec2 moved = event.position - event.pressPosition;
    if (const Ref<RectTransform> rect = GetComponent<RectTransform>(); rect && rect->Size().x > 0) {
        const float scale = rect->WorldRect().width / rect->Size().x;
        if (scale > 0) moved = moved / scale;
    }
    GetTransform().SetLocalPosition({originPos.x + moved.x, originPos.y + moved.y, originPos.z});
}

}  // namespace KuvoLab
