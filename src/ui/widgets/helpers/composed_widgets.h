#pragma once

namespace KuvoLab {

/// Registers the templates of the kit's composite widgets, list rows, colour boards, pickers and list views, and the
/// swatch background "Sprite/btnBg". They stand on the button templates, which must be registered too.
void RegisterComposedWidgets();

// The parts of it, one per folder.
void RegisterCompositeTemplates();
void RegisterListRowTemplates();
void RegisterColourTemplates();
void RegisterPickerTemplates();

}  // namespace KuvoLab
