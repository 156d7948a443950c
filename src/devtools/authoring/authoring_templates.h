#pragma once

namespace KuvoLab {

/// Registers the templates of the authoring views: "FaceEditView", "PreposignEditView" and "SceneEditView".
void RegisterAuthoringTemplates();

}  // namespace KuvoLab
