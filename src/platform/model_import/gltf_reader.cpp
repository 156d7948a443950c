/*
 * Loads a glTF or GLB file, with the humanoid of a VRM avatar if it has one, into the engine's
 * ModelData. ReadGltf looks through the JSON for extensions that rule the file out, lets tinygltf
 * parse the content through callbacks confined to the model's folder, and hands the parsed model
 * to a GltfReader that serves for one Read. The reader fills data_ in a fixed order, because
 * materials look up textures, and skins, humanoid bones and clips look up nodes through nodeOf_.
 * Broken references mostly throw and refuse the whole file, while a picture that cannot be decoded
 * is recorded and left out.
 */
#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <span>

#include <nlohmann/json.hpp>
#include <tiny_gltf.h>

#include "platform/base/log.h"
#include "platform/image/codecs.h"
#include "platform/io/files.h"
#include "platform/model_import/model_readers.h"

namespace platform {
namespace {

using Value = tinygltf::Value;

/// External buffers and pictures are read from the model's folder and below it only.
struct FolderAccess {
    // tinygltf gets this object as a bare pointer through its callbacks, so it has to outlive the
    // load.
    std::filesystem::path folder;
    std::string base;  // As tinygltf joins it to a relative name.
    // Each confined path stands here once, in the order of first reading. ReadGltf moves the list
    // into the model's `sideFiles` when the load is over.
    std::vector<std::filesystem::path> opened;
};

bool ExistsInFolder(const std::string& path, void* access);

// Cuts the base and its slash off the path and lets TryConfinePath judge the rest. With the base
// "models/fox", the path "models/fox/skin.png" leaves "skin.png", while "models/fox2/skin.png" is
// refused because the slash belongs to the compared prefix. The test for existence and the reading
// both come through here, so they agree about what may be reached.
std::optional<std::filesystem::path> Confined(const std::string& path, const FolderAccess& access) {
    if (!path.starts_with(access.base + "/")) return std::nullopt;
    return TryConfinePath(access.folder, std::string_view(path).substr(access.base.size() + 1));
}

bool ExistsInFolder(const std::string& path, void* access) {
    const auto confined = Confined(path, *static_cast<FolderAccess*>(access));
    return confined && std::filesystem::is_regular_file(*confined);
}

// Hands the path back unexpanded, so that Confined still finds the base at its start.
std::string KeepPath(const std::string& path, void*) { return path; }

// No exception leaves this callback: a failed read becomes `false` with the reason in `fault`,
// from where the library passes it on to ReadGltf.
bool ReadFromFolder(std::vector<unsigned char>* out, std::string* fault, const std::string& path, void* access) {
    const auto confined = Confined(path, *static_cast<FolderAccess*>(access));
    if (!confined) {
        *fault = fmt::format("\"{}\" lies outside the model's folder", path);
        return false;
    }
    try {
        *out = ReadFile(*confined);
        auto& opened = static_cast<FolderAccess*>(access)->opened;
        if (std::ranges::find(opened, *confined) == opened.end()) opened.push_back(*confined);
        return true;
    } catch (const std::exception& failure) {
        *fault = failure.what();
        return false;
    }
}

// Reports failure for whatever the library asks to write, so nothing reaches the disk through
// these callbacks.
bool WriteNothing(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }

// The pictures are decoded later by the engine's own codecs, which also put the bottom row first.
bool KeepEncoded(tinygltf::Image* image, const int, std::string*, std::string*, int, int, const unsigned char* bytes,
                 int size, void*) {
    // The still encoded bytes are copied, because the pointer is only lent for this call and
    // ReadTextures decodes them after the load is over.
    image->image.assign(bytes, bytes + size);
    // -1 marks the size as unknown until the picture is decoded. Returning true keeps the library
    // from treating the undecoded picture as a failure.
    image->width = image->height = -1;
    return true;
}

/// Where a material's picture lies on its part: the set of texture coordinates that it reads, and how they are
/// scaled, turned and moved, in the file's own texture space (origin at the top left, rotation in radians).
struct UvPlacement {
    int texCoord = 0;
    Vec2 offset{0, 0}, scale{1, 1};
    float rotation = 0;

    // Scales first, then turns, then moves; in another order the offset would be scaled or turned
    // as well. With scale (2, 2), a quarter turn and offset (0, 1), the point (0.5, 0) becomes (1,
    // 0), then (0, -1), and ends at (0, 0).
    Vec2 Apply(Vec2 uv) const {
        const float x = uv.x * scale.x, y = uv.y * scale.y, c = std::cos(rotation), s = std::sin(rotation);
        return {offset.x + c * x + s * y, offset.y - s * x + c * y};
    }
};

/// The pair of numbers of a field, when it holds two finite ones.
std::optional<Vec2> PairOf(const tinygltf::Value& object, const char* field) {
    if (!object.Has(field)) return std::nullopt;
    const tinygltf::Value& pair = object.Get(field);
    if (!pair.IsArray() || pair.ArrayLen() != 2 || !pair.Get(0).IsNumber() || !pair.Get(1).IsNumber())
        return std::nullopt;
    const Vec2 value{static_cast<float>(pair.Get(0).GetNumberAsDouble()),
                     static_cast<float>(pair.Get(1).GetNumberAsDouble())};
    // Tested after the narrowing to float, since a double such as 1e300 is finite but no longer so
    // as a float.
    return std::isfinite(value.x) && std::isfinite(value.y) ? std::optional(value) : std::nullopt;
}

/// The placement that a texture reference gives, with its transform where it has one. A field that is not the
/// numbers it should be keeps its default.
UvPlacement PlacementOf(const tinygltf::TextureInfo& texture) {
    // A negative set number would lead to an attribute name that no part has, so it counts as set
    // 0.
    UvPlacement placement{.texCoord = std::max(texture.texCoord, 0)};
    const auto found = texture.extensions.find("KHR_texture_transform");
    if (found == texture.extensions.end() || !found->second.IsObject()) return placement;
    const tinygltf::Value& transform = found->second;
    placement.offset = PairOf(transform, "offset").value_or(placement.offset);
    placement.scale = PairOf(transform, "scale").value_or(placement.scale);
    if (transform.Has("rotation") && transform.Get("rotation").IsNumber()) {
        const auto rotation = static_cast<float>(transform.Get("rotation").GetNumberAsDouble());
        if (std::isfinite(rotation)) placement.rotation = rotation;
    }
    // The transform may name a set of its own, which then takes the place of the one in the
    // texture reference. Without it the reference's set stays in force.
    if (transform.Has("texCoord") && transform.Get("texCoord").IsInt()) {
        placement.texCoord = std::max(transform.Get("texCoord").GetNumberAsInt(), 0);
    }
    return placement;
}

/// The triangles of a part as a plain list, three corners each, with the winding of the first. Strips and fans are
/// unfolded; their triangles that join a corner to itself, which strips use to jump between runs, cover nothing and
/// are left out. Points and lines have none: nothing.
std::optional<std::vector<uint32_t>> Triangles(int mode, const std::vector<uint32_t>& corners) {
    // A mode of -1 is one that was never set, and counts as a plain list. The list goes back
    // unchanged, so one whose length is no multiple of three is left for ReadMesh to refuse.
    if (mode == TINYGLTF_MODE_TRIANGLES || mode == -1) return corners;
    if (mode != TINYGLTF_MODE_TRIANGLE_STRIP && mode != TINYGLTF_MODE_TRIANGLE_FAN) return std::nullopt;
    std::vector<uint32_t> triangles;
    // Written as `i + 2 < size`, since `size - 2` would wrap round for fewer than two corners. A
    // strip or fan that is too short gives an empty list, not nullopt. The strip 0 1 2 3 yields
    // (0, 1, 2) and (1, 3, 2); the same corners as a fan yield (0, 1, 2) and (0, 2, 3).
    for (size_t i = 0; i + 2 < corners.size(); ++i) {
        uint32_t a, b, c;
        if (mode == TINYGLTF_MODE_TRIANGLE_FAN) {
            a = corners[0], b = corners[i + 1], c = corners[i + 2];
        } else {
            // Every second triangle of a strip is turned, so that all face the way the first does.
            const bool odd = i % 2 == 1;
            // The parity comes from the place in the strip, not from the number of triangles kept,
            // so leaving out a degenerate one does not flip those after it.
            a = corners[i], b = corners[odd ? i + 2 : i + 1], c = corners[odd ? i + 1 : i + 2];
        }
        if (a == b || b == c || a == c) continue;
        triangles.insert(triangles.end(), {a, b, c});
    }
    return triangles;
}

// Turns one parsed model into ModelData. `model_` keeps the file's own numbering of nodes and
// textures, while `data_` numbers them in the order in which they were taken over; nodeOf_ and
// textureOf_ translate from the first to the second. A raw file number must go through them before
// it is used on `data_`.
class GltfReader {
public:
    // IsOldVrm reads `model_`, so `model_` must be initialised before `conversion_`. Members are
    // initialised in the order of their declaration, not of this list, so the two fields must not
    // change places. An old VRM file is mirrored along Z, any other along X.
    GltfReader(const std::filesystem::path& file, tinygltf::Model model)
        : file_(file.string()),
          model_(std::move(model)),
          conversion_(1, IsOldVrm() ? SpaceConversion::Mirror::Z : SpaceConversion::Mirror::X) {}

    // The steps depend on each other: ReadMaterials needs textureOf_, AddMesh needs the materials
    // and the whole node tree, and the humanoid and the motions need nodeOf_. The result is moved
    // out at the end, which leaves the reader empty, so Read can be called only once.
    ModelData Read(std::string rootName) {
        // Entry 0 is a root that the file itself does not have. The file's top nodes become its
        // children, and PathOf stops when it reaches it.
        data_.nodes.push_back({.name = std::move(rootName)});
        ReadTextures();
        ReadMaterials();
        // -1 stands for a node that is not placed. AddNode uses it to notice a node that comes up
        // twice, and the later steps use it to recognise nodes outside the chosen scene.
        nodeOf_.assign(model_.nodes.size(), -1);
        // A file that names no default scene gets its first one.
        const int scene = model_.defaultScene >= 0 ? model_.defaultScene : 0;
        if (scene < std::ssize(model_.scenes)) {
            for (const int node : model_.scenes[scene].nodes) AddNode(node, 0, 0);
        } else {
            // With no usable scene, each node that no other node lists as a child becomes the top
            // of a tree. The test of nodeOf_ comes first, as it is cheap and IsChild goes through
            // all nodes.
            for (size_t node = 0; node < model_.nodes.size(); ++node) {
                if (nodeOf_[node] < 0 && !IsChild(static_cast<int>(node))) AddNode(static_cast<int>(node), 0, 0);
            }
        }
        // Meshes wait until the tree is complete, because a skin may bind joints that stand later
        // in the file than the node that wears it. Nodes outside the scene keep their meshes out
        // of the result.
        for (size_t node = 0; node < model_.nodes.size(); ++node) {
            if (nodeOf_[node] >= 0) AddMesh(static_cast<int>(node));
        }
        ReadHumanoid();
        for (size_t animation = 0; animation < model_.animations.size(); ++animation) ReadAnimation(animation);
        return std::move(data_);
    }

private:
    bool IsOldVrm() const { return model_.extensions.contains("VRM") && !model_.extensions.contains("VRMC_vrm"); }

    bool IsChild(int node) const {
        for (const tinygltf::Node& other : model_.nodes) {
            if (std::ranges::find(other.children, node) != other.children.end()) return true;
        }
        return false;
    }

    // Each fault is worded to read on after the file's name, as in "fox.glb names the missing node
    // 7". The text is an argument, so callers that format one build it even when the condition
    // holds.
    void Require(bool holds, std::string_view fault) const {
        if (!holds) throw Error("{} {}", file_, fault);
    }

    // Places a node and then its children, so a parent always has a lower index in `data_.nodes`
    // than its children. The range of `index` is tested first, because the second test already
    // reads nodeOf_ with it. A node that is already placed has either two parents or a loop above
    // it, and both refuse the file. The depth limit bounds the recursion.
    void AddNode(int index, int parent, int depth) {
        Require(index >= 0 && index < std::ssize(model_.nodes), fmt::format("names the missing node {}", index));
        Require(nodeOf_[index] < 0 && depth < 1000, fmt::format("puts node {} in two places", index));
        const tinygltf::Node& node = model_.nodes[index];
        // The size before the push is the index that the new entry gets. It is recorded before the
        // children are visited, so that a child list leading back to this node is noticed.
        nodeOf_[index] = static_cast<int>(data_.nodes.size());
        data_.nodes.push_back({
            .name = node.name.empty() ? fmt::format("node{}", index) : node.name,
            .parent = parent,
            .local = conversion_.Local(LocalMatrix(node)),
            .isCamera = node.camera >= 0,
        });
        const int self = nodeOf_[index];
        for (const int child : node.children) AddNode(child, self, depth + 1);
    }

    // A full matrix wins over separate translation, rotation and scale. The result is still in the
    // file's space; AddNode converts it.
    static Mat4 LocalMatrix(const tinygltf::Node& node) {
        Mat4 matrix;
        if (node.matrix.size() == 16) {
            // The file lists a matrix column by column, and Mat4 is indexed by column first.
            // Number 12, the translation along x, therefore goes to `matrix[3][0]`.
            for (int i = 0; i < 16; ++i) matrix[i / 4][i % 4] = static_cast<float>(node.matrix[i]);
            return matrix;
        }
        // Fills in for lists that are missing or too short: 0 for a translation, 1 for a scale,
        // and (0, 0, 0, 1), which is no turn, for a rotation.
        const auto at = [](const std::vector<double>& values, size_t i, float otherwise) {
            return i < values.size() ? static_cast<float>(values[i]) : otherwise;
        };
        const Vec3 position{at(node.translation, 0, 0), at(node.translation, 1, 0), at(node.translation, 2, 0)};
        const Quat rotation{at(node.rotation, 0, 0), at(node.rotation, 1, 0), at(node.rotation, 2, 0),
                            at(node.rotation, 3, 1)};
        const Vec3 scale{at(node.scale, 0, 1), at(node.scale, 1, 1), at(node.scale, 2, 1)};
        return Mat4::Trs(position, rotation, scale);
    }

    // ---- Accessors

    /// Every element as `components` floats, integers normalised where the accessor says so.
    std::vector<float> Floats(int number, int components) const {
        return Elements<float>(number, components, [](const unsigned char* at, int type, bool normalized) {
            return Component(at, type, normalized);
        });
    }

    /// The first of `count` elements of `elementSize` bytes, `stride` bytes apart in a buffer view, which must hold
    /// them.
    const unsigned char* Locate(int viewNumber, size_t byteOffset, size_t count, size_t elementSize, size_t stride,
                                int accessor) const {
        // Both the view and its buffer are looked up by numbers from the file, so each is tested
        // before it is used as an index.
        Require(viewNumber >= 0 && viewNumber < std::ssize(model_.bufferViews),
                fmt::format("breaks accessor {}", accessor));
        const tinygltf::BufferView& view = model_.bufferViews[viewNumber];
        Require(view.buffer >= 0 && view.buffer < std::ssize(model_.buffers),
                fmt::format("breaks accessor {}", accessor));
        const std::vector<unsigned char>& buffer = model_.buffers[view.buffer].data;
        // Compared by subtraction, since the sum of offset and length could overflow and then seem
        // to fit. The first half of the condition keeps the subtraction itself from wrapping
        // round.
        const bool viewFits = view.byteOffset <= buffer.size() && view.byteLength <= buffer.size() - view.byteOffset;
        const size_t room = viewFits && byteOffset <= view.byteLength ? view.byteLength - byteOffset : 0;
        // The last element needs only its own size, not a whole stride. With 92 bytes of room,
        // elements of 12 bytes and a stride of 16, (92 - 12) / 16 = 5, so 6 elements fit and the
        // last ends at 5 * 16 + 12 = 92. The stride is tested before the division, which also
        // keeps the divisor above 0, as the callers pass element sizes above 0. No elements at all
        // fit wherever the offset lies inside the view.
        const bool fits = viewFits && byteOffset <= view.byteLength && stride >= elementSize &&
                          (count == 0 || (room >= elementSize && count - 1 <= (room - elementSize) / stride));
        Require(fits, fmt::format("lets accessor {} reach beyond its buffer", accessor));
        return buffer.data() + view.byteOffset + byteOffset;
    }

    /// Every element of an accessor as `components` values that `decode` reads from the bytes of one component,
    /// with the replacements of a sparse accessor put in.
    template <class T, class Decode>
    std::vector<T> Elements(int number, int components, Decode decode) const {
        Require(number >= 0 && number < std::ssize(model_.accessors), fmt::format("lacks accessor {}", number));
        const tinygltf::Accessor& accessor = model_.accessors[number];
        // All sizes below are counted with `components`, so an accessor of another shape is
        // refused rather than read as something it is not.
        Require(tinygltf::GetNumComponentsInType(accessor.type) == components,
                fmt::format("gives accessor {} the wrong type", number));
        const int componentSize = tinygltf::GetComponentSizeInBytes(accessor.componentType);
        Require(componentSize > 0, fmt::format("gives accessor {} an unknown component type", number));
        const size_t elementSize = static_cast<size_t>(componentSize) * components;
        const auto readInto = [&](std::span<T> values, const unsigned char* first, size_t stride) {
            for (size_t c = 0; c < values.size(); ++c) {
                // `c / components` is the element and `c % components` the component within it.
                // For three floats per element and a stride of 16, value 7 is component 1 of
                // element 2 and lies at 2 * 16 + 1 * 4 = 36 bytes.
                values[c] = decode(first + c / components * stride + c % components * componentSize,
                                   accessor.componentType, accessor.normalized);
            }
        };

        std::vector<T> values;
        if (accessor.bufferView < 0) {
            // All zeros until the sparse values come; kept small, since nothing backs it.
            Require(accessor.count * components <= (size_t{1} << 20),
                    fmt::format("gives accessor {} too many values", number));
            values.assign(accessor.count * components, T{});
        } else {
            Require(accessor.bufferView < std::ssize(model_.bufferViews), fmt::format("breaks accessor {}", number));
            const size_t viewStride = model_.bufferViews[accessor.bufferView].byteStride;
            // A view stride of 0 means that the elements lie packed, one directly after the other.
            const size_t stride = viewStride ? viewStride : elementSize;
            const unsigned char* first =
                Locate(accessor.bufferView, accessor.byteOffset, accessor.count, elementSize, stride, number);
            // The memory is taken only after Locate has accepted the range. A count that the
            // buffer cannot back is refused before it can ask for a huge list.
            values.assign(accessor.count * components, T{});
            readInto(values, first, stride);
        }
        // Comes last, since the sparse values overwrite the ones just read, or the zeros that
        // stand for them.
        if (accessor.sparse.isSparse) ApplySparse(accessor, number, components, elementSize, values, readInto);
        return values;
    }

    /// Puts the values of a sparse accessor in place of the elements that it names.
    template <class T, class ReadInto>
    void ApplySparse(const tinygltf::Accessor& accessor, int number, int components, size_t elementSize,
                     std::vector<T>& values, const ReadInto& readInto) const {
        const auto& sparse = accessor.sparse;
        // The sign is tested before the cast, which would turn -1 into a huge count.
        Require(sparse.count >= 0 && static_cast<size_t>(sparse.count) <= accessor.count,
                fmt::format("gives accessor {} more sparse values than elements", number));
        const size_t count = sparse.count;
        const int indexSize = tinygltf::GetComponentSizeInBytes(sparse.indices.componentType);
        Require(sparse.indices.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
                    sparse.indices.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ||
                    sparse.indices.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT,
                fmt::format("gives accessor {} sparse indexes that are no unsigned integers", number));
        // Locate takes the offsets as size_t, where a negative one would look like a very large
        // one.
        Require(sparse.indices.byteOffset >= 0 && sparse.values.byteOffset >= 0,
                fmt::format("breaks accessor {}", number));
        // Indexes and replacements are packed, so each is its own stride. The replacements have
        // the accessor's component type, and are therefore read with its `elementSize`.
        const unsigned char* indices =
            Locate(sparse.indices.bufferView, sparse.indices.byteOffset, count, indexSize, indexSize, number);
        const unsigned char* replacements =
            Locate(sparse.values.bufferView, sparse.values.byteOffset, count, elementSize, elementSize, number);
        for (size_t i = 0; i < count; ++i) {
            const uint32_t element = UnsignedComponent(indices + i * indexSize, sparse.indices.componentType);
            Require(element < accessor.count, fmt::format("lets accessor {} replace a missing element", number));
            // The span covers just the one element that is replaced: with 3 components, element 5
            // is values 15 to 17. The index was tested against the accessor's count above, which
            // keeps the span within the list.
            readInto(std::span(values).subspan(element * components, components), replacements + i * elementSize,
                     elementSize);
        }
    }

    template <class T>
    static T ReadAs(const unsigned char* at) {
        // Copied rather than read through a cast pointer, because an offset from the file need not
        // be aligned for T. The bytes keep their order, so the little-endian numbers of the file
        // come out right on a little-endian machine.
        T value;
        std::memcpy(&value, at, sizeof(T));
        return value;
    }

    static uint32_t UnsignedComponent(const unsigned char* at, int type) {
        switch (type) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return ReadAs<uint8_t>(at);
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return ReadAs<uint16_t>(at);
            // Stands for the 32-bit type. Indices and ApplySparse refuse types other than the
            // three unsigned ones before they come here.
            default: return ReadAs<uint32_t>(at);
        }
    }

    static float Component(const unsigned char* at, int type, bool normalized) {
        switch (type) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: return ReadAs<float>(at);
            // A normalised value is divided by the largest one of its type, so 255 gives 1 and 51
            // gives 0.2. Without the flag 51 stays 51, which is what joint numbers rely on.
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return ReadAs<uint8_t>(at) / (normalized ? 255.0f : 1.0f);
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return ReadAs<uint16_t>(at) / (normalized ? 65535.0f : 1.0f);
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: return static_cast<float>(ReadAs<uint32_t>(at));
            case TINYGLTF_COMPONENT_TYPE_BYTE:
                return std::max(ReadAs<int8_t>(at) / (normalized ? 127.0f : 1.0f), -1.0f);
            case TINYGLTF_COMPONENT_TYPE_SHORT:
                return std::max(ReadAs<int16_t>(at) / (normalized ? 32767.0f : 1.0f), -1.0f);
            default: return 0;
        }
    }

    /// Read as integers, since floats lose the low bits of large numbers.
    std::vector<uint32_t> Indices(int number) const {
        // Elements makes the same test, but the component type is looked up here before that call,
        // so the number has to be tested here too.
        Require(number >= 0 && number < std::ssize(model_.accessors), fmt::format("lacks accessor {}", number));
        const int type = model_.accessors[number].componentType;
        Require(type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE || type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ||
                    type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT,
                "has indexes that are no unsigned integers");
        return Elements<uint32_t>(number, 1, [](const unsigned char* at, int componentType, bool) {
            return UnsignedComponent(at, componentType);
        });
    }

    template <class V, int N>
    std::vector<V> Vectors(int number) const {
        // Floats returns N values for each element, so the division leaves no remainder, and
        // vector i is made of the values from i * N on.
        const std::vector<float> values = Floats(number, N);
        std::vector<V> vectors(values.size() / N);
        for (size_t i = 0; i < vectors.size(); ++i) {
            for (int c = 0; c < N; ++c) vectors[i][c] = values[i * N + c];
        }
        return vectors;
    }

    // ---- Pictures and materials

    /// The image that a texture's KTX2 form names, if it names one.
    static std::optional<int> Ktx2SourceOf(const tinygltf::Texture& texture) {
        const auto found = texture.extensions.find("KHR_texture_basisu");
        if (found == texture.extensions.end() || !found->second.Has("source")) return std::nullopt;
        const tinygltf::Value& source = found->second.Get("source");
        return source.IsInt() ? std::optional(source.GetNumberAsInt()) : std::nullopt;
    }

    // Works in two passes: the images are decoded into a list that keeps the file's numbering, and
    // then each texture picks its image from it. Textures with the same image share one Texture2D,
    // though each gets its own entry in `data_.textures`. textureOf_ grows by one per texture, so
    // its size is the number of the current texture in the messages below.
    void ReadTextures() {
        // KTX2 pictures are not read here. A texture that gives one also gives a plain picture to fall back on, where
        // the file can be read without the extension; the KTX2 one is then left undecoded rather than named as unread.
        std::set<int> plainSources, ktx2Sources;
        for (const tinygltf::Texture& texture : model_.textures) {
            if (texture.source >= 0) plainSources.insert(texture.source);
            if (const std::optional<int> ktx2 = Ktx2SourceOf(texture)) ktx2Sources.insert(*ktx2);
        }
        std::vector<Shared<Texture2D>> images;
        std::set<int> wrapped;
        for (const tinygltf::Image& image : model_.images) {
            const int number = static_cast<int>(images.size());
            if (ktx2Sources.contains(number) && !plainSources.contains(number)) {
                // The empty entry holds the place of the skipped image. Without it all later
                // images would move down by one, and textures would pick the wrong ones.
                images.push_back(nullptr);
                continue;
            }
            std::vector<unsigned char> bytes = image.image;
            // Reached when KeepEncoded has stored nothing for a picture that lies in a buffer
            // view; its bytes are then copied from there.
            if (bytes.empty() && image.bufferView >= 0 && image.bufferView < std::ssize(model_.bufferViews)) {
                const tinygltf::BufferView& view = model_.bufferViews[image.bufferView];
                if (view.buffer >= 0 && view.buffer < std::ssize(model_.buffers) &&
                    view.byteOffset + view.byteLength <= model_.buffers[view.buffer].data.size()) {
                    const auto& buffer = model_.buffers[view.buffer].data;
                    bytes.assign(buffer.begin() + view.byteOffset, buffer.begin() + view.byteOffset + view.byteLength);
                }
            }
            // A picture inside the file may have no name of its own, and is then known by its number.
            const std::string named = !image.uri.empty()    ? image.uri
                                      : !image.name.empty() ? image.name
                                                            : fmt::format("picture {}", images.size());
            try {
                auto texture = MakeShared<Texture2D>(DecodeTexturePicture(ByteView(bytes.data(), bytes.size()), named));
                texture->name = image.name.empty() ? image.uri : image.name;
                images.push_back(std::move(texture));
            } catch (const std::exception& failure) {
                // A picture that cannot be decoded does not refuse the model. It is recorded under
                // its name, and the textures that use it get no entry, so their materials go
                // without it.
                data_.LackPicture(file_, named, failure.what());
                images.push_back(nullptr);
            }
        }
        for (const tinygltf::Texture& texture : model_.textures) {
            if (texture.source < 0 && Ktx2SourceOf(texture)) {
                data_.unread.push_back(fmt::format(
                    "the picture of texture {}: it is a KTX2 picture (KHR_texture_basisu), which is not read here, "
                    "and the file gives no other picture for it",
                    textureOf_.size()));
            } else if (Ktx2SourceOf(texture)) {
                Log("{}: texture {} is drawn from its plain picture, since KTX2 pictures are not read here", file_,
                    textureOf_.size());
            }
            const bool found = texture.source >= 0 && texture.source < std::ssize(images);
            // The index is taken before the push below, and so is the place that the picture is
            // about to get. If texture 0 has no picture and texture 1 has one, the list becomes
            // none, 0: places in `data_.textures` fall behind the file's numbers.
            textureOf_.push_back(found && images[texture.source] ? std::optional(data_.textures.size()) : std::nullopt);
            if (!textureOf_.back()) continue;
            data_.textures.push_back(images[texture.source]);
            // The insertion succeeds only when this image comes up for the first time, which tells
            // SetWrap whether it may set the wrap or only compare it.
            SetWrap(texture, *images[texture.source], wrapped.insert(texture.source).second);
        }
    }

    /// How the texture's sampler wraps its picture each way. The engine keeps that with the picture, so a picture
    /// that two textures wrap differently keeps the first one's.
    void SetWrap(const tinygltf::Texture& texture, Texture2D& picture, bool isFirst) const {
        // Repeat both ways is what remains when the texture names no sampler, or one that does not
        // exist.
        Wrap across = Wrap::Repeat, up = Wrap::Repeat;
        if (texture.sampler >= 0 && texture.sampler < std::ssize(model_.samplers)) {
            const auto wrapOf = [](int mode) {
                return mode == TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE     ? Wrap::Clamp
                       : mode == TINYGLTF_TEXTURE_WRAP_MIRRORED_REPEAT ? Wrap::Mirror
                                                                       : Wrap::Repeat;
            };
            across = wrapOf(model_.samplers[texture.sampler].wrapS);
            up = wrapOf(model_.samplers[texture.sampler].wrapT);
        }
        if (!isFirst) {
            if (picture.wrap != across || picture.WrapUp() != up) {
                LogWarning("{}: a picture is wrapped differently by two textures, and keeps the first one's way",
                           file_);
            }
            return;
        }
        picture.wrap = across;
        picture.wrapUp = up;
    }

    // Makes one entry per material in the file's order, without gaps, because AddMesh passes the
    // file's material numbers on as they are. TextureOf reads textureOf_, so ReadTextures must
    // have run.
    void ReadMaterials() {
        for (const tinygltf::Material& material : model_.materials) {
            ModelData::MaterialData data{.name = material.name, .doubleSided = material.doubleSided};
            // The file's factors are linear and its colour pictures sRGB-encoded, as the engine keeps its pictures.
            const auto& factor = material.pbrMetallicRoughness.baseColorFactor;
            if (factor.size() == 4) {
                data.baseColor = ToColor(Finite(factor, 1)).ToSrgb();
            }
            data.texture = TextureOf(material.pbrMetallicRoughness.baseColorTexture.index);
            if (material.emissiveFactor.size() == 3) {
                const Vec4 emission = Finite(
                    {material.emissiveFactor[0], material.emissiveFactor[1], material.emissiveFactor[2], 1.0}, 0);
                // The strength multiplies the linear colour before it is encoded; after the
                // encoding the same factor would give another brightness. Alpha is set after the
                // product, so that the strength has no part in it.
                data.emission = (ToColor(emission) * EmissiveStrength(material)).WithAlpha(1).ToSrgb();
            }
            data.emissionTexture = TextureOf(material.emissiveTexture.index);
            // With any mode other than these two, the alpha mode keeps the default of
            // MaterialData.
            if (material.alphaMode == "MASK") data.alphaMode = ModelData::AlphaMode::Cutout;
            if (material.alphaMode == "BLEND") data.alphaMode = ModelData::AlphaMode::Blend;
            data.cutoff = static_cast<float>(material.alphaCutoff);
            data_.materials.push_back(std::move(data));
        }
    }

    // Gives none in three cases: the material names no texture (-1), the number lies beyond the
    // list, or the texture's picture was not read.
    std::optional<int> TextureOf(int texture) const {
        if (texture < 0 || texture >= std::ssize(textureOf_) || !textureOf_[texture]) return std::nullopt;
        return static_cast<int>(*textureOf_[texture]);
    }

    /// Four numbers of a factor, each not below 0; one that is no number takes `otherwise`.
    static Vec4 Finite(const std::vector<double>& factor, float otherwise) {
        Vec4 value;
        for (int i = 0; i < 4; ++i) {
            // `at` throws on a list of fewer than four numbers. Both callers hand over exactly
            // four: the base colour is used only at that length, and the emission has a 1 added as
            // its fourth.
            const auto number = static_cast<float>(factor.at(i));
            value[i] = std::isfinite(number) ? std::max(number, 0.0f) : otherwise;
        }
        return value;
    }

    /// How many times brighter than its factor the emission is: above 1 only through the extension for that.
    static float EmissiveStrength(const tinygltf::Material& material) {
        const auto found = material.extensions.find("KHR_materials_emissive_strength");
        if (found == material.extensions.end()) return 1;
        const Value& strength = Member(found->second, "emissiveStrength");
        if (!strength.IsNumber()) return 1;
        const auto value = static_cast<float>(strength.GetNumberAsDouble());
        // 0 is accepted and puts the emission out. A negative or non-finite strength counts as 1,
        // which leaves the factor as the file gives it.
        return std::isfinite(value) && value >= 0 ? value : 1;
    }

    // ---- Meshes

    Shared<Mesh> ReadMesh(int index) {
        // A mesh that several nodes name is built once and then shared, so what AddMesh does to it
        // for one node holds for the others too.
        if (const auto cached = meshes_.find(index); cached != meshes_.end()) return cached->second;
        const tinygltf::Mesh& stored = model_.meshes[index];
        auto mesh = MakeShared<Mesh>();
        mesh->name = stored.name.empty() ? fmt::format("mesh{}", index) : stored.name;
        // Has to come before the search for the largest part below, which has no defined result
        // for an empty list.
        Require(!stored.primitives.empty(), fmt::format("has a mesh {} without parts", index));
        // The mesh has one list of shapes for all its parts, so the part with the most targets
        // sets the length. Parts with fewer add default deltas for the rest.
        const size_t targetCount =
            std::ranges::max(stored.primitives, {}, [](const auto& p) { return p.targets.size(); }).targets.size();
        std::vector<BlendShapeFrame> shapes(targetCount);
        // The mesh keeps a list only when every part supplies it. These flags start true, and one
        // part without the attribute turns its flag off for the whole mesh; the lists are cleared
        // after the loop.
        bool hasNormals = true, hasUvs = true, hasColors = true, hasWeights = true, hasTangents = true;
        for (const tinygltf::Primitive& primitive : stored.primitives) {
            const auto attribute = [&](const char* name) {
                const auto found = primitive.attributes.find(name);
                // -1 tells the Append methods that the part lacks the attribute.
                return found == primitive.attributes.end() ? -1 : found->second;
            };
            Require(attribute("POSITION") >= 0, fmt::format("has a part of mesh {} without positions", index));
            const uint32_t first = static_cast<uint32_t>(mesh->positions.size());
            const std::vector<Vec3> positions = Vectors<Vec3, 3>(attribute("POSITION"));
            for (const Vec3 p : positions) mesh->positions.push_back(conversion_.Point(p));
            const size_t count = positions.size();
            hasNormals &= attribute("NORMAL") >= 0;
            // The picture of the part's material decides which coordinates are kept, and where they put it.
            const UvPlacement placement =
                primitive.material >= 0 && primitive.material < std::ssize(model_.materials)
                    ? PlacementOf(model_.materials[primitive.material].pbrMetallicRoughness.baseColorTexture)
                    : UvPlacement{};
            // A set that the part lacks leaves the picture on the first one rather than on none.
            const int chosen = attribute(fmt::format("TEXCOORD_{}", placement.texCoord).c_str());
            const int uvs = chosen >= 0 ? chosen : attribute("TEXCOORD_0");
            hasUvs &= uvs >= 0;
            hasColors &= attribute("COLOR_0") >= 0;
            hasWeights &= attribute("JOINTS_0") >= 0 && attribute("WEIGHTS_0") >= 0;
            hasTangents &= attribute("TANGENT") >= 0;
            Append(mesh->normals, attribute("NORMAL"), count, [&](Vec3 n) { return conversion_.Direction(n); });
            Append(mesh->tangents, attribute("TANGENT"), count, [&](Vec4 t) { return conversion_.Tangent(t); });
            // A picture's first row is its top in these files and its bottom here.
            Append(mesh->uvs, uvs, count, [&placement](Vec2 uv) {
                // The transform is defined for the file's origin at the top left, so it has to
                // come before the flip. Without a transform, (0.25, 0.1) becomes (0.25, 0.9).
                const Vec2 placed = placement.Apply(uv);
                return Vec2{placed.x, 1 - placed.y};
            });
            AppendColors(*mesh, attribute("COLOR_0"), count);
            AppendWeights(*mesh, attribute("JOINTS_0"), attribute("WEIGHTS_0"), count);
            for (size_t t = 0; t < targetCount; ++t) {
                const auto target = t < primitive.targets.size() ? primitive.targets[t] : std::map<std::string, int>{};
                const auto delta = [&](const char* name) {
                    const auto found = target.find(name);
                    return found == target.end() ? std::vector<Vec3>(count) : Vectors<Vec3, 3>(found->second);
                };
                for (const Vec3 p : Sized(delta("POSITION"), count))
                    shapes[t].positions.push_back(conversion_.Point(p));
                for (const Vec3 n : Sized(delta("NORMAL"), count))
                    shapes[t].normals.push_back(conversion_.Direction(n));
            }
            SubMesh part;
            if (primitive.indices >= 0) {
                part.indices = Indices(primitive.indices);
            } else {
                // A part without indexes uses its vertices in their order, so 6 vertices give 0 to
                // 5, which as a plain list is two triangles.
                for (uint32_t i = 0; i < count; ++i) part.indices.push_back(i);
            }
            const std::optional<std::vector<uint32_t>> triangles = Triangles(primitive.mode, part.indices);
            Require(triangles.has_value(), fmt::format("has a part of mesh {} that is not made of triangles", index));
            part.indices = *triangles;
            // Can fail only for a plain list, since strips and fans are unfolded three corners at
            // a time.
            Require(part.indices.size() % 3 == 0, fmt::format("has a broken triangle in mesh {}", index));
            for (uint32_t& i : part.indices) {
                Require(i < count, fmt::format("has a triangle outside mesh {}", index));
                // The file counts each part's vertices from 0, but all parts share the mesh's
                // lists. After a first part of 24 vertices, index 5 of the second becomes 29. The
                // range is tested before the shift and against this part's own count, or a wrong
                // index could land on a vertex of another part.
                i += first;
            }
            SpaceConversion::KeepFronts(part.indices);
            mesh->subMeshes.push_back(std::move(part));
        }
        if (!hasNormals) mesh->normals.clear();
        if (!hasUvs) mesh->uvs.clear();
        if (!hasColors) mesh->colors.clear();
        if (!hasWeights) mesh->boneWeights.clear();
        if (!hasTangents) mesh->tangents.clear();
        // Runs after the loop, when all triangles are in place, and before the shapes are added.
        if (mesh->normals.empty()) mesh->RecalculateNormals();
        for (size_t t = 0; t < targetCount; ++t) {
            // The normals of the mesh were then computed and not read, so the file's changes to
            // normals have nothing to be added to.
            if (!hasNormals) shapes[t].normals.clear();
            // Clips address shapes by name, so a second shape of the same name gets its number
            // added: if target 3 is another "smile", it becomes "smile_3". ReadWeights builds its
            // names in a like way, and the two have to change together.
            const std::string name = TargetName(stored, t);
            mesh->AddBlendShape({.name = mesh->FindBlendShape(name) ? fmt::format("{}_{}", name, t) : name,
                                 .frames = {std::move(shapes[t])}});
        }
        meshes_[index] = mesh;  // Checked once its node has given it its bind poses.
        return mesh;
    }

    // Cuts a list of deltas to the part's number of vertices, or fills it up with default vectors.
    // A list of another length would otherwise shift the deltas of all parts after it.
    static std::vector<Vec3> Sized(std::vector<Vec3> values, size_t count) {
        values.resize(count);
        return values;
    }

    // Looks for the name in the mesh's extras. When the list is missing, too short or holds no
    // string at that place, the number serves instead, so target 2 becomes "shape2".
    static std::string TargetName(const tinygltf::Mesh& mesh, size_t target) {
        const Value& names = Member(mesh.extras, "targetNames");
        if (names.IsArray() && target < names.ArrayLen() && names.Get(static_cast<int>(target)).IsString()) {
            return names.Get(static_cast<int>(target)).Get<std::string>();
        }
        return fmt::format("shape{}", target);
    }

    template <class V, class Convert>
    void Append(std::vector<V>& list, int accessor, size_t count, Convert convert) const {
        // Derived from the size of V, which must therefore consist of floats and nothing else: 12
        // bytes make 3 components.
        constexpr int kComponents = sizeof(V) / sizeof(float);
        // A part without the attribute adds `count` default values, unconverted, so that the list
        // stays level with the positions. A part that has the attribute must give one value per
        // vertex.
        std::vector<V> values = accessor >= 0 ? Vectors<V, kComponents>(accessor) : std::vector<V>(count);
        Require(values.size() == count, "has vertex lists of different lengths");
        for (const V& value : values) list.push_back(accessor >= 0 ? convert(value) : value);
    }

    void AppendColors(Mesh& mesh, int accessor, size_t count) const {
        if (accessor < 0) return mesh.colors.resize(mesh.colors.size() + count, Color{1, 1, 1, 1});
        // Three components are a colour without alpha, which gets 1. Any type other than three or
        // four is read as four, and Elements then refuses it for the mismatch.
        const int components = tinygltf::GetNumComponentsInType(model_.accessors.at(accessor).type);
        const std::vector<float> values = Floats(accessor, components == 3 ? 3 : 4);
        Require(values.size() == count * (components == 3 ? 3 : 4), "has vertex lists of different lengths");
        for (size_t i = 0; i < count; ++i) {
            const float* c = &values[i * (components == 3 ? 3 : 4)];
            // The file's colours are linear; a mesh keeps them encoded, as the engine's colours are.
            mesh.colors.push_back(Color{c[0], c[1], c[2], components == 3 ? 1.0f : c[3]}.ToSrgb());
        }
    }

    void AppendWeights(Mesh& mesh, int joints, int weights, size_t count) const {
        if (joints < 0 || weights < 0) return mesh.boneWeights.resize(mesh.boneWeights.size() + count);
        const std::vector<Vec4> bones = Vectors<Vec4, 4>(joints), amounts = Vectors<Vec4, 4>(weights);
        Require(bones.size() == count && amounts.size() == count, "has vertex lists of different lengths");
        for (size_t i = 0; i < count; ++i) {
            BoneWeights vertex;
            for (int b = 0; b < 4; ++b) {
                const float bone = bones[i][b];
                // Protects the cast to 16 bits, and a NaN fails it too, since it compares false
                // both times. Whether the skin has such a joint is not known here; AddMesh tests
                // that.
                Require(bone >= 0 && bone <= std::numeric_limits<uint16_t>::max(), "has a joint number out of range");
                vertex.bones[b] = static_cast<uint16_t>(bone);
                vertex.weights[b] = amounts[i][b];
            }
            mesh.boneWeights.push_back(vertex);
        }
    }

    // Called only for nodes that have been placed, so `nodeOf_[index]` is a real index at the end.
    void AddMesh(int index) {
        const tinygltf::Node& node = model_.nodes[index];
        if (node.mesh < 0) return;
        Require(node.mesh < std::ssize(model_.meshes), fmt::format("names the missing mesh {}", node.mesh));
        ModelData::MeshData data{.mesh = ReadMesh(node.mesh)};
        for (const tinygltf::Primitive& primitive : model_.meshes[node.mesh].primitives) {
            // One entry per part, in the order of the mesh's sub-meshes, with -1 for a part whose
            // material is missing or does not exist.
            data.materials.push_back(
                primitive.material >= 0 && primitive.material < std::ssize(data_.materials) ? primitive.material : -1);
        }
        if (node.skin >= 0) {
            Require(node.skin < std::ssize(model_.skins), fmt::format("names the missing skin {}", node.skin));
            const tinygltf::Skin& skin = model_.skins[node.skin];
            std::vector<Mat4> bindPoses(skin.joints.size());
            if (skin.inverseBindMatrices >= 0) {
                const std::vector<float> values = Floats(skin.inverseBindMatrices, 16);
                Require(values.size() == skin.joints.size() * 16, "has a skin whose lists differ in length");
                for (size_t j = 0; j < bindPoses.size(); ++j) {
                    // Each joint has 16 floats, column by column as in LocalMatrix, so the matrix
                    // of joint 2 starts at value 32.
                    for (int i = 0; i < 16; ++i) bindPoses[j][i / 4][i % 4] = values[j * 16 + i];
                }
            }
            for (size_t j = 0; j < skin.joints.size(); ++j) {
                const int joint = skin.joints[j];
                // Vertices refer to bones by their place in the skin's list, so `data.bones` must
                // keep its order and cannot skip an entry. A joint outside the scene therefore
                // refuses the file.
                Require(joint >= 0 && joint < std::ssize(nodeOf_) && nodeOf_[joint] >= 0, "binds a missing joint");
                data.bones.push_back(nodeOf_[joint]);
                bindPoses[j] = conversion_.Matrix(bindPoses[j]);
            }
            if (skin.skeleton >= 0 && skin.skeleton < std::ssize(nodeOf_)) data.rootBone = nodeOf_[skin.skeleton];
            // A skin that names no skeleton node takes its first joint as the root bone.
            if (!data.bones.empty() && !data.rootBone) data.rootBone = data.bones.front();
            // Tested for each node and not once in ReadMesh, because a shared mesh can meet skins
            // of different lengths. A bone number with weight 0 is let through, as it has no
            // effect on the vertex.
            for (const BoneWeights& vertex : data.mesh->boneWeights) {
                for (int b = 0; b < 4; ++b) {
                    Require(vertex.weights[b] == 0 || vertex.bones[b] < data.bones.size(),
                            "weights a vertex to a missing joint");
                }
            }
            // A mesh that two skins share keeps the bind poses of the first.
            if (data.mesh->bindPoses.empty()) data.mesh->bindPoses = std::move(bindPoses);
        } else if (data.mesh->bindPoses.empty()) {
            data.mesh->boneWeights.clear();  // Weights without a skin move nothing.
        }
        data.mesh->Validate();
        // The index is taken before the push below, when the size is the place that the new mesh
        // entry will get.
        data_.nodes[nodeOf_[index]].meshes.push_back(static_cast<int>(data_.meshes.size()));
        data_.meshes.push_back(std::move(data));
    }

    // ---- Motions

    /// Where a node lies below the root, as clips name it.
    std::string PathOf(int node) const {
        std::string path = data_.nodes[node].name;
        // Goes up until it reaches the root, entry 0, whose name is left out: a node "hips" in a
        // top node "armature" gives "armature/hips".
        for (int above = data_.nodes[node].parent; above > 0; above = data_.nodes[above].parent) {
            path = data_.nodes[above].name + "/" + path;
        }
        return path;
    }

    /// One clip per motion of the file, under the motion's name. Steps hold each key until the next, and cubic
    /// splines keep their tangents.
    void ReadAnimation(size_t index) {
        const tinygltf::Animation& animation = model_.animations[index];
        auto clip = MakeShared<AnimationClip>();
        clip->name = animation.name.empty() ? fmt::format("Take {:03}", index + 1) : animation.name;
        for (const tinygltf::AnimationChannel& channel : animation.channels) {
            const int node = channel.target_node;
            // A target outside the scene has no path to be named by, so only this channel is
            // dropped, with a warning. A channel without a valid sampler refuses the file instead.
            if (node < 0 || node >= std::ssize(nodeOf_) || nodeOf_[node] < 0) {
                LogWarning("{}: the motion {} moves a missing object", file_, clip->name);
                continue;
            }
            Require(channel.sampler >= 0 && channel.sampler < std::ssize(animation.samplers),
                    fmt::format("has a motion {} without its sampler", clip->name));
            const tinygltf::AnimationSampler& sampler = animation.samplers[channel.sampler];
            const std::vector<float> times = Floats(sampler.input, 1);
            for (const float time : times) {
                Require(std::isfinite(time) && time >= 0, fmt::format("has a motion {} with a bad time", clip->name));
            }
            const std::string path = PathOf(nodeOf_[node]);
            const std::string& property = channel.target_path;
            if (property == "translation") {
                SetCurves(*clip, path, "localPosition", sampler, times, Vectors<Vec3, 3>(sampler.output),
                          [&](Vec3 v) { return conversion_.Point(v); });
            } else if (property == "scale") {
                SetCurves(*clip, path, "localScale", sampler, times, Vectors<Vec3, 3>(sampler.output),
                          [](Vec3 v) { return v; });
            } else if (property == "rotation") {
                std::vector<Vec4> values = Vectors<Vec4, 4>(sampler.output);
                // Neighbouring keys are kept in one hemisphere, so that the components blend along the short way. A
                // spline's tangents belong to the keys as they are written, so it is left as it is.
                if (sampler.interpolation != "CUBICSPLINE") {
                    // q and -q are the same turn, so the sign can be chosen freely. Each key is
                    // compared with the one before it after that one has been settled, so a flip
                    // carries on down the list: for q, -q, -q both later keys become q.
                    for (size_t k = 1; k < values.size(); ++k) {
                        if (Dot(values[k - 1], values[k]) < 0) values[k] = -values[k];
                    }
                }
                SetCurves(*clip, path, "localRotation", sampler, times, values, [&](Vec4 q) {
                    const Quat turned = conversion_.Rotation({q.x, q.y, q.z, q.w});
                    return Vec4{turned.x, turned.y, turned.z, turned.w};
                });
            } else if (property == "weights") {
                // Ends the chain of known properties: a channel with any other target path adds no
                // curve and gives no message.
                ReadWeights(*clip, path, node, sampler, times);
            }
        }
        data_.clips.push_back(std::move(clip));
    }

    /// The shapes of the node's mesh, from 0 to 100.
    void ReadWeights(AnimationClip& clip, const std::string& path, int node, const tinygltf::AnimationSampler& sampler,
                     const std::vector<float>& times) {
        const int meshIndex = model_.nodes[node].mesh;
        // Without a mesh there are no shapes to move. The empty list of times is turned away as
        // well, because its size is the divisor below.
        if (meshIndex < 0 || meshIndex >= std::ssize(model_.meshes) || times.empty()) return;
        const tinygltf::Mesh& mesh = model_.meshes[meshIndex];
        const std::vector<float> values = Floats(sampler.output, 1);
        const size_t perTime = values.size() / times.size();
        const size_t stride = sampler.interpolation == "CUBICSPLINE" ? 3 : 1;
        const size_t shapes = perTime / stride;
        // Catches remainders that the two divisions dropped. 18 values over 2 times make 9 per
        // time; as a cubic spline, with a stride of 3, that is 3 shapes, and 3 * 3 * 2 = 18 holds.
        // With 20 values the product would fall short and the file is refused.
        Require(shapes * stride * times.size() == values.size(), "has a motion of shapes that lacks values");
        // A name that an earlier target has was made unique when the mesh was read.
        const auto shapeName = [&](size_t t) {
            const std::string name = TargetName(mesh, t);
            for (size_t earlier = 0; earlier < t; ++earlier) {
                if (TargetName(mesh, earlier) == name) return fmt::format("{}_{}", name, t);
            }
            return name;
        };
        for (size_t t = 0; t < shapes; ++t) {
            std::vector<std::array<float, 1>> shapeValues;
            for (size_t k = 0; k < times.size(); ++k) {
                // For each key the file gives the in tangents of all shapes, then all their
                // values, then all their out tangents. With 3 shapes, the out tangent of shape 0
                // at key 1 is value (1 * 3 + 2) * 3 + 0 = 15. The tangents are multiplied by 100
                // like the values, since they are slopes of the same curve.
                for (size_t part = 0; part < stride; ++part)
                    shapeValues.push_back({values[(k * stride + part) * shapes + t] * 100});
            }
            SetCurves(clip, path, "blendShape." + shapeName(t), sampler, times, shapeValues,
                      [](std::array<float, 1> v) { return v; });
        }
    }

    /// The curves of one property, a component each, from the sampler's keys.
    template <class V, class Convert>
    void SetCurves(AnimationClip& clip, const std::string& path, std::string_view property,
                   const tinygltf::AnimationSampler& sampler, const std::vector<float>& times,
                   const std::vector<V>& values, Convert convert) const {
        const bool cubic = sampler.interpolation == "CUBICSPLINE", step = sampler.interpolation == "STEP";
        const size_t stride = cubic ? 3 : 1;
        // A cubic spline has three values per key, in tangent, value and out tangent, so 4 times
        // need 12 values; the other kinds need one per time.
        Require(values.size() == times.size() * stride, "has a motion whose keys and values differ in number");
        constexpr size_t kComponents = sizeof(V) / sizeof(float);
        for (size_t component = 0; component < kComponents; ++component) {
            std::vector<CurveKey> keys;
            for (size_t k = 0; k < times.size(); ++k) {
                const auto at = [&](size_t part) {
                    // The whole value is converted before one component is taken, because a
                    // conversion needs the full vector or rotation.
                    const float value = convert(values[k * stride + part])[component];
                    Require(std::isfinite(value), "has a motion with a value that is no number");
                    return value;
                };
                CurveKey key{.time = times[k], .value = at(cubic ? 1 : 0)};
                if (cubic) {
                    key.inTangent = at(0);
                    key.outTangent = at(2);
                } else if (step) {
                    // An infinite slope marks a key whose value holds until the next one.
                    key.outTangent = std::numeric_limits<float>::infinity();
                }
                keys.push_back(key);
            }
            // A single component keeps the bare property name, as "blendShape.smile" does; with
            // more, each curve gets a letter, as in "localPosition.x".
            const std::string name =
                kComponents == 1 ? std::string(property) : fmt::format("{}.{}", property, "xyzw"[component]);
            // Spline and step keys carry their own tangents, so they are taken as they are. The
            // other keys have none and go through Curve::Linear.
            clip.SetCurve(path, name, cubic || step ? Curve(keys) : Curve::Linear(keys));
        }
    }

    // ---- The humanoid of a VRM avatar

    void ReadHumanoid() {
        const auto take = [&](std::string name, int node) {
            if (name.empty()) return;
            // The file writes bone names with a small first letter and the avatar with a capital
            // one, so "leftHand" becomes "LeftHand".
            name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
            // A newer file calls the thumb's first bone metacarpal and its second proximal, which
            // here are proximal and intermediate. The `else` matters: without it a metacarpal that
            // was just renamed to proximal would be renamed again to intermediate.
            if (name == "LeftThumbMetacarpal")
                name = "LeftThumbProximal";
            else if (name == "LeftThumbProximal" && isNewVrm_)
                name = "LeftThumbIntermediate";
            if (name == "RightThumbMetacarpal")
                name = "RightThumbProximal";
            else if (name == "RightThumbProximal" && isNewVrm_)
                name = "RightThumbIntermediate";
            const std::optional<HumanBone> bone = FindHumanBone(name);
            // An unknown name, or a node that is missing or outside the scene, leaves that bone
            // out without refusing the file.
            if (!bone || *bone == HumanBone::LastBone || node < 0 || node >= std::ssize(nodeOf_) || nodeOf_[node] < 0) {
                return;
            }
            data_.humanBones[*bone] = nodeOf_[node];
            data_.hasHumanBones = true;
        };
        // A file with both extensions is read by the newer one, in agreement with IsOldVrm, which
        // picks the mirror axis.
        if (const auto vrm = model_.extensions.find("VRMC_vrm"); vrm != model_.extensions.end()) {
            // Has to be set before the first call of `take`, which reads it to rename the thumbs.
            isNewVrm_ = true;
            const Value& bones = Member(Member(vrm->second, "humanoid"), "humanBones");
            if (bones.IsObject()) {
                for (const std::string& name : bones.Keys()) take(name, IntOf(Member(bones.Get(name), "node")));
            }
        } else if (const auto old = model_.extensions.find("VRM"); old != model_.extensions.end()) {
            const Value& bones = Member(Member(old->second, "humanoid"), "humanBones");
            for (size_t i = 0; bones.IsArray() && i < bones.ArrayLen(); ++i) {
                const Value& entry = bones.Get(static_cast<int>(i));
                if (Member(entry, "bone").IsString())
                    take(Member(entry, "bone").Get<std::string>(), IntOf(Member(entry, "node")));
            }
        }
        // The file's thumbs have one bone more than the avatar, so the last two thumb bones of a newer file move up.
        if (data_.hasHumanBones && !data_.humanBones[HumanBone::Hips]) data_.hasHumanBones = false;
    }

    // -1 stands for a value that is no number, and `take` refuses it as a node.
    static int IntOf(const Value& value) { return value.IsInt() || value.IsNumber() ? value.GetNumberAsInt() : -1; }
    /// The member of that name, or a null value when there is none or `value` is no object.
    static const Value& Member(const Value& value, const char* name) {
        // Lives as long as the program, so a reference to it can be returned. As the null value is
        // no object either, calls can be nested without a test at each level.
        static const Value none;
        return value.IsObject() ? value.Get(name) : none;
    }

    std::string file_;
    tinygltf::Model model_;
    SpaceConversion conversion_;
    ModelData data_;
    // By the file's node number: the index in `data_.nodes`, or -1 for a node that is not placed.
    std::vector<int> nodeOf_;
    // By the file's texture number: the index in `data_.textures`, or none when the picture was
    // not read.
    std::vector<std::optional<size_t>> textureOf_;
    std::map<int, Shared<Mesh>> meshes_;
    bool isNewVrm_ = false;
};

/// The JSON part of a glTF or GLB file, or none when it has none that can be found.
std::optional<nlohmann::json> JsonOf(const Bytes& content, bool isBinary) {
    std::string_view text = AsText(content);
    if (isBinary) {
        // A header of 12 bytes, then the first chunk's length and type, then the JSON itself.
        if (text.size() < 20 || text.substr(16, 4) != "JSON") return std::nullopt;
        uint32_t length = 0;
        std::memcpy(&length, text.data() + 12, sizeof length);
        // `substr` stops at the end of the text, so a length that runs past it gives a shorter
        // piece, and the parser then decides whether that is whole.
        text = text.substr(20, length);
    }
    // Parses without exceptions: damaged text gives a discarded value and then none, so that the
    // load by tinygltf still gets to report the fault.
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    return json;
}

/// Why a file that needs this extension cannot be read here; none for an extension that is read or may be left out.
std::optional<std::string> WhyUnread(std::string_view extension) {
    // ReadGltf uses the answer for Draco without testing it, so that row must stay in the table.
    constexpr std::pair<std::string_view, std::string_view> kUnread[] = {
        {"KHR_draco_mesh_compression", "Draco mesh compression"},
        {"EXT_meshopt_compression", "meshopt compression"},
        {"KHR_texture_basisu", "KTX2 pictures"},
    };
    for (const auto& [name, what] : kUnread) {
        if (extension == name) return fmt::format("it is stored with {} ({}), which is not read here", what, name);
    }
    return std::nullopt;
}

/// What keeps the file from being read, among the extensions that it lists under `key` ("extensionsRequired" or
/// "extensionsUsed"); none when no such extension is listed.
std::optional<std::string> UnreadExtension(const std::optional<nlohmann::json>& json, const char* key) {
    // The key is looked for first, because `[]` on a constant JSON object is undefined for a key
    // that is not there.
    if (!json || !json->contains(key) || !(*json)[key].is_array()) return std::nullopt;
    for (const nlohmann::json& listed : (*json)[key]) {
        if (!listed.is_string()) continue;
        // The first extension with a reason decides; the rest of the list is not looked at.
        if (auto why = WhyUnread(listed.get<std::string>())) return why;
    }
    return std::nullopt;
}

}  // namespace

ModelData ReadGltf(const std::filesystem::path& file, std::string rootName) {
    const Bytes content = ReadFile(file);
    // Holds what the callbacks need and collects the side files, so it must live until the load
    // has finished.
    FolderAccess access{.folder = file.parent_path(), .base = file.parent_path().string()};
    tinygltf::TinyGLTF loader;
    // Set before loading, since buffers and pictures outside the file are fetched during the load.
    loader.SetFsCallbacks({ExistsInFolder, KeepPath, ReadFromFolder, WriteNothing, &access});
    loader.SetImageLoader(KeepEncoded, nullptr);
    tinygltf::Model model;
    std::string fault, warnings;
    const unsigned char* bytes = content.data();
    // The content decides and not the file's extension: a GLB starts with these four bytes. The
    // size is tested first, so that a shorter file is not read past its end.
    const bool isBinary = content.size() >= 4 && std::memcmp(bytes, "glTF", 4) == 0;
    const std::optional<nlohmann::json> json = JsonOf(content, isBinary);
    // Comes before the load, so that the message names the extension rather than whatever the
    // parser would stumble over.
    if (const auto unread = UnreadExtension(json, "extensionsRequired")) {
        throw Error("{} could not be read: {}", file.string(), *unread);
    }
    const bool read = isBinary
                          ? loader.LoadBinaryFromMemory(&model, &fault, &warnings, bytes,
                                                        static_cast<unsigned>(content.size()), access.base)
                          : loader.LoadASCIIFromString(&model, &fault, &warnings, reinterpret_cast<const char*>(bytes),
                                                       static_cast<unsigned>(content.size()), access.base);
    if (!read) {
        // The library leaves the reason empty for some damaged files, and a refusal must still say why.
        while (!fault.empty() && std::isspace(static_cast<unsigned char>(fault.back()))) fault.pop_back();
        // A file may use a compression with nothing to fall back on and still not list it as required.
        if (const auto unread = UnreadExtension(json, "extensionsUsed")) fault = *unread;
        // Trailing white space was cut off above, so a reason made of nothing else counts as empty
        // here too.
        if (fault.empty()) fault = isBinary ? "the file is damaged or cut short" : "it is not a valid glTF file";
        throw Error("{} could not be read: {}", file.string(), fault);
    }
    // A part compressed with Draco may carry plain data as well, to fall back on; one without would come out empty.
    for (const tinygltf::Mesh& mesh : model.meshes) {
        for (const tinygltf::Primitive& part : mesh.primitives) {
            if (!part.extensions.contains("KHR_draco_mesh_compression")) continue;
            const auto position = part.attributes.find("POSITION");
            // An accessor without a buffer view has no plain data behind it. Elements would fill
            // it with zeros, and the part would shrink to a single point.
            if (position == part.attributes.end() || position->second < 0 ||
                position->second >= std::ssize(model.accessors) || model.accessors[position->second].bufferView < 0) {
                throw Error("{} could not be read: {}", file.string(), *WhyUnread("KHR_draco_mesh_compression"));
            }
        }
    }
    // The checks above need `model`, which is moved into the reader here and must not be used
    // afterwards.
    ModelData data = GltfReader(file, std::move(model)).Read(std::move(rootName));
    data.sideFiles = std::move(access.opened);
    // Any other extension that the file requires changes how it looks, not what it holds: the model is drawn without
    // it, plainer than it should be, and says so rather than pass for whole.
    constexpr std::string_view kRead[] = {"KHR_texture_transform", "KHR_materials_emissive_strength",
                                          "KHR_mesh_quantization"};
    if (json && json->contains("extensionsRequired") && (*json)["extensionsRequired"].is_array()) {
        for (const nlohmann::json& listed : (*json)["extensionsRequired"]) {
            if (!listed.is_string()) continue;
            const std::string name = listed.get<std::string>();
            // The avatar extensions are read by the avatar's own reader.
            if (name.starts_with("VRM") || std::ranges::find(kRead, name) != std::end(kRead)) continue;
            // Such an extension is only noted, not refused: those that make reading impossible
            // have already thrown above.
            data.unread.push_back(fmt::format(
                "the extension {}: the file requires it, but it is not read here, so the model is drawn without it",
                name));
        }
    }
    return data;
}

}  // namespace platform
