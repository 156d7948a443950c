/*
 * Turns textures, cubemaps and materials into a StoredResource and back. Each passes through a
 * record whose Describe names its fields once, for saving and for loading. Size, sampling flags
 * and given mip levels go into the fields, while pixels go into the file, as PNG or as raw floats;
 * a material has fields only. The file's extension tells LoadTexture which of the two decoders to
 * use.
 */
#include "platform/assets/graphics_codecs.h"

#include "platform/image/codecs.h"

namespace platform {
namespace {

constexpr const char* kFloatPixels = ".rgba32f";

struct TextureRecord {
    int width = 0, height = 0;
    // True for every format but Srgb8, so float textures have it too, though LoadTexture consults
    // it only for files that are not raw floats.
    bool linear = false, pointFilter = false, clamp = false, mipMaps = false;
    /// The mip levels that were given, as textures of the same kind.
    std::vector<Shared<Texture>> levels = {};

    void Describe(Fields& fields) {
        fields("width", width);
        fields("height", height);
        fields("linear", linear);
        fields("pointFilter", pointFilter);
        fields("clamp", clamp);
        fields("mipMaps", mipMaps);
        fields("levels", levels);
    }

    template <class T>
    static TextureRecord Of(const T& texture) {
        TextureRecord record{texture.Width(),
                             texture.Height(),
                             texture.Format() != PixelFormat::Srgb8,
                             texture.filter == Filter::Point,
                             texture.wrap == Wrap::Clamp,
                             texture.GetMipMaps() == MipMaps::Generate};
        // Level 0 is the texture's own content and goes into the file, so levels[0] holds mip
        // level 1. Each level becomes a T of its own, which Make can cast back.
        for (int i = 1; i < texture.GivenLevelCount(); ++i) record.levels.push_back(MakeShared<T>(texture.Pixels(i)));
        return record;
    }

    // Passes the content and then the mip map choice to T's constructor, and sets the filter, the
    // wrap mode and the given levels afterwards.
    template <class T, class... Content>
    Shared<T> Make(Content... content) const {
        const auto texture = MakeShared<T>(std::move(content)..., mipMaps ? MipMaps::Generate : MipMaps::None);
        texture->filter = pointFilter ? Filter::Point : Filter::Bilinear;
        texture->wrap = clamp ? Wrap::Clamp : Wrap::Repeat;
        for (int i = 1; const Shared<Texture>& level : levels) texture->SetMipLevel(i++, level.As<T>()->Pixels());
        return texture;
    }
};

struct PropertyRecord {
    std::string name;
    PropertyType type = PropertyType::Float;
    Vec4 value;
    int integer = 0;
    std::vector<Vec4> array;
    Shared<Texture> texture;

    void Describe(Fields& fields) {
        fields("name", name);
        fields("type", type);
        // The type has to be described before this switch, because on loading it decides which
        // member "value" is read into.
        switch (type) {
            case PropertyType::Float: return fields("value", value.x);
            case PropertyType::Int: return fields("value", integer);
            case PropertyType::Vector:
            case PropertyType::Color: return fields("value", value);
            case PropertyType::Vectors:
            case PropertyType::Matrices: return fields("value", array);
            case PropertyType::Texture: return fields("value", texture);
        }
        // Reached only by a number outside the enumeration, as each case above returns.
        throw Error("the property {} is of no known type", name);
    }

    void ApplyTo(Material& material) const {
        switch (type) {
            case PropertyType::Float: return material.SetFloat(name, value.x);
            case PropertyType::Int: return material.SetInt(name, integer);
            case PropertyType::Vector: return material.SetVector(name, value);
            case PropertyType::Color: return material.SetColor(name, ToColor(value));
            case PropertyType::Vectors: return material.SetVectors(name, array);
            case PropertyType::Matrices: return material.SetMatrices(name, Matrices());
            case PropertyType::Texture: return material.SetTexture(name, texture);
        }
    }

    std::vector<Mat4> Matrices() const {
        // Four vectors make one matrix, column by column, and the count is rounded up so that a
        // remainder stays within bounds. Five vectors give (5 + 3) / 4 = 2 matrices, and array[4]
        // becomes column 0 of the second.
        std::vector<Mat4> matrices((array.size() + 3) / 4);
        for (size_t i = 0; i < array.size(); ++i) matrices[i / 4].columns[i % 4] = array[i];
        return matrices;
    }
};

struct MaterialRecord {
    std::string shader;
    // SaveMaterial writes -1 when the material's queue equals its shader's, and LoadMaterial hands
    // the number to SetQueue as it is.
    int queue = -1;
    std::vector<std::string> keywords;
    std::vector<PropertyRecord> properties;

    void Describe(Fields& fields) {
        fields("shader", shader);
        fields("queue", queue);
        fields("keywords", keywords);
        fields("properties", properties);
    }
};

template <class Record>
Record RecordOf(const StoredResource& stored) {
    Record record;
    Fields::Load(stored.fields, record);
    return record;
}

// Appends the images without header or padding, as their Colors lie in memory. The size must
// therefore come from the record when UnpackFloats cuts the file up again.
Bytes PackFloats(std::span<const FloatImage> images) {
    Bytes file;
    for (const FloatImage& image : images) {
        const auto* first = reinterpret_cast<const uint8_t*>(image.pixels.data());
        file.insert(file.end(), first, first + image.pixels.size() * sizeof(Color));
    }
    return file;
}

template <size_t Count>
std::array<FloatImage, Count> UnpackFloats(ByteView file, int width, int height) {
    const size_t size = file.size() / Count;
    // The sides are checked first, so that no negative one is converted to unsigned, and the
    // 64-bit product of two positive ints cannot overflow. The division drops a remainder, which
    // the second test catches: six images of 2 by 2 need exactly 24 Colors, and one byte more is
    // refused.
    if (width <= 0 || height <= 0 || size / sizeof(Color) != uint64_t{1} * width * height ||
        file.size() % (Count * sizeof(Color)) != 0) {
        throw Error("{} bytes do not fit a texture of {} by {}", file.size(), width, height);
    }
    std::array<FloatImage, Count> images;
    for (size_t i = 0; i < Count; ++i) {
        images[i] = FloatImage(width, height);
        std::ranges::copy(file.subspan(i * size, size), reinterpret_cast<uint8_t*>(images[i].pixels.data()));
    }
    return images;
}

}  // namespace

StoredResource SaveTexture(Texture2D& texture) {
    TextureRecord record = TextureRecord::Of(texture);
    // The one image is passed as a span of length 1, since PackFloats also serves the faces of a
    // cubemap.
    if (texture.IsHighRange()) return {Fields::Save(record), kFloatPixels, PackFloats({&texture.FloatPixels(), 1})};
    return {Fields::Save(record), ".png", EncodePng(texture.Pixels())};
}

Shared<Texture2D> LoadTexture(StoredResource stored) {
    const auto record = RecordOf<TextureRecord>(stored);
    if (stored.extension == kFloatPixels) {
        return record.Make<Texture2D>(std::move(UnpackFloats<1>(stored.file, record.width, record.height)[0]));
    }
    // The recorded width and height are not used here, because the decoded image brings its own.
    return record.Make<Texture2D>(DecodeImage(stored.file), record.linear ? PixelFormat::Linear8 : PixelFormat::Srgb8);
}

StoredResource SaveCubemap(Cubemap& cubemap) {
    TextureRecord record = TextureRecord::Of(cubemap);
    return {Fields::Save(record), kFloatPixels, PackFloats(cubemap.Pixels())};
}

Shared<Cubemap> LoadCubemap(StoredResource stored) {
    const auto record = RecordOf<TextureRecord>(stored);
    // A cubemap is stored as six images of equal size, in the order in which Pixels() gives them.
    return record.Make<Cubemap>(UnpackFloats<6>(stored.file, record.width, record.height));
}

StoredResource SaveMaterial(Material& material) {
    const Shader& shader = *material.GetShader();
    // Fails while saving rather than writing a material whose shader name could not be resolved
    // when it is loaded.
    if (!Shader::Find(shader.name)) throw Error("the shader \"{}\" could not be found again", shader.name);
    MaterialRecord record{shader.name, material.Queue() == shader.Queue() ? -1 : material.Queue(), {}, {}};
    for (const Name keyword : material.Keywords()) record.keywords.push_back(keyword.Text());
    for (const Property& set : material.All()) {
        // Copies every member whatever the type; Describe then writes only the one that the type
        // uses.
        record.properties.push_back({set.name.Text(), set.type, set.value, set.integer, set.array, set.texture});
    }
    return {Fields::Save(record)};
}

Shared<Material> LoadMaterial(StoredResource stored) {
    const auto record = RecordOf<MaterialRecord>(stored);
    // The shader comes first, as the material is built from it; queue, keywords and properties are
    // then set on top.
    const auto material = MakeShared<Material>(record.shader);
    material->SetQueue(record.queue);
    for (const std::string& keyword : record.keywords) material->SetKeyword(keyword, true);
    for (const PropertyRecord& property : record.properties) property.ApplyTo(*material);
    return material;
}

}  // namespace platform
