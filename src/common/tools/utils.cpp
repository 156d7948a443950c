/*
 * Collects helpers for reading textures back, walking and copying folders, and small values. The
 * texture functions build on one another: AsBytes falls back to CreateTex2DWithRtByHDR, which
 * reads a render target through CreateTex2DWithRT. Folder walks share FilesFirst, which sets their
 * order. The white textures and the random generator are engine-local state that lasts between
 * calls.
 */
#include "common/tools/utils.h"

#include <charconv>
#include <map>
#include <random>

#include "common/tools/time_tools.h"
#include "platform/base/engine_local.h"
#include "platform/graphics/gpu.h"
#include "platform/image/codecs.h"
#include "platform/io/files.h"
#include "platform/text/utf8.h"

namespace Kuvo3::Utils {
namespace {

namespace fs = std::filesystem;

// One texture for each width and height, kept until ClearBaseTexts.
struct WhiteTextures {
    std::map<std::pair<int, int>, Shared<Texture2D>> matBaseTexs;
};

struct RandomColors {
    // Default-constructed, so it starts from the standard's fixed seed and repeats its series.
    std::mt19937 generator;
};

constexpr size_t kEscapeLength = 6;

/// The UTF-16 code unit of the escape with which the text begins.
std::optional<char32_t> LeadingEscape(std::string_view text) {
    if (text.size() < kEscapeLength || !(text.starts_with("\\u") || text.starts_with("\\U"))) return std::nullopt;
    uint16_t unit = 0;
    const char* const end = text.data() + kEscapeLength;
    // Parsing stops at the first character that is no hexadecimal digit, so reaching the end
    // proves that all four are digits. Four digits always fit 16 bits.
    if (std::from_chars(text.data() + 2, end, unit, 16).ptr != end) return std::nullopt;
    return unit;
}

/// Takes an escape, or the two of a surrogate pair, off the front of the text.
std::optional<char32_t> TakeEscapedCharacter(std::string_view& text) {
    const std::optional<char32_t> high = LeadingEscape(text);
    if (!high) return std::nullopt;
    text.remove_prefix(kEscapeLength);
    // Units outside D800 to DFFF are whole characters by themselves.
    if ((*high & 0xF800) != 0xD800) return high;
    // Without a second escape this is 0, which fails the test for a low surrogate.
    const char32_t low = LeadingEscape(text).value_or(0);
    // A lone half becomes the replacement character. Only its own escape has been taken, so
    // whatever follows is still read on its own.
    if (*high >= 0xDC00 || (low & 0xFC00) != 0xDC00) return U'\uFFFD';
    text.remove_prefix(kEscapeLength);
    // Each half carries ten bits: D83D and DE00 give 0x3D << 10 | 0x200 = 0xF600, and with 0x10000
    // added, U+1F600.
    return 0x10000 + ((*high & 0x3FF) << 10 | (low & 0x3FF));
}

/// The folder's files and then its folders.
std::vector<FolderEntry> FilesFirst(const fs::path& folder) {
    std::vector<FolderEntry> entries = ListFolder(folder);
    // False sorts before true, and the stable sort keeps the listing's order within each group.
    std::ranges::stable_sort(entries, {}, &FolderEntry::isFolder);
    return entries;
}

/// The whole copy may lie anywhere inside its source, and is then left out of itself.
void CopyTree(const fs::path& source, const fs::path& destination, const fs::path& wholeCopy,
              fs::copy_options options) {
    // Listed before the destination is made, so a new destination directly inside the source is
    // not in the list.
    const std::vector<FolderEntry> entries = FilesFirst(source);
    // The outermost call makes `wholeCopy` here, before any comparison with it; fs::equivalent
    // needs paths that exist.
    fs::create_directories(destination);
    for (const FolderEntry& entry : entries) {
        const fs::path copy = destination / entry.path.filename();
        if (!entry.isFolder) {
            fs::copy_file(entry.path, copy, options);
        } else if (!fs::equivalent(entry.path, wholeCopy)) {
            // Reached by every folder but the copy itself, so a destination deeper in the source
            // does not recurse into itself.
            CopyTree(entry.path, copy, wholeCopy, options);
        }
    }
}

}  // namespace

Shared<Texture2D> CreateTex2DWithRT(const RenderTarget& rt, bool isOutPut) {
    return isOutPut ? MakeShared<Texture2D>(rt.Read()) : MakeShared<Texture2D>(rt.ReadFloats());
}

Shared<Texture2D> CreateTex2DWithRtByHDR(const Shared<Texture>& texture) {
    // A target that holds such bytes already is read as it is: a copy would give the same bytes, at the cost of
    // another target of its size.
    if (const Shared<RenderTarget> target = texture.As<RenderTarget>();
        target && target->Format() == PixelFormat::Srgb8)
        return CreateTex2DWithRT(*target, true);
    const Shared<RenderTarget> bytes = RenderTarget::Take({.size = texture->Size()});
    Gpu::Blit(texture, bytes);
    return CreateTex2DWithRT(*bytes, true);
}

Shared<Texture2D> AsBytes(const Shared<Texture>& texture) {
    const Shared<Texture2D> picture = texture.As<Texture2D>();
    // The caller may get the very texture it passed, so changing the result can change the source.
    return picture && !picture->IsHighRange() ? picture : CreateTex2DWithRtByHDR(texture);
}

std::pair<std::string, Shared<Texture2D>> CreateTex(const std::string& path) {
    return {path, MakeShared<Texture2D>(LoadTexturePicture(path))};
}

Shared<Texture2D> CreateTex2DWithBase(const Shared<Texture>& rt) {
    if (!rt) return nullptr;
    // A reference into the map, so the assignment below also fills the cache.
    Shared<Texture2D>& white = EngineLocal<WhiteTextures>().matBaseTexs[{rt->Width(), rt->Height()}];
    if (!white) white = MakeShared<Texture2D>(Image(rt->Width(), rt->Height(), ToColor32(kWhite)));
    return white;
}

void ClearBaseTexts() { EngineLocal<WhiteTextures>().matBaseTexs.clear(); }

void TexOutput(const Shared<Texture>& tex, std::string_view /*name*/, const fs::path& path) {
    // The path is one that a host named for a picture to take away.
    if (!path.empty()) SavePng(path, AsBytes(tex)->Pixels(), platform::Readers::AsUmask);
}

Bytes LoadBytes(const fs::path& path) { return ReadFile(path); }

void ForeachFile(const fs::path& filePathByForeach, const std::function<void(const std::string&)>& cb) {
    // Each folder is listed before its first callback, so files that `cb` adds to that folder are
    // not visited. The absolute path makes the reported paths full ones.
    for (const FolderEntry& entry : FilesFirst(fs::absolute(filePathByForeach))) {
        entry.isFolder ? ForeachFile(entry.path, cb) : cb(entry.path.string());
    }
}

void CopyDirectory(const fs::path& sourceDir, const fs::path& destinationDir, ExistingFiles existing) {
    if (!fs::is_directory(sourceDir)) throw Error("Source directory not found: {}", fs::absolute(sourceDir).string());
    // The destination goes in twice: one copy changes with each level, the other stays as the
    // folder to leave out.
    CopyTree(sourceDir, destinationDir, destinationDir,
             existing == ExistingFiles::Replace ? fs::copy_options::overwrite_existing : fs::copy_options::none);
}

int64_t GetTimeStamp() { return TimeTools::GetTimeStampInt(); }

Vec3 CalculateEulerAngleDelta(Vec3 targetEulerAngles) {
    // Shifting by half a turn moves the wrap point: 270 becomes 450, repeats to 90 and ends as
    // -90. 180 becomes -180.
    return PerAxis([](float angle) { return Repeat(angle + 180, 360) - 180; }, targetEulerAngles);
}

Color GetRandomColor() {
    std::mt19937& generator = EngineLocal<RandomColors>().generator;
    std::uniform_real_distribution<float> channel;
    return {channel(generator), channel(generator), channel(generator)};
}

std::string ConvertUnicodeToUtf8(std::string_view unicode) {
    std::string text;
    while (!unicode.empty()) {
        if (const std::optional<char32_t> character = TakeEscapedCharacter(unicode)) {
            text += FromCodePoints({&*character, 1});
        } else {
            // Anything else passes byte by byte, so UTF-8 text and incomplete escapes stay as they
            // are.
            text += unicode.front();
            unicode.remove_prefix(1);
        }
    }
    return text;
}

}  // namespace Kuvo3::Utils
