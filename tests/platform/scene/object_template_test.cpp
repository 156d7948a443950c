/*
 * Checks how objects are cloned and built from templates: which fields go along, where references
 * point afterwards, and when hooks first run. Puppet lists the fields to carry in Describe, and
 * its OnCreate records how many strings it had by then. The tests put that one type through a
 * clone, a registered builder, and a template written by hand with a value that does not fit.
 */
#include "platform/scene/object_template.h"

#include "platform/assets/resources.h"
#include "platform/geometry/mesh.h"
#include "platform/scene/scenes.h"
#include "support/runtime_test.h"

namespace platform {
namespace {

struct Puppet : Component {
    struct String {
        Ref<Transform> end;
        std::optional<Color> tint;

        void Describe(Fields& fields) {
            fields("end", end);
            fields("tint", tint);
        }
    };

    std::vector<String> strings;
    Ref<SceneObject> stage;
    Shared<Mesh> mesh;
    int scratch = 0;
    size_t stringsAtCreation = 0;

    // A field that is not listed here is not copied: scratch is 5 in the original and 0 in its
    // clone. The names also serve in error messages, as "strings" does in the last test.
    void Describe(Fields& fields) override {
        fields("strings", strings);
        fields("stage", stage);
        fields("mesh", mesh);
    }
    // Records whether the fields were already filled in when the hook ran.
    void OnCreate() override { stringsAtCreation = strings.size(); }
};

using Templates = RuntimeTest;

TEST_F(Templates, ACloneRefersIntoItselfAndSharesWhatLiesOutside) {
    const auto stage = SceneObject::Create("stage"), body = SceneObject::Create("body", stage->GetTransform());
    const auto hand = SceneObject::CreateInactive("hand", body->GetTransform());
    hand->GetTransform().SetLocalPosition({1, 2, 3});
    hand->SetLayer(8);
    const auto puppet = body->AddComponent<Puppet>();
    // One reference into the cloned tree and one out of it: hand lies below body, stage above it.
    // The second string has no tint.
    puppet->strings = {{hand->GetTransform(), kRed}, {stage->GetTransform()}};
    puppet->stage = stage;
    puppet->mesh = MakeShared<Mesh>();
    puppet->scratch = 5;
    puppet->SetEnabled(false);

    const auto copy = body->Clone()->GetComponent<Puppet>();
    const auto copiedHand = copy->GetTransform().Find("hand");
    EXPECT_EQ(copy->GetName(), "body(Clone)");
    // The clone is a root although body has a parent. The disabled component and the inactive
    // child keep their states.
    EXPECT_FALSE(copy->GetTransform().Parent() || copy->IsEnabled() || copiedHand->GetObject().IsActive());
    EXPECT_EQ(copiedHand->LocalPosition(), (Vec3{1, 2, 3}));
    EXPECT_EQ(copiedHand->GetObject().Layer(), 8);
    // Asserted rather than expected, since the lines below index the strings.
    ASSERT_EQ(copy->stringsAtCreation, 2u);
    EXPECT_EQ(copy->strings[0].end, copiedHand);
    EXPECT_EQ(copy->strings[0].tint, kRed);
    EXPECT_EQ(copy->strings[1].end.Get(), &stage->GetTransform());
    EXPECT_EQ(copy->stage, stage);
    EXPECT_EQ(copy->mesh, puppet->mesh);
    EXPECT_EQ(copy->scratch, 0);
}

TEST_F(Templates, ABuilderFinishesBeforeAnyHookRuns) {
    // The strings are added after AddComponent has returned, so a count of 3 at creation means
    // that OnCreate waited for the builder to finish.
    Resources::RegisterTemplate("Toys/Puppet",
                                [](SceneObject& root) { root.AddComponent<Puppet>()->strings.resize(3); });
    // Paths match whatever their case, while the object's name comes from the last part as it was
    // registered.
    const auto made = Resources::Instantiate("toys/puppet");
    EXPECT_EQ(made->name, "Puppet(Clone)");
    EXPECT_EQ(made->GetComponent<Puppet>()->stringsAtCreation, 3u);
    EXPECT_THAT(Resources::List("TOYS"), testing::ElementsAre("Toys/Puppet"));
    EXPECT_FALSE(Resources::Load<Mesh>("Toys/Puppet"));
    EXPECT_THROW(Resources::Instantiate("Toys/Ball"), Error);
}

TEST_F(Templates, AFieldThatDoesNotFitIsNamedAndLeavesNothingBehind) {
    // A number stands where Puppet's Describe takes a list of String records.
    const FieldValue fields{FieldValue::Record{{"strings", {2.0}}}};
    const ObjectTemplate broken({{.name = "body", .components = {{&Component::TypeOf<Puppet>(), true, fields}}}});
    EXPECT_THAT([&] { broken.Instantiate(); },
                testing::ThrowsMessage<Error>(testing::HasSubstr("Puppet of \"body\": strings")));
    // The test made no other object, so a root found here would be a remnant of the failed one.
    EXPECT_TRUE(Scenes::Roots().empty());
}

}  // namespace
}  // namespace platform
