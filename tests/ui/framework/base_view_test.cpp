/*
 * Checks how a view's fields are bound to children by path, and what asking for a layer or a view
 * gives while no UI layer exists. The first test builds its hierarchy by hand and binds an empty
 * field, one set beforehand and one whose child is absent.
 */
#include "ui/framework/base_view.h"

#include <gmock/gmock.h>

#include "common/models/layer_model.h"
#include "support/engine_test.h"

namespace KuvoLab {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::SizeIs;

using ViewBinding = Kuvo3::EngineTest;

class SamplePanel final : public BaseView {};
class Marker final : public Component {};

TEST_F(ViewBinding, AFieldTheTemplateSetIsKeptAndOnlyARequiredChildMustExist) {
    const Ref<SamplePanel> panel = SceneObject::Create("panel")->AddComponent<SamplePanel>();
    const Ref<SceneObject> row = SceneObject::Create("row");
    row->GetTransform().SetParent(panel->GetTransform(), Keep::Local);
    const Ref<SceneObject> cell = SceneObject::Create("cell");
    cell->GetTransform().SetParent(row->GetTransform(), Keep::Local);
    const Ref<Marker> found = cell->AddComponent<Marker>();
    const Ref<Marker> elsewhere = SceneObject::Create("elsewhere")->AddComponent<Marker>();

    // `elsewhere` lies outside the panel, so a bind that overwrote `preset` would leave `found`
    // there and show up below.
    Ref<Marker> bound, preset = elsewhere, missing;
    panel->Bind(bound, "row/cell");
    panel->BindRequired(preset, "row/cell");
    panel->Bind(missing, "row/none");
    EXPECT_EQ(bound, found);
    EXPECT_EQ(preset, elsewhere) << "what the template set is kept";
    EXPECT_FALSE(missing);
    try {
        // `missing` is still null after the plain Bind, so the same field now meets the strict
        // one.
        panel->BindRequired(missing, "row/none");
        ADD_FAILURE() << "a missing child was taken";
    } catch (const Error& error) {
        EXPECT_THAT(error.what(), AllOf(HasSubstr("SamplePanel"), HasSubstr("Marker"), HasSubstr("row/none")));
    }
}

TEST_F(ViewBinding, NoLayerIsFoundBeforeTheUiLayerExists) {
    EXPECT_FALSE(LayerModel::Instance().GetLayer(KVUILayer::UI));
    EXPECT_FALSE(BaseView::CreateView("LoadingView", true, KVUILayer::UI));
    // The failed layer lookup and the failed creation together log one error.
    EXPECT_THAT(TakeErrors(), SizeIs(1));
}

}  // namespace
}  // namespace KuvoLab
