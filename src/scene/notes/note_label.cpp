/*
 * Builds a note's plate and lettering, and resizes the plate when the title changes. Build wires
 * the parts together and fits them once without a title; after that Show runs every frame and
 * measures only a new title. Sizes are reckoned in lettering units and scaled by kUnit into the
 * note's own.
 */
#include "scene/notes/note_label.h"

#include "core/layers.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/text.h"
#include "platform/physics/collider.h"
#include "platform/rendering/renderer.h"
#include "scene/locators/markers.h"

namespace Kuvo3 {
namespace {

// The label is laid out in the units of its lettering.
constexpr int kFontSize = 28;
constexpr float kHeight = 54;
constexpr float kPadding = 16;
constexpr float kRim = 3.5f;
// A plate of the least height, 54 units, is thus 0.6 high in the note's own units.
constexpr float kUnit = 0.6f / kHeight;

/// How far the lettering floats before the plate, in the note's own units.
constexpr float kLift = 0.1f;

}  // namespace

void NoteLabel::Build(SceneObject& root) {
    root.SetLayer(Layer::kNote3D);
    NoteLabel& label = *root.AddComponent<NoteLabel>();
    label.bg = AddMarkerBadge(root, "bg", {0.12f, 0.13f, 0.16f, 0.92f}, kHeight / 2);
    label.bg->materials[0]->SetFloat("_Rim", kRim);
    // The box is one unit wide and high, so it takes its real size from the plate's scale, which
    // Fit sets.
    label.bg->GetObject().AddComponent<BoxCollider>()->SetSize({1, 1, kLift});

    const Ref<SceneObject> sheet = SceneObject::Create("text", root.GetTransform());
    sheet->SetLayer(root.Layer());
    sheet->AddComponent<Canvas>()->mode = Canvas::Mode::World;
    label.sheet = sheet->GetTransform();
    label.text = sheet->AddComponent<Text>();
    label.text->fontSize = kFontSize;
    label.text->alignment = {0.5f, 0.5f};
    label.text->wrap = false;
    label.text->catchesPointer = false;

    const Quat alongY = Quat::Euler(90, 0, 0);
    // The note's y axis points to the viewer, so lifting the sheet along it keeps the lettering in
    // front of the plate.
    label.sheet->SetLocal({kUp * kLift, alongY, kOne * kUnit});
    label.bg->GetTransform().SetLocalRotation(alongY);
    label.Fit();
}

void NoteLabel::Show(const std::string& title, Quat viewRotation) {
    // Facing the viewer leaves the note's roll to chance.
    bg->GetTransform().SetRotation(viewRotation);
    sheet->SetRotation(viewRotation);
    if (title == text->GetText()) return;
    text->SetText(title);
    Fit();
}

void NoteLabel::Fit() {
    const Vec2 lettering = text->GetText().empty() ? Vec2{} : Vec2{*text->PreferredSize(0), *text->PreferredSize(1)};
    // Lettering of 100 by 34 gives 132 by 50, raised to 132 by 54. An empty title gives 54 by 54,
    // a disc.
    const Vec2 size = Max(lettering + Vec2{2 * kPadding, kPadding}, Vec2{kHeight, kHeight});
    bg->GetTransform().SetLocalScale({size.x * kUnit, size.y * kUnit, 1});
    // The shader gets the size in lettering units, as it does the radius and rim, so these don't
    // stretch with the plate.
    bg->materials[0]->SetVector("_Size", {size.x, size.y, 0, 0});
}

}  // namespace Kuvo3
