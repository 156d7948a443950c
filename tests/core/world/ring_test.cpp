/*
 * Exercises a ring, which registers entities under an id and answers queries by component type,
 * together with the singletons and systems that live beside it. The fixture fills the ring with
 * one cube per letter and reads a query back as a string of names, so one comparison checks both
 * who is matched and in which order. Frames are run wherever a deferred step, such as a
 * destruction or a scene load, has to take effect before the check.
 */
#include "core/world/com_singleton.h"
#include "platform/scene/scenes.h"
#include "support/engine_test.h"

namespace Kuvo3 {
namespace {

struct Shape : Component {};
struct Cube final : Shape {};
struct Mark final : Component {};

class Rings : public RuntimeTest {
protected:
    /// Registers a cube per letter, with the letter as its name and its id.
    static void Add(std::string_view names) {
        for (const char name : names) {
            const auto object = SceneObject::Create({name});
            object->AddComponent<Cube>();
            Ring::Get().AddGoEntity(object, name);
        }
    }

    template <class... Ts>
    static std::string Visit() {
        // The name comes from the first component of each match, so the string gives the order of
        // the visit whichever types are asked for.
        std::string names;
        Ring::Get().Execute<Ts...>([&](Component& first, auto&...) { names += first.GetName(); });
        return names;
    }
};

TEST_F(Rings, RemovingAnEntityMovesTheLastIntoItsPlace) {
    Add("ab");
    // Asking before "cd" arrives checks that a query already used once still picks up later
    // entities.
    EXPECT_EQ(Visit<Shape>(), "ab");
    Add("cd");
    // With a, b, c, d in a row, d fills the gap left by b, which gives "adc". The false keeps the
    // object itself alive, so Find still sees it.
    Ring::Get().RemoveGoEntity('b', false);
    EXPECT_EQ(Visit<Shape>(), "adc");
    EXPECT_EQ((Visit<Transform, Cube>()), "adc");
    EXPECT_FALSE(Ring::Get().GetGoEntity('b'));
    EXPECT_TRUE(SceneObject::Find("b"));
}

TEST_F(Rings, ComponentsAddedAndRemovedThroughTheRingKeepQueriesCurrent) {
    Add("abc");
    Ring& ring = Ring::Get();
    EXPECT_EQ((Visit<Mark, Shape>()), "");
    // The second 'c' must not enter the entity twice. The matches follow the order in which Mark
    // was added, "cab", not the order of registration.
    for (const char id : {'c', 'a', 'c', 'b'}) ring.AddGoComponent<Mark>(ring.GetGoEntity(id));
    EXPECT_EQ((Visit<Shape, Mark>()), "cab");

    std::string visited;
    ring.Execute<Mark, Shape>([&](Mark& mark, Shape&) {
        visited += mark.GetName();
        // The entity being visited drops out of the running query, and a and b must still get
        // their turn.
        if (mark.GetName() == "c") ring.RemoveComponent<Mark>(mark.GetComponent<GoEntity>());
    });
    EXPECT_EQ(visited, "cab");
    EXPECT_EQ((Visit<Mark, Shape>()), "ab");
    // Two entities still carry Mark here, yet the second call already reports false, so one call
    // deals with both.
    EXPECT_TRUE(ring.FindAndRemoveComponent<Mark>());
    EXPECT_FALSE(ring.FindAndRemoveComponent<Mark>());
    // The new cube would join the very query that is running, so the addition throws.
    EXPECT_THROW(ring.Execute<Shape>([](Shape&) { Add("x"); }), Error);
}

TEST_F(Rings, ATakenIdIsRefusedUntilItsEntityIsDestroyed) {
    Add("abc");
    EXPECT_EQ(Visit<Shape>(), "abc");
    const auto intruder = SceneObject::Create("intruder");
    EXPECT_FALSE(Ring::Get().AddGoEntity(intruder, 'a'));
    // The refused object is destroyed as well, which shows once a frame has run.
    RunFrames();
    EXPECT_FALSE(intruder);

    SceneObject::Find("a")->DestroyNow();
    // Here only the cube goes and the object stays, which is enough to leave the Shape query.
    SceneObject::Find("b")->GetComponent<Cube>()->DestroyNow();
    EXPECT_EQ(Visit<Shape>(), "c");
    EXPECT_EQ(Ring::Get().GetGoEntity<Shape>()->id, 'c');
    EXPECT_FALSE(Ring::Get().GetGoEntity('a'));
    Add("a");
    EXPECT_EQ(Visit<Shape>(), "ca");
}

TEST_F(Rings, OnlyAnEntityDestroyedBehindItsRingsBackIsWarnedAbout) {
    const auto warnings = [this] {
        std::vector<std::string> found;
        // Taking the lines also empties the log, so each call reports only what came since the
        // last one.
        for (const std::string& line : log.TakeLines()) {
            if (line.find("Dont Destroy GoEntity") != std::string::npos) found.push_back(line);
        }
        return found;
    };
    Add("abcd");
    SceneObject::Find("a")->DestroyNow();
    EXPECT_THAT(warnings(), testing::ElementsAre(
                                "a Destroy !!! Dont Destroy GoEntity Without Using Ring Method [RemoveGoEntity]."));

    // With true the ring destroys the object itself and stays silent. With false it lets go of the
    // object, whose later destruction is then no concern of the ring.
    Ring::Get().RemoveGoEntity('b', true);
    Ring::Get().RemoveGoEntity('c', false);
    RunFrames();
    EXPECT_FALSE(SceneObject::Find("b"));
    SceneObject::Find("c")->DestroyNow();
    // At engine shutdown the whole scene goes with its entities.
    World::ReleaseEntities();
    SceneObject::Find("d")->DestroyNow();
    EXPECT_THAT(warnings(), testing::IsEmpty());
}

struct Counter final : SystemBase, ISystemOnUpdate {
    int steps = 0;
    void OnUpdate() override { ++steps; }
};
struct Service final : ComSingleton<Service> {};

TEST_F(Rings, ASceneLoadEmptiesRingZeroAndKeepsTheServices) {
    EXPECT_FALSE(World::Com<Service>());
    const auto service = World::Get().AddSingleton<Service>();
    EXPECT_FALSE(World::Get().AddSingleton<Service>());
    const auto counter = Ring::Get().AddSystem<Counter>(true);
    EXPECT_FALSE(Ring::Get().AddSystem<Counter>(true));
    Add("a");
    RunFrames(2);

    Scenes::Register("next");
    Scenes::Load("next");
    // The counter stands at 2 from the frames before the load. Of these two frames only the first
    // still reaches the old ring, which makes 3.
    RunFrames(2);
    EXPECT_EQ(counter->steps, 3) << "The old ring has one more update, in the frame of the load";
    EXPECT_EQ(World::Com<Service>(), service);
    EXPECT_EQ(Visit<Shape>(), "");
    EXPECT_EQ(World::Get().Ring(11)->GetName(), "Orvex Ring0");
    EXPECT_FALSE(World::Get().Ring(3));
}

// A system that takes itself off in its step runs to the end of it, and neither it nor the one after it is lost.
TEST_F(Rings, ARemovedSystemStopsAndTheOthersRunOn) {
    struct Quitter final : SystemBase, ISystemOnUpdate {
        int steps = 0;
        void OnUpdate() override {
            ++steps;
            Ring::Get().RemoveSystem(*this);
            ++steps;
        }
    };
    const auto quitter = Ring::Get().AddSystem<Quitter>(true);
    const auto after = Ring::Get().AddSystem<Counter>(true);
    RunFrames(2);
    // One step adds 2, so a second step after the removal would show as 4.
    EXPECT_EQ(quitter->steps, 2);
    EXPECT_EQ(after->steps, 2);
    EXPECT_TRUE(Ring::Get().AddSystem<Quitter>(true)) << "a removed singleton may come back";

    Ring::Get().RemoveSystem(*after);
    RunFrames();
    EXPECT_EQ(after->steps, 2);
}

}  // namespace
}  // namespace Kuvo3
