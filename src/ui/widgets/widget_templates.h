#pragma once

#include "core/prelude.h"

namespace KuvoLab {

/// Registers the templates of the widget kit: "Prefab/UIPrefabs/ButtonView", "Prefab/UIPrefabs/ButtonGroup",
/// "Prefab/UIPrefabs/CommonSlider" and the badges "UI/ResStateiOS", "UI/ResStateAndroid" and "UI/ResStateBoth".
void RegisterWidgetTemplates();

/// One button, 81.56 square, anchored by its left edge: for templates that hold buttons of their own, which their
/// owner then sets up with `CommonButton::Init`.
void BuildButtonView(SceneObject& root);

}  // namespace KuvoLab
