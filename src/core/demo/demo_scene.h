#pragma once

#include <string_view>

#include "core/world/com_singleton.h"

/// A tour of the world and its rings on two cubes. Nothing else in the engine uses it.
namespace Orvex::Test {

using namespace Kuvo3;

inline constexpr std::string_view kDemoScene = "WorldDemo";

/// A camera, a light, two cubes and the `Test` that starts the tour.
void BuildDemoScene();

class ComTestA final : public ComSingleton<ComTestA> {
    void OnCreate() override { Log("ComTestA created"); }
    void OnStart() override { Log("ComTestA started"); }
};

class ComTestB final : public ComSingleton<ComTestB> {
public:
    void PrintB() const { Log("ComTestV Print."); }

private:
    void OnCreate() override { Log("ComTestB created"); }
    void OnStart() override { Log("ComTestB started"); }
};

/// Adds the example services, registers `testCube1` and sets the systems going.
class Test final : public Component {
public:
    Ref<SceneObject> testCube, testCube1;

    /// Shows the warning for an entity that is destroyed behind its ring's back.
    Routine DestroyCubeLater();

private:
    void OnStart() override;
};

}  // namespace Orvex::Test
