// make_icons FOLDER: draws "icon/<library path>.png" for each model of the starter library in FOLDER, and a picture
// of each stored pose and each expression.

#include <map>

#include "content/figures/clothes/clothes.h"
#include "content/library.h"
#include "content/poses/posing.h"
#include "content/studio.h"
#include "messages/Common.pb.h"
#include "platform/assets/package.h"
#include "platform/assets/package_types.h"
#include "platform/humanoid/animator.h"
#include "platform/image/codecs.h"
#include "platform/io/files.h"
#include "platform/io/json.h"
#include "platform/rendering/renderer.h"
#include "platform/runtime/runtime.h"

using namespace content;

namespace {

constexpr int kPixels = 192;

/// Boxy things are seen across a corner, which takes more room.
const std::pair<std::string_view, Shot> kShots[] = {
    {"ch/", {.yaw = 15, .pitch = 5}},
    {"pro/", {.yaw = 30, .pitch = 20, .margin = 1.6f}},
    {"bg/", {.yaw = 30, .pitch = 25, .margin = 1.5f}},
    {"quad/", {.yaw = 25, .pitch = 10, .margin = 1.4f}},
};

void DrawIcon(const std::filesystem::path& folder, std::string_view item, const Shot& shot, Camera& camera) {
    const std::filesystem::path file = folder / fmt::format("{}.kvb", item);
    const Shared<ObjectTemplate> source = Package(file).Load<ObjectTemplate>(file.stem().string());
    if (!source) return;
    const Ref<SceneObject> model = source->Instantiate();
    const Image picture = Photograph(*model, shot, camera);
    SavePng(WithFolderCreated(folder / fmt::format("icon/{}.png", item)), picture);
    // The page that starts a new figure asks for the base bodies by their kind.
    const std::string id = file.stem().string();
    for (const std::string_view kind : {"cc", "vriod"}) {
        if (id.starts_with(fmt::format("ch_{}_", kind))) {
            SavePng(WithFolderCreated(folder / fmt::format("icon/ch/ch_cp02/{}/{}.png", kind, id)), picture);
        }
    }
    model->DestroyNow();
}

/// Each stored pose of a pose package, shown on a figure: a whole one for a body, its right hand for a hand.
void DrawPoseIcons(const std::filesystem::path& folder, std::string_view item, Camera& camera) {
    const bool isHand = item.starts_with("pose/hand/");
    const std::string id = std::filesystem::path(item).filename().string();
    pb::PoseLib library;
    const std::optional<std::string> stored = Package(folder / fmt::format("{}.kvb", item)).Read(id + ".bytes");
    if (!stored || !library.ParseFromString(*stored)) return;
    const std::string figureId = isHand ? "ch_vriod_002" : "ch_mannequin";
    const Shared<ObjectTemplate> figure =
        Package(folder / fmt::format("ch/{}.kvb", figureId)).Load<ObjectTemplate>(figureId);
    // The pages ask for a hand's icons under the hand they were drawn for.
    const std::string icons = isHand ? fmt::format("icon/pose/hand/righthand/{}", id) : fmt::format("icon/{}", item);
    for (const auto& entry : library.list()) {
        const Ref<SceneObject> model = figure->Instantiate();
        Animator& animator = *model->GetComponent<Animator>();
        ShowPose(animator, entry.value().pose());
        Shot shot{.yaw = 15, .pitch = 5};
        if (isHand) shot = {.pitch = 80, .span = 0.2f, .focus = animator.GetBone(HumanBone::RightMiddleProximal)};
        SavePng(WithFolderCreated(folder / fmt::format("{}/{}.png", icons, entry.key())),
                Photograph(*model, shot, camera));
        model->DestroyNow();
    }
}

/// Each expression of an expression package, on the base body's face.
void DrawExpressionIcons(const std::filesystem::path& folder, std::string_view item, Camera& camera) {
    const Package package(folder / fmt::format("{}.kvb", item));
    const std::optional<std::string> config = package.Read("config.json");
    if (!config) return;
    const Shared<ObjectTemplate> figure = Package(folder / "ch/ch_vriod_002.kvb").Load<ObjectTemplate>("ch_vriod_002");
    if (!figure) return;
    for (const Json& row : ParseJson(*config, item)) {
        const std::string key = row.value("filename", std::string());
        pb::FaceFrame expression;
        const std::optional<std::string> stored = package.Read(key + ".bytes");
        if (key.empty() || !stored || !expression.ParseFromString(*stored)) continue;
        const Ref<SceneObject> model = figure->Instantiate();
        for (const Ref<SkinnedMeshRenderer>& face : model->GetComponentsInChildren<SkinnedMeshRenderer>()) {
            if (!face->mesh) continue;
            // A shape is named "<group>.<name>", perhaps after a scope and ":"; an expression names the last part.
            std::map<std::string, int, std::less<>> shapes;
            for (int index = 0; index < std::ssize(face->mesh->blendShapes); ++index) {
                std::string_view name = face->mesh->blendShapes[index].name;
                if (const size_t scope = name.find(':'); scope != std::string_view::npos) name.remove_prefix(scope + 1);
                if (const size_t group = name.rfind('.'); group != std::string_view::npos)
                    name.remove_prefix(group + 1);
                shapes.emplace(std::string(name), index);
            }
            for (const pb::FaceNode& shape : expression.faceframes()) {
                if (const auto found = shapes.find(shape.skinname()); found != shapes.end()) {
                    face->SetBlendShapeWeight(found->second, shape.shapevalue());
                }
            }
        }
        Animator& animator = *model->GetComponent<Animator>();
        const Shot shot{.pitch = 5, .span = 0.3f, .focus = animator.GetBone(HumanBone::Head)};
        SavePng(WithFolderCreated(folder / fmt::format("icon/{}/{}.png", item, key)), Photograph(*model, shot, camera));
        model->DestroyNow();
    }
}

/// Each piece of clothing and hair, on its own, where the character editor asks for it.
void DrawClothIcons(const std::filesystem::path& folder, Camera& camera) {
    const Package package(folder / fmt::format("{}.kvb", kClothesPackage));
    for (const auto& [file, icon] : ClothIcons()) {
        const Shared<ObjectTemplate> piece = package.Load<ObjectTemplate>(file);
        if (!piece) continue;
        const Ref<SceneObject> model = piece->Instantiate();
        SavePng(WithFolderCreated(folder / (icon + ".png")), Photograph(*model, {.yaw = 20, .pitch = 10}, camera));
        model->DestroyNow();
    }
}

}  // namespace

int main(int argc, char** argv) try {
    if (argc != 2) {
        fmt::print(stderr, "Usage: make_icons FOLDER\n");
        return 2;
    }
    const Runtime runtime;
    // The engine's own components ride along unread: a picture needs only the meshes.
    PackageTypes::Get().keepsStandIns = true;
    const Ref<Camera> camera = MakeStudio(kPixels, {0.72f, 0.75f, 0.8f});
    for (const LibraryItem& item : LibraryItems()) {
        for (const auto& [kind, shot] : kShots) {
            if (item.name.starts_with(kind)) DrawIcon(argv[1], item.name, shot, *camera);
        }
        if (item.name.starts_with("pose/")) DrawPoseIcons(argv[1], item.name, *camera);
        if (item.name.starts_with("face/")) DrawExpressionIcons(argv[1], item.name, *camera);
    }
    DrawClothIcons(argv[1], *camera);
} catch (const std::exception& failure) {
    // The library works without icons, so a machine that cannot draw can still build it.
    fmt::print(stderr, "The library's icons are incomplete: {}\n", failure.what());
}
