/*
 * Turns shader text into a ShaderSource, line by line and without parsing the shader code itself.
 * Lines that start with @ set state, declare properties or open a pass or stage; #include lines
 * are expanded in place; the others are copied, with their origin, to the section that section_
 * points at. The order of the text therefore matters, as each directive acts on what has been
 * opened so far. Once everything is read, the keywords of each pass are gathered from its lines.
 */
#include "platform/graphics/shader_source.h"

#include <charconv>

#include "platform/assets/resources.h"
#include "platform/base/hasher.h"

namespace platform {
namespace {

using Words = std::span<const std::string_view>;

// In the order of the enumerations.
constexpr std::string_view kBlendModes[] = {"off", "alpha", "premultiplied", "add", "multiply"};
constexpr std::string_view kBlendFactors[] = {"zero",     "one",
                                              "srcColor", "oneMinusSrcColor",
                                              "srcAlpha", "oneMinusSrcAlpha",
                                              "dstColor", "oneMinusDstColor",
                                              "dstAlpha", "oneMinusDstAlpha"};
constexpr std::string_view kDepthTests[] = {"lessEqual", "less",     "equal", "greaterEqual",
                                            "greater",   "notEqual", "always"};
constexpr std::string_view kCulls[] = {"off", "front", "back"};
constexpr std::string_view kSwitches[] = {"off", "on"};

constexpr std::pair<std::string_view, Color> kUnsetTextures[] = {
    {"white", kWhite}, {"black", kBlack}, {"gray", kGray}, {"clear", kClear}, {"normal", {0.5f, 0.5f, 1}}};

constexpr size_t kMaxKeywords = 64;
constexpr int kMaxIncludeDepth = 16;

/// The words of a line, up to its comment.
std::vector<std::string_view> Split(std::string_view line, std::string_view separators) {
    line = line.substr(0, line.find("//"));
    std::vector<std::string_view> words;
    // After the last word `end` is npos, for which find_first_not_of gives npos again, and that
    // ends the loop.
    for (size_t start = line.find_first_not_of(separators); start != line.npos;) {
        const size_t end = line.find_first_of(separators, start);
        words.push_back(line.substr(start, end - start));
        start = line.find_first_not_of(separators, end);
    }
    return words;
}

void CollectKeywords(const SourceLines& lines, std::vector<Name>& keywords) {
    for (const SourceLine& line : lines) {
        // Lines without a file are the guards that Include adds; their names must not become
        // keywords.
        if (line.file == Name() || line.text.find('#') == line.text.npos) continue;
        // "#if defined(FOG) && !SHADOWS" splits into "#if", "defined", "FOG" and "SHADOWS", of
        // which the last two become keywords.
        const auto words = Split(line.text, " \t\r()!&|<>=");
        if (words.empty() || !(words[0].starts_with("#if") || words[0] == "#elif")) continue;
        for (const std::string_view word : Words(words).subspan(1)) {
            if (word != "defined" && std::ranges::count(keywords, Name(word)) == 0) keywords.emplace_back(word);
        }
    }
}

// Good for one text only: Parse moves source_ out, and section_ and sharedState_ are not set back.
class Parser {
public:
    ShaderSource Parse(std::string_view text, std::string_view file) {
        ReadFile(text, file, 0);
        for (ShaderPass& pass : source_.passes) {
            // The common lines count for every pass, so a keyword tested only in shared code still
            // reaches each pass's list.
            for (const SourceLines* lines : {&source_.common, &pass.common, &pass.vertex, &pass.fragment}) {
                CollectKeywords(*lines, pass.keywords);
            }
            if (pass.keywords.size() > kMaxKeywords) throw Error("{}: a pass has too many keywords", file);
        }
        if (source_.passes.empty()) throw Error("{}: there is no pass and no kernel", file);
        return std::move(source_);
    }

private:
    [[noreturn]] void Fail(std::string_view fault) const { throw Error("{}:{}: {}", file_.Text(), line_, fault); }

    void ReadFile(std::string_view text, Name file, int depth) {
        for (int number = 1; !text.empty(); ++number) {
            const std::string_view line = text.substr(0, text.find('\n'));
            // The last line may lack its newline: for "ab" the line takes 2 characters, and min
            // keeps the removal at 2 instead of 3, past the end.
            text.remove_prefix(std::min(line.size() + 1, text.size()));
            // Set anew for each line, since an #include on the line before leaves both members at
            // the included file.
            file_ = file;
            line_ = number;
            // On a blank line find_first_not_of gives npos; min turns that into the line's size,
            // so `code` is empty and the line is copied like any other.
            const std::string_view code = line.substr(std::min(line.find_first_not_of(" \t"), line.size()));
            if (code.starts_with('@')) {
                const auto words = Split(code, " \t\r");
                ReadDirective(words[0].substr(1), Words(words).subspan(1));
            } else if (code.starts_with("#include")) {
                // The quotes are separators, so word 1 is the bare path.
                Include(Word(Split(code, " \t\r\""), 1), depth + 1);
            } else {
                section_->push_back({std::string(line), file, number});
            }
        }
    }

    // Tries the path relative to the including file first, then as written. From
    // "Shaders/Lit.shader", "../Noise.glsl" is looked up as "Noise.glsl" before "../Noise.glsl".
    void Include(std::string_view written, int depth) {
        if (depth > kMaxIncludeDepth) Fail("files include each other");
        const std::filesystem::path beside = std::filesystem::path(file_.Text()).parent_path() / written;
        for (const std::string& path : {beside.lexically_normal().generic_string(), std::string(written)}) {
            const std::optional<std::string> text = Resources::Read(path);
            if (!text) continue;
            // A file that opens passes or stages spans several programs, so no one guard can enclose it.
            const bool guarded = !OpensSection(*text);
            // Hashing gives a valid macro name for a path whose slashes and dots could not appear
            // in one. A repeated include is left to the preprocessor, because skipping it here
            // would deprive a second stage that includes the same file of its text.
            const std::string guard = fmt::format("INCLUDED_{:X}", Hasher().AddBytes(path.data(), path.size()).Value());
            if (guarded) section_->insert(section_->end(), {{"#ifndef " + guard}, {"#define " + guard}});
            // A file that opens a pass or stage leaves section_ there, so the lines below the
            // #include continue in that section.
            ReadFile(*text, path, depth);
            if (guarded) section_->push_back({"#endif"});
            return;
        }
        Fail(fmt::format("there is no file \"{}\" to include", written));
    }

    static bool OpensSection(std::string_view text) {
        return std::ranges::any_of(std::array{"\n@pass", "\n@vertex", "\n@fragment", "\n@kernel"}, [&](auto opener) {
            // Skipping the opener's newline lets it match at the very start of the text, where no
            // newline precedes it.
            return text.starts_with(opener + 1) || text.find(opener) != text.npos;
        });
    }

    void ReadDirective(std::string_view directive, Words words) {
        if (directive == "shader") {
            source_.name = Phrase(words);
        } else if (directive == "queue") {
            source_.queue = ToInt(Number(words, 0));
        } else if (directive == "pass" || directive == "kernel") {
            // The pass starts with a copy of the shared state, so what one pass changes does not
            // carry over to the next. Growing the vector may move the earlier passes, and section_
            // is pointed at the new one at once, which leaves no stale pointer behind.
            section_ = &source_.passes.emplace_back(ShaderPass{Phrase(words), sharedState_}).common;
        } else if (directive == "vertex" || directive == "fragment") {
            if (source_.passes.empty()) Fail("a stage needs a @pass above it");
            section_ = directive == "vertex" ? &source_.passes.back().vertex : &source_.passes.back().fragment;
        } else if (!ReadState(directive, words) && !ReadProperty(directive, words)) {
            Fail(fmt::format("@{} is no directive, or lacks its values", directive));
        }
    }

    bool ReadState(std::string_view directive, Words words) {
        // Before the first pass, state goes to the template for later passes; after that, to the
        // latest pass alone.
        RenderState& state = source_.passes.empty() ? sharedState_ : source_.passes.back().state;
        if (directive == "blend") {
            ReadBlend(words, state);
        } else if (directive == "depthTest") {
            state.depthTest = Choice(Word(words, 0), kDepthTests);
        } else if (directive == "depthWrite") {
            state.depthWrite = Choice(Word(words, 0), kSwitches);
        } else if (directive == "cull") {
            state.cull = Choice(Word(words, 0), kCulls);
        } else if (directive == "colorMask") {
            state.colorMask = ColorMask(Word(words, 0));
        } else if (directive == "depthOffset") {
            state.offsetFactor = Amount(words, 0);
            state.offsetUnits = Amount(words, 1);
        } else {
            return false;
        }
        return true;
    }

    void ReadBlend(Words words, RenderState& state) const {
        if (words.size() == 1) {
            state.blendMode = Choice(words[0], kBlendModes);
            // Factors take precedence over the mode, so ones inherited from the shared state must
            // go for the mode to have effect.
            state.blendFactors.reset();
            return;
        }
        if (words.size() != 2 && words.size() != 4) Fail("@blend takes a mode, two factors or four");
        state.blendFactors = std::array<StateValue, 4>();
        // Two factors are repeated for alpha: "srcAlpha one" becomes srcAlpha, one, srcAlpha, one.
        for (size_t i = 0; i < 4; ++i) (*state.blendFactors)[i] = Choice(words[i % words.size()], kBlendFactors);
    }

    bool ReadProperty(std::string_view directive, Words words) {
        if (words.empty()) return false;
        const Name name = words[0];
        Properties& defaults = source_.defaults;
        // The first declaration of a name wins; a second would repeat the uniform and overwrite
        // its default.
        if (defaults.Has(name) || std::ranges::count(source_.outputs, name) > 0) return true;  // Included twice.
        if (directive == "float") {
            defaults.SetFloat(Declare("uniform float", name), Number(words, 1));
        } else if (directive == "int") {
            defaults.SetInt(Declare("uniform int", name), ToInt(Number(words, 1)));
        } else if (directive == "vector") {
            defaults.SetVector(Declare("uniform vec4", name), FourNumbers(words));
        } else if (directive == "color") {
            defaults.SetColor(Declare("uniform vec4", name), ToColor(FourNumbers(words)));
        } else if (directive == "texture") {
            DeclareTexture("uniform sampler2D", name, Word(words, 1));
            // A texture brings two companions: _MainTex also declares _MainTexTiling, which starts
            // at scale 1 and offset 0, and _MainTexSize, which is given no default here.
            defaults.SetVector(Declare("uniform vec4", TilingOf(name)), {1, 1, 0, 0});
            Declare("uniform vec4", name.Text() + "Size");
        } else if (directive == "cube") {
            DeclareTexture("uniform samplerCube", name, Word(words, 1));
        } else if (directive == "output") {
            // The binding is the number of outputs so far, 0 for the first and 1 for the second,
            // so it must be formatted before the name is added to the list.
            Declare(
                fmt::format("layout(rgba32f, binding = {}) writeonly uniform highp image2D", source_.outputs.size()),
                name);
            source_.outputs.push_back(name);
        } else {
            return false;
        }
        return true;
    }

    // Returns the name so that a call can declare the uniform and name its default in one
    // expression.
    Name Declare(std::string_view type, Name name) {
        source_.declarations.push_back({fmt::format("{} {};", type, name.Text()), file_, line_});
        return name;
    }

    void DeclareTexture(std::string_view type, Name name, std::string_view unset) {
        const auto* found = std::ranges::find(kUnsetTextures, unset, [](const auto& row) { return row.first; });
        if (found == std::end(kUnsetTextures)) Fail(fmt::format("\"{}\" is no default texture", unset));
        // The null texture is stored so that Has finds the name, which also stops a second
        // declaration; the colour is kept apart in unsetTextures.
        source_.defaults.SetTexture(Declare(type, name), nullptr);
        source_.unsetTextures.emplace_back(name, found->second);
    }

    static std::string Phrase(Words words) { return fmt::format("{}", fmt::join(words, " ")); }

    std::string_view Word(Words words, size_t index) const {
        if (index >= words.size()) Fail("a value is missing");
        return words[index];
    }

    // from_chars stops at the first character that it cannot use, so the end is checked as well:
    // "1.5f" is refused instead of being read as 1.5.
    float Number(Words words, size_t index) const {
        const std::string_view word = Word(words, index);
        float number = 0;
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), number);
        if (error != std::errc() || end != word.data() + word.size()) Fail(fmt::format("\"{}\" is no number", word));
        return number;
    }

    Vec4 FourNumbers(Words words) const {
        return {Number(words, 1), Number(words, 2), Number(words, 3), Number(words, 4)};
    }

    // A match has at least two characters, as one cannot be both brackets; Driven relies on this
    // when it cuts them off.
    static bool NamesProperty(std::string_view word) { return word.starts_with('[') && word.ends_with(']'); }

    // "[_Cull]" gives the property _Cull, and `fixed` stays 0.
    static StateValue Driven(std::string_view word) {
        StateValue value;
        value.property = word.substr(1, word.size() - 2);
        return value;
    }

    StateValue Amount(Words words, size_t index) const {
        return NamesProperty(Word(words, index)) ? Driven(words[index]) : Number(words, index);
    }

    // The position in the table is the enumeration's number, so the two must keep the same order:
    // "back" is at 2 in kCulls, which is Cull::Back.
    StateValue Choice(std::string_view word, Words choices) const {
        if (NamesProperty(word)) return Driven(word);
        const auto found = std::ranges::find(choices, word);
        if (found == choices.end()) Fail(fmt::format("\"{}\" is none of {}", word, fmt::join(choices, ", ")));
        return found - choices.begin();
    }

    StateValue ColorMask(std::string_view word) const {
        if (NamesProperty(word)) return Driven(word);
        int mask = 0;
        // "none" runs the loop over nothing and leaves 0. Otherwise each letter sets its bit, in
        // whatever order: "rgb" gives 1 + 2 + 4 = 7, and "a" alone gives 8.
        for (const char letter : word == "none" ? "" : word) {
            const size_t channel = std::string_view("rgba").find(letter);
            if (channel == word.npos) Fail(fmt::format("\"{}\" is no colour mask", word));
            mask |= 1 << channel;
        }
        return mask;
    }

    ShaderSource source_;
    RenderState sharedState_;
    // Points into this object's own source_, so a copied Parser would write its lines into the
    // original. Lines above the first pass land in the common section.
    SourceLines* section_ = &source_.common;
    Name file_;
    int line_ = 0;
};

}  // namespace

ShaderSource ShaderSource::Parse(std::string_view text, std::string_view file) { return Parser().Parse(text, file); }

}  // namespace platform
