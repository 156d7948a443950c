#pragma once

#include "scene/archive/archive_base.h"
#include "support/engine_test.h"

namespace Kuvo3 {

/// A booted engine with a new, empty scene open: cameras "c_0" and "c_1" (indexes 1 and 2), a directional light (3) and
/// the ambient light (4). `received` starts empty.
class SceneTest : public EngineTest {
protected:
    explicit SceneTest(Drawing drawing = Drawing::Off);

    /// The file of a package of the starter library, such as "pro/pro_box".
    static std::string LibraryPath(std::string_view package);
    std::string DataPath(std::string_view name) const { return dataFolder.Path() / name; }

    // Each of these runs until the engine has answered. After a load, `received` holds its last snapshot and no
    // earlier.
    void NewScene(const std::string& uuid = "new");
    void LoadScene(const std::string& path);
    /// Returns what the file holds.
    pb::KuvoScene SaveScene(const std::string& path);
    /// Every object is a new one afterwards: find it again by its index.
    pb::KuvoScene SaveAndReload();

    /// The root of the scene tree, as the host gets it.
    pb::ArchiveNode Snapshot();
    /// A tree in one line, as "index:name" with attached objects in brackets: "1:c_0 5:desk[6:lamp]".
    static std::string Outline(const pb::ArchiveNode& root);

    /// Adds a prop of the starter library as the host would.
    Ref<ArchiveBase> AddProp(const std::string& id = "pro_box", Vec3 position = {});
    /// Makes it the one selected object, as far as commands that act on "the selected object" go.
    static void MarkSelected(Ref<ArchiveBase> object);
    /// Keeps it where it is in the world.
    static void Attach(Ref<ArchiveBase> object, Ref<ArchiveBase> holder);

    /// Empty when the scene has no such object.
    template <class T = ArchiveBase>
    static Ref<T> Find(int index) {
        return Ring::Get().Find<T>(index);
    }

private:
    void Load(const pb::LoadKuvoScene& request);
};

/// The same with a graphics context, for tests that look at pixels.
class DrawingSceneTest : public SceneTest {
protected:
    DrawingSceneTest() : SceneTest(Drawing::On) {}
};

/// Position, rotation and scale in the world.
Placement WorldPlacement(const Component& object);
testing::Matcher<Placement> IsPlacedAt(const Placement& expected);

}  // namespace Kuvo3
