// make_icons FOLDER: draws "icon/<library path>.png" for each model of the starter library in FOLDER.

#include "content/library.h"
#include "content/studio.h"
#include "platform/assets/package.h"
#include "platform/assets/package_types.h"
#include "platform/image/codecs.h"
#include "platform/io/files.h"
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
    SavePng(WithFolderCreated(folder / fmt::format("icon/{}.png", item)), Photograph(*model, shot, camera));
    model->DestroyNow();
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
    }
} catch (const std::exception& failure) {
    // The library works without icons, so a machine that cannot draw can still build it.
    fmt::print(stderr, "The library's icons are incomplete: {}\n", failure.what());
}
