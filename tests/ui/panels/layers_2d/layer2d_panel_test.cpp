// The panel of the 2D layers, whose buttons open fixed lists.

#include "ui/panels/layers_2d/layer2d_panel.h"

#include <gmock/gmock.h>

#include "platform/canvas/button.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "ui/coordinator/coordinator_test.h"
#include "ui/coordinator/ui_layer.h"
#include "ui/widgets/pickers/item_lists.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;

// Builds a small layer panel by hand and checks the lists its buttons open. The list is the shared
// VerticalLayoutView, so the test reads its entries there and not from the panel.
class Layer2DPanels : public CoordinatorTest {};

/// A panel with three buttons named as the 2D layer panel's, on the editor's canvas.
Ref<KuvoLab::Layer2DPanel> MakeLayerPanel() {
    const Ref<SceneObject> root = SceneObject::Create("Layer2DPanel", KuvoLab::EditorLayer(KuvoLab::KVUILayer::UI));
    root->AddComponent<RectTransform>()->SetSizeDelta({600, 200});
    float x = -200;
    for (const char* name : {"createLayerTog", "showRankTog", "logicRankTog"}) {
        const Ref<SceneObject> button = SceneObject::Create(name, root->GetTransform());
        const Ref<RectTransform> rect = button->AddComponent<RectTransform>();
        rect->SetSizeDelta({120, 80});
        // The step is added before use, so the buttons stand at -50, 100 and 250. At 120 wide they
        // leave 30 between them, and a tap on one cannot land on its neighbour.
        rect->SetAnchoredPosition({x += 150, 0});
        button->AddComponent<RawImage>();
        button->AddComponent<Button>();
    }
    // Added last, when the three named buttons already exist below the root.
    return root->AddComponent<KuvoLab::Layer2DPanel>();
}

TEST_F(Layer2DPanels, TheLayerPanelsButtonsOpenTheirFixedListsAndLogThePick) {
    const Ref<KuvoLab::Layer2DPanel> panel = MakeLayerPanel();
    RunFrames(2);
    const auto shown = [] {
        std::vector<std::string> labels;
        for (const KuvoLab::VerticalItem& item : KuvoLab::VerticalLayoutView::view()->Items) {
            // Items may also hold entries that are not shown, so inactive ones are skipped.
            if (item.gameObject->IsActiveInHierarchy()) labels.push_back(item.btnTe->GetText());
        }
        return labels;
    };
    Tap("logicRankTog");
    EXPECT_THAT(shown(), ElementsAre("合并顶层", "3D图层", "合并底层", "背景"));
    Tap("showRankTog");
    EXPECT_EQ(shown().size(), 7u);
    // Empties the log of what opening the lists wrote, so a match below stems from the pick.
    log.TakeLines();
    Tap("背景");
    bool logged = false;
    // Compares the end of the line, leaving room for a prefix.
    for (const std::string& line : log.TakeLines()) logged = logged || line.ends_with("背景");
    EXPECT_TRUE(logged);

    panel->GetObject().SetActive(false);
    EXPECT_FALSE(KuvoLab::VerticalLayoutView::view()->GetObject().IsActiveInHierarchy());
}

}  // namespace
}  // namespace Kuvo3
