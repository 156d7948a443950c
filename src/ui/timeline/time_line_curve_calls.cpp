/*
 * Forwards calls to a timeline curve through a handle that may be empty: a command on an empty
 * handle does nothing and a query answers false.
 */
#include "ui/timeline/time_line_curve_calls.h"

#include "ui/timeline/curve/time_line_curve.h"

namespace KuvoLab::CurveCalls {

void Show(const Ref<TimeLineCurve>& curve) {
    if (curve) curve->Show();
}
void Hide(const Ref<TimeLineCurve>& curve) {
    if (curve) curve->Hide();
}
bool IsShowing(const Ref<TimeLineCurve>& curve) { return curve && curve->IsShowing(); }
void Refresh(const Ref<TimeLineCurve>& curve, bool isRefreshLeft) {
    if (curve) curve->Refresh(isRefreshLeft);
}
void RefreshRight(const Ref<TimeLineCurve>& curve) {
    if (curve) curve->RefreshRight();
}
// Does more than the curve's own RefreshData: the right side is resized too, after the data.
void RefreshData(const Ref<TimeLineCurve>& curve) {
    if (!curve) return;
    curve->RefreshData();
    curve->ResizeRight();
}
void MoveToFrame(const Ref<TimeLineCurve>& curve, int frame) {
    if (curve) curve->MoveToFrame(frame);
}
void MovetoProgress(const Ref<TimeLineCurve>& curve, float progress) {
    if (curve) curve->MovetoProgress(progress);
}
void ScaleX(const Ref<TimeLineCurve>& curve) {
    if (curve) curve->ScaleX();
}
void Resize(const Ref<TimeLineCurve>& curve, float width, float height) {
    if (curve) curve->Resize(width, height);
}
// A selection counts only while the curve is showing, so a hidden curve gives false even if its
// own HasSelect would be true.
bool HasSelect(const Ref<TimeLineCurve>& curve) { return curve && curve->IsShowing() && curve->HasSelect(); }
void SendSelectedKeyInfo(const Ref<TimeLineCurve>& curve, int operType) {
    if (curve) curve->SendSelectedKeyInfo(operType);
}
bool ShowsFullBody(const Ref<TimeLineCurve>& curve) { return curve && curve->isShowFullBody; }
// Only writes the flag, with no refresh here. With an empty handle the value is dropped, so
// ShowsFullBody still answers false after setting true.
void SetShowFullBody(const Ref<TimeLineCurve>& curve, bool show) {
    if (curve) curve->isShowFullBody = show;
}

}  // namespace KuvoLab::CurveCalls
