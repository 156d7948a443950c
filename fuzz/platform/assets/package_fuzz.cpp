// Packages: opened, every item loaded and every template made into objects, as the library and imports use them.
//
// An input is a list of files, each a name and content of `InputWriter::Sized`, that are stored into an archive
// before it is opened: so the fuzzer reaches what lies inside the archive without forging its checksums.

#include "platform/assets/package.h"
#include "platform/assets/package_writer.h"
#include "platform/geometry/primitives.h"
#include "platform/io/zip.h"
#include "platform/rendering/renderer.h"
#include "platform/runtime/runtime.h"
#include "support/fuzz_target.h"

namespace Kuvo3::fuzz {

namespace {

platform::Runtime& TheRuntime() {
    static platform::Runtime runtime;
    return runtime;
}

/// A figure of two bones with a skinned mesh of two materials, one of them with a texture.
Bytes FigurePackage() {
    using namespace platform;
    TheRuntime();
    const Ref<SceneObject> figure = SceneObject::Create("Figure");
    const Ref<SceneObject> bone = SceneObject::Create("Bone", figure->GetTransform());
    bone->GetTransform().SetLocal({{1, 2, 3}, Quat::Euler(15, 25, 35), {1, -2, 3}});
    bone->tag = "手";
    const Shared<Material> material = MakeShared<Material>("Hidden/Copy");
    material->SetTexture("_Detail", MakeShared<Texture2D>(Image(2, 2, {1, 2, 3, 4})));
    const Ref<SkinnedMeshRenderer> skin = figure->AddComponent<SkinnedMeshRenderer>();
    skin->mesh = MakeCubeMesh({1, 2, 3});
    for (size_t i = 0; i < skin->mesh->positions.size(); ++i)
        skin->mesh->boneWeights.push_back({{0, 1}, {0.25f, 0.75f}});
    skin->mesh->bindPoses = {Mat4{}, Mat4::Trs({1, 2, 3}, Quat::Euler(10, 20, 30))};
    skin->mesh->AddBlendShape({"Swell", {{100, skin->mesh->positions, skin->mesh->normals, {}}}});
    skin->bones = {figure->GetTransform(), bone->GetTransform()};
    skin->materials = {material, nullptr};

    PackageWriter writer("ch/figure");
    writer.Add("models/Figure.prefab", ObjectTemplate::Capture(*figure));
    writer.Add("materials/skin.mat", material);
    writer.AddText("figure.json", R"({"scale": [1, 2, 3]})");
    writer.AddBytes("notes.bin", {0, 1, 2, 3});
    Bytes archive = writer.Finish();
    figure->DestroyNow();
    return archive;
}

}  // namespace

std::vector<Bytes> Seeds() {
    const platform::ZipReader archive(FigurePackage(), "figure.kvb");
    InputWriter files;
    for (const platform::ZipEntry& entry : archive.Entries()) files.Sized(entry.name).Sized(archive.Read(entry));
    return {files.bytes};
}

void Run(ByteView input) {
    using namespace platform;
    TheRuntime();
    InputReader files(input);
    ZipWriter writer({.level = 0});
    while (!files.AtEnd()) {
        std::string name = files.SizedText();
        const ByteView content = files.Sized();
        writer.AddFile(std::move(name), Bytes(content.begin(), content.end()));
    }
    const Package package(writer.Finish(), "input.kvb");
    for (const std::string& name : package.ItemNames()) {
        try {
            if (const Shared<ObjectTemplate> found = package.Load<ObjectTemplate>(name))
                found->Instantiate()->DestroyNow();
            package.Load<Resource>(name);
            package.Read(name);
        } catch (const Error&) {
            // One damaged item leaves the others readable.
        }
    }
}

}  // namespace Kuvo3::fuzz
