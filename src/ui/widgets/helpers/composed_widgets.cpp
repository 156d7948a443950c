/*
 * Gathers the template registrations of the widget folders into one call and adds the background
 * sprite for colour swatches.
 */
#include "ui/widgets/helpers/composed_widgets.h"

#include "platform/assets/resources.h"
#include "platform/canvas/picture.h"
#include "platform/graphics/texture.h"
#include "platform/image/codecs.h"
#include "ui/widgets/helpers/kuvo_ui_utils.h"

namespace KuvoLab {

void RegisterComposedWidgets() {
    RegisterCompositeTemplates();
    RegisterListRowTemplates();
    RegisterColourTemplates();
    RegisterPickerTemplates();
    Resources::Register<Sprite>("Sprite/btnBg", [] {
        const std::string& png = BtnBgIcon();
        // The PNG bytes come as a string and are copied into the byte container handed to the
        // decoder.
        const Bytes bytes(png.begin(), png.end());
        return MakeShared<Sprite>(MakeShared<Texture2D>(DecodeImage(bytes, "Sprite/btnBg")));
    });
}

}  // namespace KuvoLab
