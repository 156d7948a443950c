#pragma once

namespace KuvoLab {

/// The curve editor and its rows, key points, handles and grid lines.
void RegisterCurveTemplates();

}  // namespace KuvoLab
