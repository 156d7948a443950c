/*
 * Turns tables of recipes into material files in a package, plus a JSON list that describes the
 * menu presets. Each recipe, whether from the categories, the engine's list or the label colours,
 * goes through `Make`, which creates a material for a shader and applies the overrides.
 * `AddBasicMaterials` drives it all: presets and engine recipes become .mat files, but only
 * presets get an entry in config.json. The label colours end up inside ColorProfile.asset instead
 * of in files of their own. File names come from recipe names alone, so a name used in two places
 * would ask for the same path.
 */
#include "content/materials/basic_materials.h"

#include "content/stand_ins.h"
#include "platform/graphics/material.h"
#include "platform/io/json.h"

namespace content {
namespace {

// Describes a material as data: a shader and the properties to override. The views do not own
// their text, so a recipe must not outlive the strings it was built from.
struct Recipe {
    std::string_view name, shader;
    // Empty means that the main colour is not touched at all, which is not the same as setting
    // black or white.
    std::optional<Color> color = {};
    std::vector<std::pair<std::string_view, float>> numbers = {};
    std::vector<std::pair<std::string_view, Color>> colors = {};
};

struct Preset {
    int id;  ///< Scenes store it, so it never changes.
    std::string_view displayName;
    Recipe recipe;
};

struct Category {
    std::string_view path;  ///< What the menu asks for.
    std::vector<Preset> presets;
};

// Differs from `Plastic` only in setting `_Metallic`, which `Plastic` does not touch.
Recipe Metal(std::string_view name, Color color, float smoothness) {
    return {name, "Kuvo/Lit", color, {{"_Metallic", 1}, {"_Smoothness", smoothness}}};
}

Recipe Plastic(std::string_view name, Color color, float smoothness) {
    return {name, "Kuvo/Lit", color, {{"_Smoothness", smoothness}}};
}

Recipe Cel(std::string_view name, Color color, Color shade) {
    return {name, "Kuvo/Toon", color, {}, {{"_ShadowTintColor", shade}}};
}

// Sets no main colour, as the look comes from the three lamp colours alone.
Recipe Lamps(std::string_view name, Color key, Color fill, Color rim) {
    return {name, "Kuvo/Studio", {}, {}, {{"_KeyColor", key}, {"_FillColor", fill}, {"_RimColor", rim}}};
}

// The hundreds of an id follow the category's place in this list and the rest counts up from 1
// within it, so 403 is the third preset of the fourth category. The order here is also the order
// of the entries in config.json.
std::vector<Category> Categories() {
    return {
        {"Skecth_mat",
         {{101, "排线", {"Hatching", "Kuvo/Sketch"}},
          {102, "网点", {"Screentone", "Kuvo/Sketch", {}, {{"_Dots", 1}}}},
          {103, "黑白", Cel("BlackAndWhite", kWhite, {0.1f, 0.1f, 0.1f})},
          {104, "剪影", {"Silhouette", "Kuvo/Unlit", Color{0.08f, 0.08f, 0.09f}}}}},
        {"metal_mat",
         {{201, "银", Metal("Silver", {0.95f, 0.95f, 0.96f}, 0.85f)},
          {202, "金", Metal("Gold", {1, 0.84f, 0.5f}, 0.75f)},
          {203, "铜", Metal("Copper", {0.95f, 0.66f, 0.53f}, 0.62f)},
          {204, "铁", Metal("Iron", {0.56f, 0.57f, 0.6f}, 0.5f)}}},
        {"Plastic_mat",
         {{301, "石膏", Plastic("Plaster", {0.9f, 0.89f, 0.87f}, 0.1f)},
          {302, "灰泥", Plastic("GreyClay", {0.6f, 0.6f, 0.61f}, 0.3f)},
          {303, "亮红", Plastic("GlossyRed", {0.8f, 0.14f, 0.13f}, 0.8f)},
          {304, "亮黑", Plastic("GlossyBlack", {0.12f, 0.12f, 0.14f}, 0.8f)}}},
        {"skin_mat",
         {{401, "浅肤色", {"FairSkin", "Kuvo/Skin", Color{0.96f, 0.82f, 0.74f}}},
          {402, "暖肤色", {"WarmSkin", "Kuvo/Skin", Color{0.89f, 0.7f, 0.56f}}},
          {403, "小麦色", {"TanSkin", "Kuvo/Skin", Color{0.72f, 0.51f, 0.37f}}},
          {404, "深肤色", {"DarkSkin", "Kuvo/Skin", Color{0.43f, 0.29f, 0.22f}}}}},
        {"Toon_mat",
         {{501, "卡通白", Cel("CelWhite", {0.97f, 0.97f, 0.97f}, {0.68f, 0.7f, 0.82f})},
          {502, "卡通肤色", Cel("CelSkin", {1, 0.88f, 0.8f}, {0.9f, 0.72f, 0.72f})},
          {503, "卡通蓝", Cel("CelBlue", {0.6f, 0.78f, 0.96f}, {0.6f, 0.64f, 0.86f})}}},
        {"Lights_mat",
         {{601, "三点光", Lamps("ThreePoint", {1, 0.98f, 0.95f}, {0.42f, 0.43f, 0.47f}, {0.9f, 0.9f, 0.9f})},
          {602, "冷暖光", Lamps("WarmAndCool", {1, 0.82f, 0.6f}, {0.3f, 0.45f, 0.7f}, {0.6f, 0.8f, 1})},
          {603, "霓虹", Lamps("Neon", {1, 0.3f, 0.62f}, {0.25f, 0.25f, 0.6f}, {0.2f, 1, 1})},
          {604, "逆光", Lamps("Backlit", {0.25f, 0.25f, 0.3f}, {0.22f, 0.22f, 0.27f}, {1, 0.92f, 0.75f})}}},
    };
}

Recipe Label(std::string_view name, Color color) { return {name, "Kuvo/Unlit", color, {{"_Cull", 0}}}; }

/// What the engine asks for by name.
std::vector<Recipe> EngineRecipes() {
    // These have no id or display name and so stay out of config.json. The two wireframes share a
    // shader, and only the first overrides the fill, with an alpha of 0.
    return {
        {"kuvo3_Normal", "Kuvo/Guide/Normal"},
        {"DepthCopy", "Kuvo/Guide/Depth"},
        Label("AILabelColor", kWhite),
        Label("AILabelColorProp", kWhite),
        {"Xray", "Kuvo/Xray"},
        {"Wireframe", "Kuvo/Wire", {}, {}, {{"_FillColor", {0, 0, 0, 0}}}},
        {"MaterialWireframe", "Kuvo/Wire"},
    };
}

/// The regions of a guide picture are told apart by colour, on a white ground. These lie on a coarse grid of bytes,
/// the purest first.
constexpr std::array<int, 3> kLabelColors[] = {
    {255, 0, 0},     {0, 255, 0},     {0, 0, 255},     {255, 255, 0},   {255, 0, 255},   {0, 255, 255},
    {255, 128, 0},   {128, 0, 255},   {0, 128, 255},   {128, 255, 0},   {255, 0, 128},   {0, 255, 128},
    {128, 0, 0},     {0, 128, 0},     {0, 0, 128},     {128, 128, 0},   {128, 0, 128},   {0, 128, 128},
    {255, 128, 128}, {128, 255, 128}, {128, 128, 255}, {255, 255, 128}, {255, 128, 255}, {128, 255, 255},
};

// Creates a new material on each call, so no two users of a recipe share one. Properties that the
// recipe does not list are not set here.
Shared<Material> Make(const Recipe& recipe) {
    const auto material = MakeShared<Material>(recipe.shader);
    material->name = recipe.name;
    if (recipe.color) material->SetMainColor(*recipe.color);
    for (const auto& [property, number] : recipe.numbers) material->SetFloat(property, number);
    for (const auto& [property, color] : recipe.colors) material->SetColor(property, color);
    return material;
}

// Builds two parallel lists, where entry n of both belongs to the label colour n. The order of
// `kLabelColors` therefore decides which number a colour has.
Shared<Resource> ColorProfile() {
    std::vector<Color> colors;
    std::vector<Shared<Material>> materials;
    for (const auto [r, g, b] : kLabelColors) {
        // The size is read before this round's colour is added, so the names start at AILabel0,
        // which is pure red.
        const std::string name = fmt::format("AILabel{}", colors.size());
        // The label only views `name`, which is enough because `Make` runs before the string goes
        // away at the end of the round.
        materials.push_back(Make(Label(name, colors.emplace_back(Color::FromBytes(r, g, b)))));
    }
    return EngineRecord("ColorProfile", {{"aiColors", Stored(colors)}, {"aiColorMats", Stored(materials)}});
}

}  // namespace

// Goes through the tables in their written order and uses nothing that varies between runs, in
// keeping with the rule that a package's bytes must repeat.
void AddBasicMaterials(PackageWriter& package) {
    const auto add = [&](const Recipe& recipe) { package.Add(fmt::format("{}.mat", recipe.name), Make(recipe)); };
    Json config = Json::array();
    for (const auto& [path, presets] : Categories()) {
        for (const auto& [id, displayName, recipe] : presets) {
            add(recipe);
            // The stored name is the file's name without ".mat": id 202 gets the name Gold and the
            // path metal_mat, and its material is Gold.mat.
            config.push_back({{"id", id}, {"displayName", displayName}, {"name", recipe.name}, {"path", path}});
        }
    }
    std::ranges::for_each(EngineRecipes(), add);
    package.AddText("config.json", ToText(config, 1));
    package.Add("ColorProfile.asset", ColorProfile());
}

}  // namespace content
