/*
 * Packs a small skinned figure into an archive, loads it again and compares, then damages or
 * forges the archive and checks how loading fails. Most tests change the fixture's figure, call
 * Pack, and get a fresh instance through InstanceFrom. Others rewrite a file inside the archive
 * with Edited, or its stated sizes with Claiming. Whatever the damage, the expected outcome is an
 * Error that names the package and the fault, with other items still readable where the archive
 * itself opens.
 */
#include "platform/assets/package.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "platform/animation/clip_player.h"
#include "platform/assets/glb_format.h"
#include "platform/assets/package_types.h"
#include "platform/assets/package_writer.h"
#include "platform/base/scoped.h"
#include "platform/geometry/primitives.h"
#include "platform/io/files.h"
#include "platform/io/zip.h"
#include "platform/physics/collider.h"
#include "platform/rendering/renderer.h"
#include "support/runtime_test.h"

namespace platform {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::ThrowsMessage;

constexpr const char* kModelFile = "resources/0.glb";

// A resource that can hold another resource, which lets the tests build shared, nested and
// circular references. Describe names the fields for saving and for loading alike.
struct Note final : Resource {
    std::string text;
    Shared<Resource> attachment;

    void Describe(Fields& fields) {
        fields("text", text);
        fields("attachment", attachment);
    }
};

// Holds what is hard to store: references to objects and components in the same hierarchy, a
// double that may be infinite, and a nested resource.
struct Marker final : Component {
    std::vector<Ref<Object>> targets;
    double reach = 0;
    Shared<Note> note;

    void Describe(Fields& fields) override {
        fields("targets", targets);
        fields("reach", reach);
        fields("note", note);
    }
};

// Builds a mesh that fills the optional parts of the format: colours, two bone weights per vertex,
// bind poses, an empty submesh, one made of lines, and a blend shape with two frames.
Shared<Mesh> MakeLimb() {
    const auto mesh = MakeCubeMesh({1, 2, 3});
    const size_t count = mesh->positions.size();
    for (size_t i = 0; i < count; ++i) {
        // The two weights of a vertex add up to 1; vertex 10 has 0.1 for bone 0 and 0.9 for bone
        // 1.
        mesh->boneWeights.push_back({{0, 1}, {0.01f * i, 1 - 0.01f * i}});
        mesh->colors.push_back({0.03f * i, 0.5f, 1, 1});
    }
    mesh->bindPoses = {Mat4{}, Mat4::Trs({1, 2, 3}, Quat::Euler(10, 20, 30))};
    mesh->subMeshes.push_back({});
    mesh->subMeshes.push_back({{0, 5, 5, 9}, Topology::Lines});
    // The mesh's own normals and positions serve as offsets, because they already have one entry
    // per vertex. The frames apply at weights 50 and 100.
    mesh->AddBlendShape({"Swell", {{50, mesh->normals, {}, {}}, {100, mesh->positions, mesh->normals, {}}}});
    return mesh;
}

class PackageTest : public RuntimeTest {
protected:
    // The members below are initialized before this body runs, in the order of their declaration:
    // figure before bone, which becomes its child, and before skin, which is its component.
    PackageTest() {
        // The registry is shared by the whole process while the fixture is built anew for each
        // test, so these types are registered repeatedly.
        PackageTypes::Get().AddComponents<Marker>();
        PackageTypes::Get().AddRecords<Note>();

        material->SetTexture("_Detail", MakeShared<Texture2D>(Image(2, 2, {1, 2, 3, 4})));
        // The three scales differ and one is negative, so the pose cannot be reduced to a rotation
        // with a single size.
        bone->GetTransform().SetLocal({{1, 2, 3}, Quat::Euler(15, 25, 35), {1, -2, 3}});
        bone->SetLayer(8);
        bone->tag = "手";
        bone->SetActive(false);
        skin->mesh = MakeLimb();
        skin->bones = {figure->GetTransform(), bone->GetTransform()};
        // The empty slot must survive as well, or later materials would move to the wrong submesh.
        skin->materials = {material, nullptr};
        // 70 lies between the two frames of the blend shape, at 50 and 100.
        skin->SetBlendShapeWeight(0, 70);
        // The collider uses the very mesh that the renderer has, so a loaded copy can be checked
        // for sharing.
        figure->AddComponent<MeshCollider>()->SetMesh(skin->mesh);
    }

    // Both items have the base name "figure". Loading an ObjectTemplate by that name gives the
    // prefab, and reading text by it gives "[1]".
    Bytes Pack() {
        PackageWriter writer("ch/figure");
        writer.Add("models/Figure.prefab", ObjectTemplate::Capture(*figure));
        writer.AddText("figure.json", "[1]");
        return writer.Finish();
    }

    // The package is a temporary that is gone when this returns, so the instance must not depend
    // on it for its mesh or materials.
    static Ref<SceneObject> InstanceFrom(Bytes archive) {
        return Package(std::move(archive), "figure.kvb").Load<ObjectTemplate>("figure")->Instantiate();
    }

    /// The archive with one file changed, and with checksums that hide it.
    static Bytes Edited(const Bytes& archive, std::string_view file, const std::function<void(Bytes&)>& edit) {
        // Each entry is unpacked and written again, so the new archive gets checksums that fit the
        // changed content. A name that matches no entry changes nothing.
        const ZipReader reader(archive, "archive");
        ZipWriter writer({.password = {}, .level = 0});
        for (const ZipEntry& entry : reader.Entries()) {
            Bytes content = reader.Read(entry);
            if (entry.name == file) edit(content);
            writer.AddFile(entry.name, std::move(content));
        }
        return writer.Finish();
    }

    Shared<Material> material = MakeShared<Material>("Hidden/Copy");
    Ref<SceneObject> figure = SceneObject::Create("Figure");
    Ref<SceneObject> bone = SceneObject::Create("Bone", figure->GetTransform());
    Ref<SkinnedMeshRenderer> skin = figure->AddComponent<SkinnedMeshRenderer>();
};

TEST_F(PackageTest, KeepsAModelsMeshHierarchyAndComponents) {
    const auto marker = figure->AddComponent<Marker>();
    // The targets are an object, an empty reference and a component, in that order, and the null
    // must keep its place in the list.
    marker->targets = {bone, nullptr, skin};
    // JSON has no number for infinity and requires valid UTF-8, which the byte FF in the note's
    // text is not. Both values therefore need a form of their own in the model's JSON.
    marker->reach = kInfinity;
    marker->note = MakeShared<Note>();
    marker->note->text = "\xff\x01";
    marker->SetEnabled(false);

    const auto copy = InstanceFrom(Pack());
    Transform& copiedBone = copy->GetTransform().Child(0);
    EXPECT_EQ(copy->name, "Figure(Clone)");
    EXPECT_EQ(copiedBone.Local(), bone->GetTransform().Local());
    EXPECT_EQ(copiedBone.GetObject().Layer(), 8);
    EXPECT_EQ(copiedBone.GetObject().tag, "手");
    EXPECT_FALSE(copiedBone.GetObject().IsActive());

    const auto copiedSkin = copy->GetComponent<SkinnedMeshRenderer>();
    const auto copiedMarker = copy->GetComponent<Marker>();
    // The references must lead to the copy's own bone and skin, not to the originals that were
    // captured.
    EXPECT_EQ(copiedMarker->targets, (std::vector<Ref<Object>>{copiedBone.GetObject(), nullptr, copiedSkin}));
    EXPECT_EQ(copiedMarker->reach, kInfinity);
    EXPECT_EQ(copiedMarker->note->text, "\xff\x01");
    EXPECT_FALSE(copiedMarker->IsEnabled());
    // One shared mesh must come back as one object, not as two equal ones.
    EXPECT_EQ(copy->GetComponent<MeshCollider>()->GetMesh(), copiedSkin->mesh);
    // Baking combines blend shape, bone poses and weights, so equal positions show that these
    // still work together after loading.
    EXPECT_EQ(copiedSkin->Bake()->positions, skin->Bake()->positions);

    const Mesh &before = *skin->mesh, &after = *copiedSkin->mesh;
    // The tuple holds references into the mesh passed in, so it must not outlive that mesh.
    const auto lists = [](const Mesh& m) {
        return std::tie(m.name, m.positions, m.normals, m.tangents, m.uvs, m.colors, m.boneWeights, m.bindPoses);
    };
    EXPECT_TRUE(lists(before) == lists(after));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(At(after.subMeshes, i).indices, before.subMeshes[i].indices);
        EXPECT_EQ(At(after.subMeshes, i).topology, before.subMeshes[i].topology);
    }
    const auto& frames = At(after.blendShapes, after.FindBlendShape("Swell").value()).frames;
    EXPECT_EQ(At(frames, 0).weight, 50);
    EXPECT_EQ(At(frames, 0).positions, before.normals);
    EXPECT_EQ(At(frames, 1).normals, before.normals);
}

TEST_F(PackageTest, AViewerSeesARightHandedSkinnedModel) {
    const Bytes glb = ZipReader(Pack(), "archive").Read(kModelFile);
    tinygltf::Model model;
    std::string fault, warnings;
    ASSERT_TRUE(tinygltf::TinyGLTF().LoadBinaryFromMemory(&model, &fault, &warnings, glb.data(), glb.size())) << fault;
    // glTF is right-handed, so x changes its sign: the bone at (1, 2, 3) is stored at (-1, 2, 3).
    EXPECT_EQ(model.nodes.at(1).translation, (std::vector<double>{-1, 2, 3}));
    EXPECT_EQ(model.skins.at(model.nodes[0].skin).joints, (std::vector{0, 1}));

    const tinygltf::Primitive& part = model.meshes.at(model.nodes[0].mesh).primitives.at(0);
    // A general viewer sees one morph target, although the shape has two frames; the test above
    // shows that the package itself brings back both.
    EXPECT_EQ(part.targets.size(), 1);
    const auto data = [&](int accessor) {
        // This takes the start of the buffer view alone, so it holds for accessors without an
        // offset of their own, and the casts below need tightly packed floats and 32-bit indices.
        return model.buffers[0].data.data() + model.bufferViews[model.accessors[accessor].bufferView].byteOffset;
    };
    const auto* at = reinterpret_cast<const Vec3*>(data(part.attributes.at("POSITION")));
    const auto* index = reinterpret_cast<const uint32_t*>(data(part.indices));
    // The first 36 indices are the cube's twelve triangles. The cube surrounds the origin, so a
    // normal that points the same way as a corner points outwards. Mirroring x without also
    // reversing the order of the corners would make these products negative.
    for (int i = 0; i < 36; i += 3) {
        const Vec3 a = at[index[i]], b = at[index[i + 1]], c = at[index[i + 2]];
        EXPECT_GT(Dot(Cross(b - a, c - a), a), 0) << "anticlockwise from outside";
    }
}

TEST_F(PackageTest, FindsItemsByAnyFormOfTheirNameAndKeepsSharing) {
    const auto note = MakeShared<Note>();
    note->attachment = MakeConeMesh();
    PackageWriter writer("mat/basic");
    writer.AddText("Texts/Xray.json", "first");
    writer.AddText("xray", "exact");
    writer.Add("materials/Xray.mat", material);
    writer.Add("a.prefab", ObjectTemplate::Capture(*figure));
    // This template is built by a function and has no captured source, yet it uses the same mesh
    // as the figure, so the two prefabs share a resource within the package.
    writer.Add("b.prefab", MakeShared<ObjectTemplate>("b", [this](SceneObject& root) {
                   root.AddComponent<MeshRenderer>()->mesh = skin->mesh;
               }));
    writer.Add("note.asset", note);
    // Names that differ only in case collide, here with "xray". The refused item leaves the writer
    // usable.
    EXPECT_THROW(writer.AddText("XRAY", ""), Error);
    const TemporaryFolder folder;
    writer.Save(folder / "basic.kvb");
    // Finish can be called again after Save and gives the same bytes.
    EXPECT_EQ(ReadFile(folder / "basic.kvb"), writer.Finish());

    const Package package(folder / "basic.kvb");
    EXPECT_EQ(package.GetName(), "mat/basic");
    EXPECT_EQ(package.ItemNames().at(0), "Texts/Xray.json");
    // A name matches as a full path, as a file name or without its extension, in any case. An
    // exact item name comes before a shortened one, so "Xray" finds the item "xray" and not
    // Texts/Xray.json, and a mere part such as "ray" finds nothing.
    EXPECT_EQ(package.Read("texts/xray.JSON"), "first");
    EXPECT_EQ(package.Read("xray.json"), "first");
    EXPECT_EQ(package.Read("Xray"), "exact");
    EXPECT_EQ(package.Read("ray"), std::nullopt);
    EXPECT_EQ(package.LoadAll<ObjectTemplate>().size(), 2);
    EXPECT_EQ(package.Load<Note>("note")->attachment.As<Mesh>()->positions, MakeConeMesh()->positions);

    const auto b = package.Load<ObjectTemplate>("b")->Instantiate()->GetComponentInChildren<MeshRenderer>();
    const auto a = package.Load<ObjectTemplate>("a")->Instantiate()->GetComponent<SkinnedMeshRenderer>();
    EXPECT_EQ(b->GetName(), "b(Clone)");
    // The prefabs are loaded by separate calls, so the package must hand out the same mesh object
    // for both.
    EXPECT_EQ(a->mesh, b->mesh);
    // The requested type decides between items of one name: "xray" gives text above and the
    // material here, the same object that the prefab uses.
    EXPECT_EQ(a->materials[0], package.Load<Material>("xray"));
}

TEST_F(PackageTest, KeepsMaterialsAndTheirTextures) {
    // Most pixels are fully transparent but still have colour, which must not be lost in storage.
    Image picture(2, 2, {9, 8, 7, 0});
    picture.At(1, 0) = {200, 0, 0, 255};
    const auto map = MakeShared<Texture2D>(picture, PixelFormat::Linear8);
    map->wrap = Wrap::Clamp;
    // This level is not what averaging the picture would give, so it has to be stored and cannot
    // be generated anew on loading.
    map->SetMipLevel(1, Image(1, 1, {5, 5, 5, 5}));
    Cubemap::Faces faces;
    // Values up to 500 lie far outside what 8-bit channels hold, so the faces need a
    // floating-point format.
    for (int i = 0; i < 6; ++i) faces[i] = FloatImage(2, 2, {100.0f * i, 0.1f, 0});
    material->SetTexture("_Map", map);
    material->SetTexture("_Sky", MakeShared<Cubemap>(faces));
    material->SetTexture("_Glow", MakeShared<Texture2D>(faces[3]));
    material->SetFloat("_Float", 0.1f);
    // A float cannot hold this number and would round it to 123456792, so integers must be stored
    // as such.
    material->SetInt("_Int", 123456789);
    material->SetColor("_Tint", {0.1f, 0.2f, 0.3f, 0.4f});
    material->SetMatrix("_Matrix", Mat4::Translate({1, 2, 3}));
    material->SetKeyword("CUTOUT", true);
    material->SetQueue(2450);

    const auto copy = InstanceFrom(Pack())->GetComponent<Renderer>()->materials.at(0);
    EXPECT_EQ(copy->GetShader(), material->GetShader());
    EXPECT_EQ(copy->Queue(), 2450);
    EXPECT_TRUE(copy->HasKeyword("CUTOUT"));
    // Textures are left out, since the loaded ones are different objects; their contents are
    // compared one by one below.
    const auto numbers = [](const Property& p) { return std::tie(p.name, p.type, p.value, p.integer, p.array); };
    EXPECT_TRUE(std::ranges::equal(copy->All(), material->All(), {}, numbers, numbers));
    const auto copiedMap = copy->GetTexture("_Map").As<Texture2D>();
    EXPECT_EQ(copiedMap->Pixels(), picture);
    EXPECT_EQ(copiedMap->Pixels(1), map->Pixels(1));
    EXPECT_EQ(copiedMap->Format(), PixelFormat::Linear8);
    EXPECT_EQ(copiedMap->wrap, Wrap::Clamp);
    EXPECT_EQ(copy->GetTexture("_Sky").As<Cubemap>()->Pixels(), faces);
    EXPECT_EQ(copy->GetTexture("_Glow").As<Texture2D>()->FloatPixels(), faces[3]);
}

TEST_F(PackageTest, AnAnimatedPropStillMoves) {
    const auto clip = MakeShared<AnimationClip>();
    clip->name = "Rise";
    // The path is relative to the object that has the player, so the copy's player moves the
    // copy's own Bone.
    clip->SetCurve("Bone", "localPosition.y", Curve({{0, 0}, {2, 7}}));
    figure->AddComponent<ClipPlayer>()->AddClip(clip);

    const auto copy = InstanceFrom(Pack());
    const auto player = copy->GetComponent<ClipPlayer>();
    player->Sample(*At(player->States(), 0).clip, 2);
    EXPECT_FLOAT_EQ(copy->GetTransform().Child(0).LocalPosition().y, 7);
}

TEST_F(PackageTest, SkipsAnUnknownComponentWithoutBendingReferences) {
    const auto unknown = figure->AddComponent<StandInComponent>();
    unknown->type = "Unheard";
    const auto box = figure->AddComponent<BoxCollider>();
    const auto standIn = figure->AddComponent<StandInComponent>();
    Marker values;
    values.targets = {unknown, box};
    standIn->type = "Marker";
    standIn->fields = Fields::Save(values);

    const auto copy = InstanceFrom(Pack());
    // The reference to the skipped component becomes null, while the next still finds the box,
    // although one component before it is missing from the copy.
    EXPECT_EQ(copy->GetComponent<Marker>()->targets,
              (std::vector<Ref<Object>>{nullptr, copy->GetComponent<BoxCollider>()}));
    EXPECT_THAT(log.TakeLines(), testing::Contains(AllOf(HasSubstr("figure.kvb"), HasSubstr("Unheard"))));
}

TEST_F(PackageTest, AToolThatKeepsStandInsReadsBackWhatTheGeneratorWrote) {
    const auto standIn = figure->AddComponent<StandInComponent>();
    standIn->type = "Unheard";
    standIn->fields = FieldValue{FieldValue::Record{{"size", FieldValue{2.5}}}};
    const auto marker = figure->AddComponent<Marker>();
    marker->targets = {standIn};
    const auto file = Pack();

    // Set after packing, so it affects the reading alone. The flag is global, and the guard resets
    // it even when an assertion ends the test early.
    PackageTypes::Get().keepsStandIns = true;
    const ScopeExit reset([] { PackageTypes::Get().keepsStandIns = false; });
    const auto copy = InstanceFrom(file);
    const auto kept = copy->GetComponent<StandInComponent>();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->type, "Unheard");
    ASSERT_TRUE(kept->fields.Find("size"));
    EXPECT_EQ(kept->fields.Find("size")->As<double>(), 2.5);
    EXPECT_EQ(copy->GetComponent<Marker>()->targets, (std::vector<Ref<Object>>{kept}));
    EXPECT_THAT(log.TakeLines(), testing::Not(testing::Contains(HasSubstr("Unheard"))));
}

TEST_F(PackageTest, RefusesToWriteWhatCouldNotBeReadBack) {
    const auto marker = figure->AddComponent<Marker>();
    const auto pack = [this] { Pack(); };
    // The target is an object that is not part of the captured hierarchy.
    marker->targets = {SceneObject::Create("Stranger")};
    EXPECT_THAT(pack, ThrowsMessage<Error>(AllOf(HasSubstr("Figure.prefab"), HasSubstr("outside"))));
    // Packing stops at its first fault, so each one has to be cleared before the next can be seen.
    marker->targets = {};
    marker->note = MakeShared<Note>();
    // A resource that contains itself would have no end when written out.
    marker->note->attachment = marker->note;
    EXPECT_THAT(pack, ThrowsMessage<Error>(HasSubstr("itself")));
    marker->note->attachment = material->GetShader();
    EXPECT_THAT(pack, ThrowsMessage<Error>(HasSubstr("Shader")));
}

// Each case replaces one value in the model's JSON, found by its JSON pointer, and leaves the rest
// intact, so the expected fault can come from that value alone.
TEST_F(PackageTest, NamesTheFaultOfADamagedModelAndKeepsOtherItemsUsable) {
    const struct {
        const char* pointer;
        Json value;
        const char* fault;
    } cases[] = {
        {"/accessors/0/count", 1 << 30, "beyond its buffer"},
        {"/accessors/0/bufferView", 999, "no buffer view"},
        {"/accessors/0/type", "VEC2", "wrong layout"},
        {"/bufferViews/0/byteOffset", UINT64_MAX - 8, "beyond its buffer"},
        {"/extras/meshes/0/bindPoses", -1, "refers to bone"},
        {"/nodes/1/children", {0}, "as a child"},
        {"/nodes/1/scale", {1, 1}, "2 numbers"},
        {"/nodes/0/extras/components/0/fields/mesh/$resource", 0, "needs itself"},
        {"/nodes/0/extras/components/0/fields/mesh/$resource", 99, "no resource 99"},
        {"/nodes/0/extras/components/0/fields/bones/0/$link/0", 7, "Index 7"},
    };
    const Bytes archive = Pack();
    for (const auto& damage : cases) {
        SCOPED_TRACE(damage.pointer);
        const auto edit = [&](Bytes& glb) {
            Json json = ParseJson(glb_format::JsonChunkOf(glb), "model");
            json[Json::json_pointer(damage.pointer)] = damage.value;
            glb = glb_format::WithJsonChunk(glb, json);
        };
        // Opening succeeds in spite of the damage; the fault appears when the model is loaded, and
        // the text item can still be read afterwards.
        const Package package(Edited(archive, kModelFile, edit), "bad.kvb");
        EXPECT_THAT([&] { package.Load<ObjectTemplate>("figure"); },
                    ThrowsMessage<Error>(AllOf(HasSubstr("bad.kvb"), HasSubstr(damage.fault))));
        EXPECT_EQ(package.Read("figure"), "[1]");
    }
    // The last 30 bytes include the 22 of the ZIP's closing record, so here the constructor itself
    // fails.
    EXPECT_THAT([&] { Package(Bytes(archive.begin(), archive.end() - 30), "cut.kvb"); },
                ThrowsMessage<Error>(HasSubstr("cut.kvb")));
}

/// The archive with the size that the central directory states for each stored file other than the manifest replaced
/// by `size`, where `isForged` holds for its name.
Bytes Claiming(Bytes archive, uint32_t size, const std::function<bool(std::string_view)>& isForged) {
    // Offsets within a file's record in the central directory. The fixed part has 46 bytes and is
    // followed by the name, the extra field and the comment.
    constexpr size_t kSize = 24, kNameLength = 28, kExtraLength = 30, kCommentLength = 32, kName = 46;
    const auto field = [&](size_t at, size_t bytes = 2) {
        // Starts at zero because two bytes may be copied into four. The result is right on a
        // little-endian machine, as ZIP stores its numbers that way.
        uint32_t value = 0;
        std::memcpy(&value, &archive[at], bytes);
        return size_t{value};
    };
    // The directory starts where its closing record, without a comment, says.
    size_t at = field(archive.size() - 6, 4);
    // The closing record has 22 bytes; the number of entries is at its byte 10, hence size - 12,
    // and the directory's offset at byte 16, hence size - 6.
    for (size_t count = field(archive.size() - 12); count > 0; --count) {
        const std::string name(AsText(archive).substr(at + kName, field(at + kNameLength)));
        if (name != "manifest.json" && isForged(name)) std::memcpy(&archive[at + kSize], &size, sizeof size);
        // The three lengths vary, so the next record can be found only by adding them up.
        at += kName + field(at + kNameLength) + field(at + kExtraLength) + field(at + kCommentLength);
    }
    return archive;
}

TEST_F(PackageTest, ABombIsRefusedWithItsReasonBeforeItsFilesAreRead) {
    PackageWriter zeros("pro/bomb");
    // 80 MiB of zeros shrink to less than 200,000 bytes, a ratio of more than 400.
    zeros.AddBytes("zeros.bin", Bytes(80 << 20, 0));
    const struct {
        Bytes archive;
        const char* fault;
    } bombs[] = {
        {zeros.Finish(), "more than 100 times as many"},
        // Two stored files of 3 GB each, stated by a package of a few kilobytes.
        {Claiming(Pack(), 3'000'000'000, [](std::string_view) { return true; }), "more than 4294967296 bytes"},
    };
    // Each 3 GB claim fits into 32 bits, but their sum does not: cut to 32 bits, 6,000,000,000
    // would become 1,705,032,704 and pass the limit.
    for (const auto& [archive, fault] : bombs) {
        EXPECT_LT(archive.size(), 200'000u);
        EXPECT_THAT([&] { Package(archive, "bomb.kvb"); },
                    ThrowsMessage<Error>(AllOf(HasSubstr("bomb.kvb is not opened"), HasSubstr(fault))));
    }

    // Packed with enough else to pass the ratio, a file that claims more than one may hold is refused when it is read,
    // and the others stay usable. One whose content runs past its stated size is refused as it arrives.
    Bytes noise(8 << 20);
    // Random bytes hardly compress, so the archive stays near 8 MiB. The claim of 600 MiB is then
    // about 75 times its size, below the limit of 100. The generator has its default seed, so each
    // run gets the same bytes.
    std::ranges::generate(noise, std::mt19937());
    PackageWriter writer("pro/claims");
    writer.AddBytes("noise.bin", noise);
    writer.AddText("small.json", std::string(1000, 's'));
    writer.AddText("runs-on.json", std::string(1000, 'r'));
    const Bytes honest = writer.Finish();
    const ZipReader reader(honest, "claims.kvb");
    // Finds a stored file by the first letter of its content instead of by its name. It reads from
    // the unchanged archive, because the forged sizes would get in the way, and `reader` must
    // outlive the returned function.
    const auto holding = [&](char letter) {
        return [&reader, letter](std::string_view name) { return AsText(reader.Read(name)).starts_with(letter); };
    };
    // The 's' file claims 600 MiB, more than an entry may hold, and the 'r' file claims 10 bytes
    // but has 1000.
    const Package package(Claiming(Claiming(honest, 600 << 20, holding('s')), 10, holding('r')), "claims.kvb");
    EXPECT_THAT([&] { package.Read("small.json"); },
                ThrowsMessage<Error>(AllOf(HasSubstr("claims.kvb"), HasSubstr("629145600 bytes are more than the "
                                                                              "536870912 that an entry may hold"))));
    EXPECT_THAT([&] { package.Read("runs-on.json"); },
                ThrowsMessage<Error>(AllOf(HasSubstr("claims.kvb"), HasSubstr("not the stated one"))));
    EXPECT_TRUE(package.Load<DataFile>("noise")->bytes == noise);
}

TEST_F(PackageTest, RandomDamageGivesAnErrorOrAModel) {
    const Bytes archive = Pack();
    const std::vector<ZipEntry> files = ZipReader(archive, "archive").Entries();
    // The default seed makes the 600 rounds the same in every run, so a failing round can be
    // repeated.
    std::mt19937 random;
    for (int round = 0; round < 600; ++round) {
        // Changing digits mostly keeps JSON well-formed, and so reaches the checks behind the parser.
        const auto damage = [&](Bytes& content) {
            // Content must not be empty here, as the remainder by a size of zero is undefined.
            auto at = content.begin() + random() % content.size();
            // Two rounds in three move on to the next digit. The search ends before the last byte,
            // so without a match `at` is that byte and can still be written.
            if (round % 3 != 0) at = std::find_if(at, content.end() - 1, [](uint8_t c) { return std::isdigit(c); });
            *at = round % 3 != 0 ? '0' + random() % 10 : random();
        };
        // Odd rounds damage the model; even rounds pick any file of the archive, including the
        // model.
        const std::string file = round % 2 ? kModelFile : files[random() % files.size()].name;
        try {
            // An instance that loads in spite of the damage is destroyed at once, so that none
            // piles up over the rounds. An exception other than Error is not caught and fails the
            // test.
            InstanceFrom(Edited(archive, file, damage))->DestroyNow();
        } catch (const Error&) {
        }
    }
}

}  // namespace
}  // namespace platform
