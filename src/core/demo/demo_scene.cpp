/*
 * Builds a small scene in code and starts example systems on it. `BuildDemoScene` hands two cubes
 * to a `Test` component, whose `OnStart` adds the singletons, enters `testCube1` in the ring and
 * then adds the systems.
 */
#include "core/demo/demo_scene.h"

#include "core/demo/demo_systems.h"
#include "platform/geometry/primitives.h"
#include "platform/physics/collider.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/light.h"
#include "platform/rendering/renderer.h"

namespace Orvex::Test {
namespace {

// Each call makes a material of its own, so changing one cube's leaves the other's alone.
Ref<SceneObject> AddCube(std::string name, float x) {
    const Ref<SceneObject> cube = SceneObject::Create(std::move(name));
    cube->GetTransform().SetPosition({x, 0, 0});
    cube->AddComponent<BoxCollider>();
    const Ref<MeshRenderer> renderer = cube->AddComponent<MeshRenderer>();
    renderer->mesh = MakeCubeMesh();
    renderer->materials = {MakeShared<Material>("Kuvo/Lit")};
    return cube;
}

}  // namespace

void BuildDemoScene() {
    const Ref<SceneObject> camera = SceneObject::Create("Camera");
    camera->tag = Camera::kMainTag;
    camera->GetTransform().SetPosition({0, 2, -6});
    // The direction depends on where the camera stands, so the position is set first.
    camera->GetTransform().LookAt({0, 0, 0});
    camera->AddComponent<Camera>();

    const Ref<SceneObject> sun = SceneObject::Create("Sun");
    sun->GetTransform().Rotate(Quat::Euler(50, -30, 0));
    sun->AddComponent<Light>()->type = LightType::Directional;

    // The cubes are assigned after the component is added, which relies on `OnStart` running
    // later.
    const Ref<Test> tour = SceneObject::Create("Test")->AddComponent<Test>();
    tour->testCube = AddCube("Cube", -1);
    tour->testCube->AddComponent<AddToRing>();
    tour->testCube1 = AddCube("Cube1", 1);
    tour->testCube1->AddComponent<TestScaleTag>();
}

void Test::OnStart() {
    World::Get().AddSingleton<ComTestA>();
    World::Get().AddSingleton<ComTestB>();
    ComTestB::Get()->PrintB();

    Ring& ring = Ring::Get();
    ring.AddGoEntity(testCube1);
    ring.AddSystem<TestSystemOnUpdateB>(false);
    ring.AddSystem<TestSystemOnUpdateA>(false);
    // Runs once, on a temporary that the ring never holds. `testCube1` must already be registered,
    // or this pass would miss it.
    TestSystemOnOnce().OnUpdate();
    ring.AddSystem<TestSystemTouchInput>(false);
    ring.AddSystem<TestSystemMainCamera>(false);
}

// `testCube1` is read after the wait, so what it refers to by then is destroyed.
Routine Test::DestroyCubeLater() {
    co_await Seconds(1);
    Log("Destroy testCube1");
    testCube1->Destroy();
}

}  // namespace Orvex::Test
