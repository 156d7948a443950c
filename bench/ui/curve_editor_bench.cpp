// The curve editor opened on a whole keyed figure: every node a row, every channel's key a point, one curve mesh.

#include <benchmark/benchmark.h>

#include "animation/keys/anim_com.h"
#include "common/models/layer_model.h"
#include "ui/figure_editor.h"
#include "ui/framework/base_view.h"
#include "ui/timeline/curve/time_line_curve.h"

namespace Kuvo3 {
namespace {

/// The figure keyed whole at two frames, and a curve editor on it that shows the whole body.
class KeyedFigure : public FigureEditor {
public:
    KeyedFigure() {
        if (!actor) return;
        for (const int frame : {0, 24}) KeyAt(frame);
        curve = KuvoLab::TimeLineCurve::Create(KuvoLab::LayerModel::Instance().GetLayer(KuvoLab::KVUILayer::UI));
        curve->isShowFullBody = true;
        const Ref<AnimCom> animation = actor->GetComponentInChildren<AnimCom>(Inactive::Include);
        if (animation && animation->animationLayers.contains(0)) {
            for (auto node = animation->animationLayers.at(0).node_dict.begin();
                 node != animation->animationLayers.at(0).node_dict.end(); ++node) {
                curves += static_cast<int>(node.value().curves.size());
            }
        }
    }

    Ref<KuvoLab::TimeLineCurve> curve;
    int curves = 0;
};

/// Showing the editor on the whole figure, as the panel's mode button does, and the frame that lays it out.
void CurveEditorOpensOnAWholeFigure(benchmark::State& state) {
    KeyedFigure figure;
    if (!figure.curve || figure.curves < 700) return state.SkipWithError("the figure has too few keyed curves");
    for (auto _ : state) {
        state.PauseTiming();
        figure.curve->Hide();
        figure.RunFrames(1);
        state.ResumeTiming();
        figure.curve->Show();
        figure.curve->Refresh(true);
        figure.RunFrames(1);
    }
    state.counters["curves"] = figure.curves;
    state.counters["rows"] = static_cast<double>(figure.curve->leftButtonDic.size());
    state.SetLabel("target 16 ms, not drawn");
}
BENCHMARK(CurveEditorOpensOnAWholeFigure)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Kuvo3
