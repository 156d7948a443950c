/*
 * Rescales chosen blend shapes of a mesh in place, and logs how the vertex positions of two meshes
 * differ when a key is pressed. Both paths find their mesh through MeshOf, which prefers a skinned
 * renderer on the object to a plain one.
 */
#include "scene/behaviours/test_blend_shape.h"

#include "common/tools/command_keys.h"
#include "platform/rendering/renderer.h"
#include "platform/scene/fields.h"

namespace Kuvo3 {
namespace {

Shared<Mesh> MeshOf(const Renderer& renderer) {
    if (const auto skinned = renderer.GetComponent<SkinnedMeshRenderer>()) return skinned->mesh;
    const auto plain = renderer.GetComponent<MeshRenderer>();
    return plain ? Shared<Mesh>(plain->mesh) : nullptr;
}

std::string Spelt(Vec3 v) { return fmt::format("({}, {}, {})", v.x, v.y, v.z); }

}  // namespace

void TestBlendShape::RebuildBlendShape(Renderer& target, std::span<const std::string_view> names, float scale) {
    const Shared<Mesh> mesh = MeshOf(target);
    if (!mesh) return LogWarning("\"{}\" has no mesh whose blend shapes could be rescaled", target.GetName());

    const auto isAbsent = [&mesh](const std::vector<Vec3>& offsets) {
        // A frame counts as having positions only if it holds one offset for each vertex.
        return offsets.size() != mesh->positions.size();
    };
    for (BlendShape& shape : mesh->blendShapes) {
        // This comes before the name test, so frames without positions are dropped from every
        // shape, not just from the named ones.
        std::erase_if(shape.frames, [&](const BlendShapeFrame& frame) { return isAbsent(frame.positions); });
        if (std::ranges::find(names, shape.name) == names.end()) continue;
        for (BlendShapeFrame& frame : shape.frames) {
            for (Vec3& offset : frame.positions) offset *= scale;
        }
    }
    // Shapes left without frames go too, which moves later ones down: if the second of three is
    // removed, the third changes from index 2 to 1. Code that addresses shapes by index must look
    // them up again.
    std::erase_if(mesh->blendShapes, [](const BlendShape& shape) { return shape.frames.empty(); });
    mesh->MarkChanged();
}

void TestBlendShape::Compare() const {
    const Shared<Mesh> first = MeshOf(*target);
    const Shared<Mesh> second = MeshOf(*targetB);
    // Counts the vertices whose positions differ, which is the number in the closing log line.
    int different = 0;
    for (int i = 0; i < first->VertexCount(); ++i) {
        const Vec3 a = first->positions[i];
        const Vec3 b = At(second->positions, i);
        Log("[{}] : {} : {}", i, Spelt(a), Spelt(b));
        if (a != b) ++different;
    }
    Log("Dont Compare Count : {}", different);
}

void TestBlendShape::Update() {
    // C starts the comparison, unless B was pressed in the same update.
    if (!CommandKeys::WasPressed(Key::B) && CommandKeys::WasPressed(Key::C)) Compare();
}

void TestBlendShape::Describe(Fields& fields) {
    fields("target", target);
    fields("targetB", targetB);
}

}  // namespace Kuvo3
