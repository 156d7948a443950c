// contact_sheet PACKAGE PICTURE [VIEWS...]: draws a package's first model from several sides.

#include "content/figures/test_poses.h"
#include "content/poses/poses.h"
#include "content/studio.h"
#include "platform/assets/package.h"
#include "platform/assets/package_types.h"
#include "platform/base/text.h"
#include "platform/geometry/primitives.h"
#include "platform/image/codecs.h"
#include "platform/io/files.h"
#include "platform/rendering/pipeline.h"
#include "platform/rendering/renderer.h"
#include "platform/runtime/runtime.h"

using namespace content;

namespace {

constexpr std::string_view kUsage = R"(Usage: contact_sheet PACKAGE PICTURE.png [VIEWS...]
Each VIEWS is a list of words with commas between, such as crouch,at=J_RightHand,span=0.3,yaw=0/90:
  rest, crouch, ease   the pose of a humanoid
  pose=KEY, face=KEY   a pose of the library, on a floor, or one of its expressions
  yaw=A/B/...          one picture from each of these directions (0/35/90/180); 0 is the front
  pitch=A              how far the camera looks down (3)
  at=OBJECT, span=M    what is in the middle, and the metres from top to bottom (the whole model)
  only=OBJECT          draws nothing but what is at and below that object, active or not
  clay                 plain grey materials
  wear=PACKAGE         puts on every piece of a cloth package; goes first
  SHAPE=WEIGHT         a blend shape
)";

constexpr int kCell = 500, kColumns = 4;

// What one VIEWS argument asks of the camera; changes to the model are made directly on it
// instead. A span of 0 and an empty focus stand for the whole model.
struct Views {
    std::vector<float> yaws{0, 35, 90, 180};
    float pitch = 3, span = 0;
    Ref<Transform> focus;
};

// Never returns null: a missing name ends the run with an error, so callers use the result
// unchecked.
Ref<Transform> Named(SceneObject& model, const std::string& name) {
    const Ref<Transform> found = FindNearest(model.GetTransform(), name);
    if (!found) throw Error("The model has no object \"{}\"", name);
    return found;
}

// Sets the shape on every skin whose mesh has it, since one expression can be spread over several
// meshes. It is an error only if no mesh has the name.
void SetShape(SceneObject& model, const std::string& name, float weight) {
    bool found = false;
    for (const auto& skin : model.GetComponentsInChildren<SkinnedMeshRenderer>()) {
        if (const std::optional<int> shape = skin->mesh->FindBlendShape(name)) {
            skin->SetBlendShapeWeight(*shape, weight);
            found = true;
        }
    }
    if (!found) throw Error("The model has no blend shape \"{}\"", name);
}

// An active object under an inactive parent still does not show, so the whole chain up to the root
// is switched on first. The loop then writes both true and false, which makes a later only=
// replace an earlier one.
void ShowOnly(SceneObject& model, Ref<Transform> shown) {
    for (Ref<Transform> above = shown; above; above = above->Parent()) above->GetObject().SetActive(true);
    for (const auto& renderer : model.GetComponentsInChildren<Renderer>()) {
        renderer->SetEnabled(renderer->GetTransform().IsChildOf(shown));
    }
}

void CoverInClay(SceneObject& model) {
    const auto clay = MakeShared<Material>("Kuvo/Lit");
    clay->SetMainColor({0.8f, 0.78f, 0.76f});
    // Filling the list keeps its length, so a mesh with several materials still has one for each
    // slot. All slots share the one clay material.
    for (const auto& renderer : model.GetComponentsInChildren<Renderer>()) std::ranges::fill(renderer->materials, clay);
}

// The floor hangs below the model, so it is destroyed along with it, and later words reach it too:
// "pose=KEY,clay" greys the floor, while "clay,pose=KEY" leaves it its own colour. With a unit
// cube about its middle, the slab spans y from -0.02 to 0, so its top is at ground level.
void AddFloor(SceneObject& model) {
    const auto floor = SceneObject::Create("Floor", model.GetTransform())->AddComponent<MeshRenderer>();
    floor->GetTransform().SetLocal({{0, -0.01f, 0}, {}, {1.4f, 0.02f, 1.4f}});
    floor->mesh = MakeCubeMesh();
    floor->materials = {MakeShared<Material>("Kuvo/Lit")};
    floor->materials[0]->SetMainColor({0.5f, 0.55f, 0.6f});
}

/// Only for the base body at rest, whose bind poses the pieces share. Nothing swings.
void Dress(SceneObject& model, const Package& clothes) {
    for (const Shared<ObjectTemplate>& source : clothes.LoadAll<ObjectTemplate>()) {
        const auto skin = source->Instantiate(model.GetTransform())->GetComponentInChildren<SkinnedMeshRenderer>();
        for (Ref<Transform>& bone : skin->bones) {
            // Points the skin at the model's bone of the same name and keeps the piece's own bone
            // in `own`. The piece already hangs below the model, so for a bone that the body lacks
            // the search can return that very bone, which then stays where it is.
            const Ref<Transform> own = std::exchange(bone, Named(model, bone->GetName()));
            // The replaced bone goes under the body's bone, so whatever hangs from it follows the
            // body.
            if (own != bone) own->SetParent(bone);
        }
    }
    Material& body = *Named(model, "Body")->GetComponent<Renderer>()->OwnMaterial();
    Image masked = body.MainTexture().As<Texture2D>()->Pixels();
    for (const std::string& item : clothes.ItemNames()) {
        if (!item.ends_with("_mask.png")) continue;
        const Shared<Texture2D> mask = clothes.Load<Texture2D>(item);
        for (int y = 0; y < masked.height; ++y) {
            // With masks of 0 and 255 the AND keeps or clears the body's alpha, and the masks add
            // up: 255 & 255 & 0 = 0, so one piece is enough to hide a pixel. Masks are read at the
            // body texture's own coordinates and must be at least as large.
            for (int x = 0; x < masked.width; ++x) masked.At(x, y).a &= mask->Pixels().At(x, y).r;
        }
    }
    body.SetMainTexture(MakeShared<Texture2D>(std::move(masked)));
}

// Applies the words from left to right, so their order matters: clay, for example, covers just the
// renderers that exist when it is read. Of two words that set the same view value, the later wins.
Views Prepare(SceneObject& model, std::string_view words) {
    Views views;
    for (const auto& word : Split(words, ",")) {
        // Without "=", find gives npos, and npos + 1 wraps to 0, so key and value are both the
        // whole word. "yaw=0/90" splits into "yaw" and "0/90".
        const std::string key(word.substr(0, word.find('='))), value(word.substr(word.find('=') + 1));
        if (key == "crouch") {
            Crouch(*model.GetComponent<Animator>());
        } else if (key == "ease") {
            StandAtEase(*model.GetComponent<Animator>());
        } else if (key == "pose") {
            ShowPose(*model.GetComponent<Animator>(), FindPose(value));
            AddFloor(model);
        } else if (key == "face") {
            const pb::FaceFrame face = FindExpression(value);
            for (const pb::FaceNode& shape : face.faceframes()) {
                SetShape(model, "Expression." + shape.skinname(), shape.shapevalue());
            }
        } else if (key == "yaw") {
            // The default directions go first, so "yaw=0/90" gives two pictures and not six.
            views.yaws.clear();
            for (const auto& yaw : Split(value, "/")) views.yaws.push_back(std::stof(yaw));
        } else if (key == "pitch") {
            views.pitch = std::stof(value);
        } else if (key == "span") {
            views.span = std::stof(value);
        } else if (key == "at") {
            views.focus = Named(model, value);
        } else if (key == "only") {
            ShowOnly(model, Named(model, value));
        } else if (key == "wear") {
            Dress(model, Package(value));
        } else if (key == "clay") {
            CoverInClay(model);
        } else if (key != "rest") {
            // Any other word is taken as a blend shape. A misspelt word without a weight therefore
            // fails as a number in std::stof, and one with a weight fails as an unknown shape.
            SetShape(model, key, std::stof(value));
        }
    }
    return views;
}

// Needs at least one picture, each kCell square. The first picture's corner pixel fills the sheet,
// so empty cells match the studio's background. Five pictures make a sheet of 2000 by 1000: four
// columns and (5 + 3) / 4 = 2 rows.
Image LayOut(const std::vector<Image>& pictures) {
    const int count = static_cast<int>(pictures.size());
    Image sheet(std::min(count, kColumns) * kCell, (count + kColumns - 1) / kColumns * kCell, pictures[0].At(0, 0));
    for (int i = 0; i < count; ++i) {
        // Rows of cells are filled from the highest y downward. On a sheet 1000 high, picture 0
        // starts at (0, 500) and picture 5 at (500, 0).
        const int left = i % kColumns * kCell, bottom = sheet.height - (i / kColumns + 1) * kCell;
        for (int y = 0; y < kCell; ++y) std::copy_n(&pictures[i].At(0, y), kCell, &sheet.At(left, bottom + y));
    }
    return sheet;
}

Image DrawSheet(const Package& package, const std::vector<std::string_view>& allViews) {
    const Shared<ObjectTemplate> source = At(package.LoadAll<ObjectTemplate>(), 0);
    const Ref<Camera> camera = MakeStudio(kCell, {0.86f, 0.88f, 0.9f});
    std::vector<Image> pictures;
    for (const std::string_view words : allViews) {
        // Each VIEWS gets a fresh instance, so a pose, shape or hidden part from one does not
        // carry over to the next.
        const Ref<SceneObject> model = source->Instantiate();
        const Views views = Prepare(*model, words);
        for (const float yaw : views.yaws) {
            const Shot shot{.yaw = yaw, .pitch = views.pitch, .span = views.span, .focus = views.focus};
            pictures.push_back(Photograph(*model, shot, *camera));
        }
        // The camera and studio are shared, so the model must be gone before the next one is
        // drawn.
        model->DestroyNow();
    }
    return LayOut(pictures);
}

}  // namespace

int main(int argc, char** argv) try {
    if (argc < 3) {
        fmt::print(stderr, "{}", kUsage);
        return 2;
    }
    // The views point into argv, which lasts as long as the program. With no VIEWS the range is
    // empty, and "rest" then gives the four default directions.
    std::vector<std::string_view> views(argv + 3, argv + argc);
    if (views.empty()) views.push_back("rest");
    // Declared before the drawing, so it outlives the package, models and camera that DrawSheet
    // uses.
    const Runtime runtime;
    // The engine's own components ride along unread: a picture needs only the meshes.
    PackageTypes::Get().keepsStandIns = true;
    SavePng(WithFolderCreated(argv[2]), DrawSheet(Package(argv[1]), views), platform::Readers::AsUmask);
} catch (const std::exception& failure) {
    fmt::print(stderr, "{}\n", failure.what());
    return 1;
}
