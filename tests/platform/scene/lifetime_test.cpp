/*
 * Checks which hooks a component gets and in what order, and what is left of an object after its
 * destruction or a scene load. Components append their hooks to one shared list, which a test
 * takes out with Calls; that empties it, so a comparison covers just what happened since the last
 * one. Frames of length 0 are run where fixed steps are not wanted in the list.
 */
#include "platform/base/scoped.h"
#include "platform/scene/scenes.h"
#include "support/runtime_test.h"

namespace platform {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Lives at namespace scope, so that hooks can write to it without knowing the test, and so that it
// outlasts the components.
std::vector<std::string> calls;

/// Notes each hook as "object.hook", and runs an action in one of them.
class Probe : public Component {
public:
    // Empty at first, which matches no hook; once it names one, action must be set as well, since
    // calling an empty function throws.
    std::string actIn;
    std::function<void()> action;

private:
    // Notes first and acts last: the action may destroy this component, so nothing of it is
    // touched afterwards.
    void Note(const std::string& hook) {
        calls.push_back(GetName() + "." + hook);
        if (hook == actIn) action();
    }
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnStart() override { Note("start"); }
    void FixedUpdate() override { Note("fixed"); }
    void Update() override { Note("update"); }
    void LateUpdate() override { Note("late"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }
};

class Lifetime : public RuntimeTest {
protected:
    // Drops whatever an earlier test left in the shared list.
    Lifetime() { calls.clear(); }

    // The object is active from the start, so create and enable are already in the list when this
    // returns. Without a parent it becomes a root.
    static Ref<Probe> Add(std::string name, Ref<Component> parent = nullptr) {
        return SceneObject::Create(std::move(name), parent ? &parent->GetTransform() : nullptr)->AddComponent<Probe>();
    }
    static std::vector<std::string> Calls() { return std::exchange(calls, {}); }
};

TEST_F(Lifetime, HooksFollowCreationFramesActivationAndDestruction) {
    const auto a = Add("a"), b = Add("b", a);
    EXPECT_THAT(Calls(), ElementsAre("a.create", "a.enable", "b.create", "b.enable"));

    // 0.04 s holds two fixed steps of 0.02 s. Start comes before both, and each stage goes through
    // a and b before the next one begins.
    RunFrames(1, 0.04);
    EXPECT_THAT(Calls(), ElementsAre("a.start", "b.start", "a.fixed", "b.fixed", "a.fixed", "b.fixed", "a.update",
                                     "b.update", "a.late", "b.late"));

    // Reaches b through its parent: b gets its disable, but its own active flag stays set.
    a->GetObject().SetActive(false);
    RunFrames();
    EXPECT_THAT(Calls(), ElementsAre("a.disable", "b.disable"));
    EXPECT_TRUE(b->GetObject().IsActive());
    EXPECT_FALSE(b->GetObject().IsActiveInHierarchy());

    // Notes nothing, as b is already inactive, but keeps it from being enabled along with a. That
    // is why b later gets a destroy without a disable.
    b->SetEnabled(false);
    a->GetObject().SetActive(true);
    // Takes effect at the end of the next frame: until then the Ref holds, and a still gets an
    // update and a late, though no second start.
    a->GetObject().Destroy();
    EXPECT_TRUE(a);
    RunFrames(1, 0);
    EXPECT_THAT(Calls(), ElementsAre("a.enable", "a.update", "a.late", "a.disable", "a.destroy", "b.destroy"));
    EXPECT_FALSE(a || b);
}

TEST_F(Lifetime, CreationWaitsForTheFirstActivation) {
    const auto hidden = SceneObject::CreateInactive("a"), never = SceneObject::CreateInactive("never");
    hidden->AddComponent<Probe>();
    never->AddComponent<Probe>();
    // An object that was never active got no create, and so it gets no destroy either.
    never->DestroyNow();
    RunFrames();
    EXPECT_THAT(Calls(), IsEmpty());

    hidden->SetActive(true);
    EXPECT_THAT(Calls(), ElementsAre("a.create", "a.enable"));
}

TEST_F(Lifetime, AnyHookMayDestroyItsComponentItsObjectOrItsParent) {
    enum Victim { kComponent, kObject, kParent };
    for (const char* hook : {"create", "enable", "start", "fixed", "update", "late", "disable", "destroy"}) {
        for (const Victim victim : {kComponent, kObject, kParent}) {
            SCOPED_TRACE(fmt::format("victim {} in {}", static_cast<int>(victim), hook));
            const auto parent = Add("parent");
            // Inactive at first, so that the action is in place before create and enable come.
            const auto object = SceneObject::CreateInactive("x", parent->GetTransform());
            const auto probe = object->AddComponent<Probe>();
            const auto sibling = Add("sibling", parent);
            probe->actIn = hook;
            probe->action = [&, self = probe.Get()] {
                if (victim == kComponent) self->DestroyNow();
                if (victim == kObject) self->GetObject().DestroyNow();
                if (victim == kParent && parent) parent->GetObject().DestroyNow();
            };

            object->SetActive(true);
            // Each frame of 0.02 s holds a fixed step, so start, fixed, update and late come up
            // here. Disable and destroy come with the DestroyNow below if the object has lasted
            // until then.
            RunFrames(2, 0.02);
            if (object) object->DestroyNow();
            EXPECT_FALSE(probe);
            EXPECT_EQ(static_cast<bool>(sibling), victim != kParent);
            if (parent) parent->GetObject().DestroyNow();
            RunFrames();

            const auto seen = Calls();
            // Whatever the moment of death, destroy comes once, enables and disables pair up, and
            // no hook follows destroy. Calls are matched by how they begin, so no name in this
            // list may be the beginning of another.
            for (const std::string name : {"parent", "x", "sibling"}) {
                EXPECT_EQ(std::ranges::count(seen, name + ".destroy"), 1);
                EXPECT_EQ(std::ranges::count(seen, name + ".enable"), std::ranges::count(seen, name + ".disable"));
                const auto afterDeath = std::ranges::find(seen, name + ".destroy") + 1;
                EXPECT_TRUE(std::none_of(afterDeath, seen.end(), [&](auto& call) { return call.starts_with(name); }));
            }
        }
    }
}

TEST_F(Lifetime, AFailingHookIsLoggedAndTheFrameGoesOn) {
    const auto a = Add("a");
    Add("b");
    a->actIn = "update";
    a->action = [] { throw Error("broken"); };
    Calls();
    RunFrames(1, 0);
    // The throw keeps neither b from its update nor a from its own late.
    EXPECT_THAT(Calls(), ElementsAre("a.start", "b.start", "a.update", "b.update", "a.late", "b.late"));
    EXPECT_THAT(log.TakeErrors(), ElementsAre("broken"));
}

class Staged : public Component {
    void OnCreate() override {
        // Registered against the order in which they run: -1 puts First ahead of Second, which has
        // the default order, and Commands precedes both because its phase comes earlier in the
        // frame.
        RunIn(Phase::Solvers, &Staged::Second);
        RunIn(Phase::Solvers, &Staged::First, -1);
        RunIn(Phase::Commands, &Staged::Commands);
    }
    void Commands() { calls.emplace_back("commands"); }
    void First() { calls.emplace_back("first"); }
    void Second() { calls.emplace_back("second"); }
};

TEST_F(Lifetime, StepsRunByPhaseAndThenByOrder) {
    const auto probe = Add("a");
    probe->GetObject().AddComponent<Staged>();
    Calls();
    RunFrames(1, 0);
    EXPECT_THAT(Calls(), ElementsAre("a.start", "commands", "a.update", "first", "second", "a.late"));
    // Staged overrides no Update, and steps given to RunIn do not count as one.
    EXPECT_FALSE(Component::TypeOf<Staged>().hasUpdate);
}

TEST_F(Lifetime, ADeadRefTestsFalseThrowsAndStillServesAsAKey) {
    const auto object = SceneObject::Create();
    // The key goes in while the object lives and is looked up after its death, so the hash and
    // equality of a Ref must not change when its object dies.
    const std::unordered_map<Ref<SceneObject>, int> map{{object, 7}};
    EXPECT_LT(object->InstanceId(), 0);
    object->DestroyNow();
    RunFrames();
    const auto successor = SceneObject::Create();

    EXPECT_FALSE(object);
    EXPECT_NE(object, successor);
    EXPECT_EQ(map.at(object), 7);
    EXPECT_THAT([&] { object->SetActive(true); },
                testing::ThrowsMessage<Error>(HasSubstr("SceneObject was used after its destruction")));
    // A Ref that never pointed at an object throws the same type of error.
    EXPECT_THROW(Ref<Probe>()->SetEnabled(true), Error);
}

TEST_F(Lifetime, ARoutineStartedOnADyingComponentEndsWhileThatStillExists) {
    struct Fader final : Component {
        Routine Fade(bool* wasThere) {
            // Tests the Ref at the moment when the routine is unwound. The flag stays false if
            // that comes after the Fader is gone, or not at all.
            const ScopeExit restore([self = Ref(*this), wasThere] { *wasThere = static_cast<bool>(self); });
            co_await Seconds(1);
        }
    };
    struct Farewell final : Component {
        std::function<void()> action;
        void OnDestroy() override { action(); }
    };
    const auto object = SceneObject::Create();
    const auto fader = object->AddComponent<Fader>();
    bool wasThere = false;
    // Starts the routine from within OnDestroy. Two default frames are far short of its wait of 1
    // s, so it is the owner's end that unwinds it.
    object->AddComponent<Farewell>()->action = [&] { fader->StartRoutine(fader->Fade(&wasThere)); };
    object->Destroy();
    RunFrames(2);
    EXPECT_TRUE(wasThere);
}

TEST_F(Lifetime, ASceneLoadReplacesAllButKeptObjectsInTheNextFrame) {
    Scenes::Register("Stage", [] { Add("new"); });
    const auto old = Add("old"), kept = Add("kept"), keptChild = Add("keptChild", kept);
    kept->GetObject().KeepAcrossSceneLoads();
    kept->GetObject().SetActive(false);
    Calls();

    const auto load = Scenes::Load("Stage");
    EXPECT_TRUE(old && !load->isDone);
    RunFrames(1, 0);
    // The swap falls between update and late: old gets no late, and new gets no update in this
    // frame. The kept objects are inactive and therefore silent.
    EXPECT_THAT(Calls(), ElementsAre("old.start", "old.update", "old.disable", "old.destroy", "new.create",
                                     "new.enable", "new.start", "new.late"));
    EXPECT_TRUE(load->isDone && keptChild);
    EXPECT_EQ(Scenes::ActiveName(), "Stage");
    EXPECT_THROW(Scenes::Load("Nowhere"), Error);
    // Indices count from 0, and one scene is registered here, so 1 names none.
    EXPECT_THROW(Scenes::Load(1), Error);
}

TEST_F(Lifetime, AnAdditiveSceneCanBeHeldBackAndUnloaded) {
    Scenes::Register("Extra", [] { Add("extra"); });
    const auto load = Scenes::Load(0, LoadMode::Additive);
    // Holds the finished load back through the three frames; the first frame after the release
    // completes it.
    load->allowActivation = false;
    RunFrames(3);
    EXPECT_FALSE(load->isDone);

    load->allowActivation = true;
    RunFrames();
    const auto extra = SceneObject::Find("extra");
    // Made after the load and not by the scene's own builder, so it does not belong to Extra and
    // outlives the unload, which takes effect without a frame.
    const auto madeLater = Add("later");
    ASSERT_TRUE(extra);
    Scenes::Unload("Extra");
    EXPECT_FALSE(extra);
    EXPECT_TRUE(madeLater);
}

}  // namespace
}  // namespace platform
