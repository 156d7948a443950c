#include "ui/timeline/time_line_curve_calls.h"

#include "ui/not_built.h"

namespace KuvoLab::CurveCalls {

// The curve editor is built on its own; until it is, a panel that holds one reports each call.

void Show(const Ref<TimeLineCurve>& curve) {
    if (curve) NotBuilt("TimeLineCurve::Show");
}
void Hide(const Ref<TimeLineCurve>& curve) {
    if (curve) NotBuilt("TimeLineCurve::Hide");
}
bool IsShowing(const Ref<TimeLineCurve>& curve) {
    if (curve) NotBuilt("TimeLineCurve::IsShowing");
    return false;
}
void Refresh(const Ref<TimeLineCurve>& curve, bool) {
    if (curve) NotBuilt("TimeLineCurve::Refresh");
}
void RefreshRight(const Ref<TimeLineCurve>& curve) {
    if (curve) NotBuilt("TimeLineCurve::RefreshRight");
}
void RefreshData(const Ref<TimeLineCurve>& curve) {
    if (curve) NotBuilt("TimeLineCurve::RefreshData");
}
void MoveToFrame(const Ref<TimeLineCurve>& curve, int) {
    if (curve) NotBuilt("TimeLineCurve::MoveToFrame");
}
void MovetoProgress(const Ref<TimeLineCurve>& curve, float) {
    if (curve) NotBuilt("TimeLineCurve::MovetoProgress");
}
void ScaleX(const Ref<TimeLineCurve>& curve) {
    if (curve) NotBuilt("TimeLineCurve::ScaleX");
}
void Resize(const Ref<TimeLineCurve>& curve, float, float) {
    if (curve) NotBuilt("TimeLineCurve::Resize");
}
bool HasSelect(const Ref<TimeLineCurve>& curve) {
    if (curve) NotBuilt("TimeLineCurve::HasSelect");
    return false;
}
void SendSelectedKeyInfo(const Ref<TimeLineCurve>& curve, int) {
    if (curve) NotBuilt("TimeLineCurve::SendSelectedKeyInfo");
}
bool ShowsFullBody(const Ref<TimeLineCurve>& curve) {
    if (curve) NotBuilt("TimeLineCurve::isShowFullBody");
    return false;
}
void SetShowFullBody(const Ref<TimeLineCurve>& curve, bool) {
    if (curve) NotBuilt("TimeLineCurve::isShowFullBody");
}

}  // namespace KuvoLab::CurveCalls
