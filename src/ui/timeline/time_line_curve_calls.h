#pragma once

#include <string_view>

#include "core/prelude.h"

namespace KuvoLab {

class TimeLineCurve;

/// What the panel asks of its curve editor, in one place. Each call does nothing without an editor.
namespace CurveCalls {

inline constexpr std::string_view kFullBodyPreference = "CURVE_SHOW_FULLBODY";  ///< 1 while it lists the whole body.

void Show(const Ref<TimeLineCurve>& curve);
void Hide(const Ref<TimeLineCurve>& curve);
bool IsShowing(const Ref<TimeLineCurve>& curve);
void Refresh(const Ref<TimeLineCurve>& curve, bool isRefreshLeft);
void RefreshRight(const Ref<TimeLineCurve>& curve);
/// Its keys again, after a tangent tool, laid out anew.
void RefreshData(const Ref<TimeLineCurve>& curve);
void MoveToFrame(const Ref<TimeLineCurve>& curve, int frame);
void MovetoProgress(const Ref<TimeLineCurve>& curve, float progress);
void ScaleX(const Ref<TimeLineCurve>& curve);
void Resize(const Ref<TimeLineCurve>& curve, float width, float height);
bool HasSelect(const Ref<TimeLineCurve>& curve);
void SendSelectedKeyInfo(const Ref<TimeLineCurve>& curve, int operType);
bool ShowsFullBody(const Ref<TimeLineCurve>& curve);
void SetShowFullBody(const Ref<TimeLineCurve>& curve, bool show);

}  // namespace CurveCalls
}  // namespace KuvoLab
