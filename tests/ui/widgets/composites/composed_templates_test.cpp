/*
 * Checks a table of UI templates against the components that use them. Each entry gives a template
 * path, a check for the template's root and the child paths that must exist below it. The single
 * test instantiates each entry under the fixture's canvas, compares the check's message with an
 * empty string, looks up the children and destroys the copy before going on. Most checks pair a
 * component type with a predicate over its fields; the others ask for the component alone.
 * Renaming a child or losing a field in a template therefore fails here, with the template's path
 * in the output.
 */
#include <functional>

#include "platform/assets/resources.h"
#include "platform/canvas/picture.h"
#include "ui/widgets/colour/hsv_color_board.h"
#include "ui/widgets/colour/kuvo_color_picker.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/composites/text_widgets.h"
#include "ui/widgets/list_rows/animation_layer_button.h"
#include "ui/widgets/list_rows/command_feed_back.h"
#include "ui/widgets/list_rows/list_row_buttons.h"
#include "ui/widgets/pickers/item_lists.h"
#include "ui/widgets/pickers/object_pickers.h"
#include "ui/widgets/widget_test.h"

namespace KuvoLab {
namespace {

// One row of the table. The check is stored as a type-erased function so that entries for
// unrelated component types can stand in the same array.
struct Contract {
    // Passed to Resources::Instantiate as it is, and used again as the trace and message text when
    // an expectation fails.
    std::string path;
    std::function<std::string(SceneObject&)> checkRoot;  ///< Empty when right; otherwise what is wrong.
    // Paths relative to the root, with a slash for each level down: "bgRect/text" asks for text
    // inside bgRect, while plain "text" asks for it directly under the root. An empty list leaves
    // the root check as the entry's whole contract.
    std::vector<std::string> children;
};

/// The root has a `T` whose template-set fields all lead somewhere.
template <class T>
std::function<std::string(SceneObject&)> Root(std::function<bool(T&)> fieldsSet = nullptr) {
    // The predicate is captured by value, because the returned function lives on in the table long
    // after the call to Root has ended.
    return [fieldsSet](SceneObject& root) -> std::string {
        // Looks at the root object itself, so a component that has moved to a child fails the
        // entry even when its fields are intact.
        const Ref<T> component = root.GetComponent<T>();
        if (!component) return "no " + TypeName<T>() + " on the root";
        // An empty std::function converts to false, so an entry without a predicate skips this
        // step and passes on the component alone, as ManyButton does. The message names the type
        // but not the field, since the predicate folds its fields into one bool.
        if (fieldsSet && !fieldsSet(*component)) return "a template-set field of " + TypeName<T>() + " is empty";
        return {};
    };
}

// Asks BaseView for the path instead of repeating its folder here, so these entries follow the
// rule that the views themselves use.
std::string View(std::string_view type) { return BaseView::TemplatePath(type); }

class ComposedTemplates : public WidgetTest {};

// To cover a further template, add an entry to the table; the loop below needs no change. The
// expectations don't abort, so one run reports the faults of several templates together.
TEST_F(ComposedTemplates, EachTemplateHasItsComponentFieldsAndNamedChildren) {
    using namespace ColorUiTools;
    // A std::string rather than a literal, so that p + "BindingButton" joins the two into a path;
    // two literals could not be added.
    const std::string p = "Prefab/UIPrefabs/";
    const Contract contracts[] = {
        {p + "BindingButton",
         Root<BindingButton>([](auto& w) { return w.bindButton && w.unbindButton && w.textArea; }),
         {"bindButton", "unbindButton", "textArea"}},
        {p + "GroupButton",
         Root<GroupButton>([](auto& w) { return w.bgRect && w.text && w.sampleButton; }),
         {"bgRect", "bgRect/text", "sampleButton"}},
        {p + "GroupButtonVert",
         Root<GroupButtonVert>([](auto& w) { return w.bgRect && w.text && w.sampleButton; }),
         {"bgRect", "text", "sampleButton"}},
        {p + "InputArea", Root<InputArea>([](auto& w) { return bool(w.inputField); }), {"inputField"}},
        {p + "ManyButton", Root<ManyButton>(), {}},
        {p + "Note3DUI", Root<Note3DUI>([](auto& w) { return bool(w.text); }), {"text"}},
        {p + "TextArea",
         Root<TextArea>([](auto& w) { return w.button && w.titleArea && w.textArea; }),
         {"button", "titleArea", "textArea"}},
        {p + "TextField", Root<TextField>([](auto& w) { return bool(w.title); }), {"title"}},
        {p + "TripleButton",
         Root<TripleButton>([](auto& w) { return w.button1 && w.button2 && w.button3 && w.titleText; }),
         {"titleText", "button1", "button2", "button3"}},
        {p + "AnimationLayerButton",
         Root<AnimationLayerButton>([](auto& r) {
             // Seven fields are tested here against five child paths below. activeText and
             // lockText have no path of their own in the list, so this predicate is what covers
             // them.
             return r.textField && r.activeText && r.lockText && r.nameTex && r.lockTex && r.colorTex && r.activeTex;
         }),
         {"nameTex", "nameTex/textField", "activeTex", "lockTex", "colorTex"}},
        {p + "ClipsViewButton",
         Root<ClipsViewButton>([](auto& r) { return r.text && r.background && r.circelBackground && r.circel; }),
         {"text", "circelBackground", "circelBackground/circel"}},
        {p + "ClothChangingViewButton",
         Root<ClothChangingViewButton>([](auto& r) { return r.image && r.circel; }),
         {"text", "image", "circelBackground/circel"}},
        {p + "OverViewButton",
         Root<OverViewButton>([](auto& r) { return r.text && r.background && r.circelBackground && r.circel; }),
         {"text", "circelBackground"}},
        {p + "CommandFeedBack", Root<CommandFeedBack>([](auto& f) { return bool(f.commandField); }), {"commandField"}},
        {p + "HSVColorBoard",
         Root<HSVColorBoard>([](auto& b) {
             // The order matters: && stops at the first empty field, so the three selecter fields
             // are tested before the later terms reach through them to rect, bg, selecter1 and
             // selecter2. With the order reversed, a missing selecter would be dereferenced
             // instead of reported.
             return b.pureColorBtn && b.cancelBtn && b.closeBtn && b.colorSelecterMix && b.colorSelecterH &&
                    b.colorSelecterSV && b.hImage && b.svImage && b.mixImage && b.colorSelecterH->rect &&
                    b.colorSelecterSV->rect && b.colorSelecterSV->bg && b.colorSelecterMix->selecter1 &&
                    b.colorSelecterMix->selecter2;
         }),
         {"ColorBoardMain", "ColorBoardMain/hImage", "ColorBoardMain/svImage", "ColorBoardMain/mixImage",
          "ColorBoardMain/mixImage/selecters/selecter1", "ColorBoardMain/mixImage/selecters/selecter2",
          // The mode button is named by its label once it has its kind.
          "ColorBoardMain/纯色", "ColorBoardMain/cancelBtn", "ColorBoardMain/closeBtn"}},
        {p + "ColorBoard",
         Root<ColorBoard>([](auto& b) { return b.pureColorBtn && b.cancelBtn && b.closeBtn && b.image; }),
         {"ColorBoardMain/image", "ColorBoardMain/pureColorBtn", "ColorBoardMain/cancelBtn",
          "ColorBoardMain/closeBtn"}},
        {View("KuvoColorPickerView"),
         Root<KuvoColorPickerView>(),
         {"closeBtn", "ColorPicker", "ColorPicker/ColorPalette/FirstLayerColoredTape",
          "ColorPicker/ColorPalette/SecondLayerColoredTape", "ColorPicker/ColorPalette/ColorNonius",
          "ColorPicker/ColoredTapeSlider/FirstLayerColoredTape", "ColorPicker/MainColor", "ColorPicker/RGBA/R/Value",
          "ColorPicker/RGBA/G/Slider/ColoredTape", "ColorPicker/RGBA/B/Value", "ColorPicker/RGBA/A/Slider",
          "ColorPicker/HexColor/Value"}},
        {View("VerticalLayoutView"),
         Root<VerticalLayoutView>(),
         {"pointer", "pointer/window/parent/child/selectbg", "pointer/window/parent/child/btnTe", "closeBtn"}},
        {View("HorizontalLayout"), Root<HorizontalLayout>(), {"pointer", "pointer/window/parent/child", "closeBtn"}},
        {View("SelectTransformView"),
         Root<SelectTransformView>(),
         {"bgBtn", "panel/itemPrefab/nameTe", "panel/itemPrefab/indexTe", "panel/actorScroll/actorParent",
          "panel/propScroll/propParent"}},
        {View("TransformTreeView"),
         Root<TransformTreeView>(),
         {"bgBtn", "panel/itemPrefab/nameTe", "panel/pathPrefab/sureBtn/pathTe", "panel/actorScroll/actorParent",
          "panel/propScroll/propParent"}},
    };
    for (const Contract& contract : contracts) {
        // The root check's message names the component type alone; this trace adds the template's
        // path to any failure inside the loop body.
        SCOPED_TRACE(contract.path);
        const Ref<SceneObject> copy = Resources::Instantiate(contract.path, canvas->GetTransform());
        // Comparing with an empty string, rather than testing a bool, makes a failure print the
        // reason, such as "no TextArea on the root".
        EXPECT_EQ(contract.checkRoot(*copy), "");
        for (const std::string& child : contract.children) {
            // The message carries the child as well, because the trace can't tell which of the
            // listed paths was being looked up.
            EXPECT_TRUE(copy->GetTransform().Find(child)) << contract.path << " lacks the child " << child;
        }
        // Removes the copy within the same turn, so the next template is not instantiated beside
        // the remains of this one.
        copy->DestroyNow();
    }
    // Stands apart from the table: this sprite is loaded by its path and belongs to none of the
    // entries above.
    EXPECT_TRUE(Resources::Load<Sprite>("Sprite/btnBg"));
}

}  // namespace
}  // namespace KuvoLab
