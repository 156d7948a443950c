/*
 * Puts move, rotate, scale and universal gizmos on objects found by name at start, then removes or
 * adds move gizmos while Space or A is held. Make records each gizmo in `made_`, from which
 * OnDestroy takes them out of HandleGizmos; `gizmos` receives just the move gizmos, the ones that
 * Space acts on.
 */
#include "devtools/debug/demo.h"

#include "devtools/host/kuvo3_test_com.h"
#include "platform/graphics/texture.h"

namespace Kuvo3::Test {

namespace {

// Throws with the missing name, so Make can dereference the result without a check of its own.
Ref<Transform> Named(std::string_view name) {
    const Ref<SceneObject> object = SceneObject::Find(name);
    if (!object) throw Error("The gizmo test needs an object named \"{}\"", name);
    return object->GetTransform();
}

}  // namespace

Shared<HandleGizmo> Demo::Make(HandleGizmo::Kind kind, const char* name, bool snapToVertices) {
    return made_.emplace_back(HandleGizmos::Create(kind, *Named(name), snapToVertices));
}

void Demo::AddMoveGizmos() {
    for (const char* name : {"Blue Cube", "Sphere"}) gizmos.push_back(Make(HandleGizmo::Kind::Move, name, true));
}

void Demo::OnStart() {
    AddMoveGizmos();
    for (const char* name : {"Cylinder", "Red Cube"}) Make(HandleGizmo::Kind::Rotate, name);
    for (const char* name : {"Cylinder (1)", "Sphere (1)"}) Make(HandleGizmo::Kind::Scale, name);
    for (const char* name : {"Blue Cube (1)", "Green Cube"}) Make(HandleGizmo::Kind::Universal, name, true);
}

void Demo::OnDestroy() {
    for (const Shared<HandleGizmo>& gizmo : made_) HandleGizmos::Remove(gizmo);
}

void Demo::Update() {
    if (KuvoLab::Kuvo3TestCom::DebugKeyHeld(Key::Space)) {
        for (const Shared<HandleGizmo>& gizmo : gizmos) HandleGizmos::Remove(gizmo);
    }
    if (KuvoLab::Kuvo3TestCom::DebugKeyHeld(Key::A)) AddMoveGizmos();
}

}  // namespace Kuvo3::Test
