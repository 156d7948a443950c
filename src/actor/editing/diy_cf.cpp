/*
 * Answers what the customisation parts are called, which parts a set covers, and which colours and
 * sliders belong to them. A fixed table links part numbers, display names and icon folders; the
 * display name is then the key into the colour and slider tables, which are parsed on first use
 * and kept for each kind of actor. A lookup by part thus goes from number to name to table row. A
 * failed read stores nothing, so the next call tries again.
 */
#include "actor/editing/diy_cf.h"

#include "actor/editing/edit_mode_com.h"
#include "platform/assets/data_file.h"
#include "platform/assets/resources.h"
#include "platform/base/engine_local.h"
#include "platform/io/json.h"

namespace Kuvo3::DiyCf {

BOOST_DESCRIBE_STRUCT(ColorBtnStruct, (), (name, matName, colorName))

namespace {

using enum pb::DiyActorParamPrefabType;

struct PartRow {
    Part part;
    std::string_view name;
    std::string_view iconFolder;
};

// Lookups take the first match, so a part or a name must not occur twice. The order of the rows is
// also the order in which PartsFromTo lists the members of a set. The names have to match the keys
// in the colour and slider tables exactly, since they are used for the lookup as they stand.
constexpr PartRow kParts[] = {
    {Default, "无", ""},
    {Body, "身体", "body"},
    {FaceSets, "脸部预设", "face/face_sets"},
    {FaceEyeSets, "眼睛预设", "face/eyes_sets"},
    {FaceIrises, "瞳孔", "face/irises"},
    {FaceEyeHighlights, "眼球高光", "face/eye_highlights"},
    {FaceScleras, "巩膜", "face/scleras"},
    {FaceEyebrows, "眉毛", "face/eyebrows"},
    {FaceEyelids, "眼皮", "face/eyelids"},
    {FaceEyeliner, "眼线", "face/eyeliner"},
    {FaceEyelashes, "睫毛", "face/eyelashes"},
    {FaceNose, "鼻子", "face/nose"},
    {FaceMouth, "嘴巴", "face/mouth"},
    {FaceMouthInside, "嘴巴内部", "face/mouth_inside"},
    {FaceLips, "嘴唇", "face/lips"},
    {FaceCheeks, "脸颊", "face/cheeks"},
    {FaceSkin, "脸部皮肤", "face/skin"},
    {FacePaint, "脸妆", "face/face_paint"},
    {FaceExpression, "脸部表情", "face/expression"},
    {SkinSkin, "皮肤", "skin"},
    {HairstyleSets, "发型套装", "hairstyle/sets"},
    {HairstyleFront, "发型前面", "hairstyle/front"},
    {HairstyleBack, "发型后面", "hairstyle/back"},
    {HairstyleOverall, "发型整体", "hairstyle/overall_hair"},
    {HairstyleBraid, "发型辫子", "hairstyle/braid"},
    {HairstyleSideburns, "发型侧面", "hairstyle/sideburns"},
    {HairstyleAhoge, "发型呆毛", "hairstyle/ahoge"},
    {HairstyleExtra, "发型其它", "hairstyle/extra"},
    {HairstyleBase, "发型基础", "hairstyle/base"},
    {OutfitSets, "服装套装", "outfit/whole_sets"},
    {OutfitTops, "服装上装", "outfit/tops"},
    {OutfitBottoms, "服装下装", "outfit/bottoms"},
    {OutfitCoat, "服装外套", "outfit/coat"},
    {OutfitDresses, "服装一体", "outfit/dresses"},
    {OutfitInnerTop, "服装内衣", "outfit/inner_top"},
    {OutfitInnerBottom, "服装内裤", "outfit/inner_bottom"},
    {OutfitSocks, "服装袜子", "outfit/socks"},
    {OutfitShoes, "服装鞋子", "outfit/shoes"},
    {OutfitHairAccessories, "服装发饰", "outfit/hairaccessories"},
    {OutfitEyeAccessories, "服装眼饰", "outfit/eyeaccessories"},
    {OutfitEarAccessories, "服装耳饰", "outfit/earaccessories"},
    {OutfitArmAccessories, "服装手饰", "outfit/arm_accessories"},
    {OutfitNeckAccessories, "服装吊饰", "outfit/neck_accessories"},
    {OutfitOtherAccessories, "服装其它饰品", "outfit/otheraccessories"},
};

// An unknown part gets a row with an empty name and folder instead of an error. The row is
// returned by value, yet its views stay valid because they refer to string literals.
PartRow RowOf(Part part) {
    const auto row = std::ranges::find(kParts, part, &PartRow::part);
    return row == std::end(kParts) ? PartRow{part, "", ""} : *row;
}

std::vector<Part> PartsFromTo(Part first, Part last) {
    std::vector<Part> parts;
    for (const PartRow& row : kParts) {
        // The bounds are inclusive and compare the enum's numbers, not positions in the table, so
        // a new part needs a number within the range of the set it belongs to.
        if (row.part >= first && row.part <= last) parts.push_back(row.part);
    }
    return parts;
}

/// Parts that share their colours.
struct ColorBtnStructs {
    std::vector<std::string> parts;
    std::vector<ColorBtnStruct> cfs;
};
BOOST_DESCRIBE_STRUCT(ColorBtnStructs, (), (parts, cfs))

struct Tables {
    // Callers receive references into these maps. Adding another kind of actor does not move the
    // entries of a std::map, so those references stay valid.
    std::map<ActorType, OrderedMap<std::string, Sliders>> sNameDic;
    std::map<ActorType, OrderedMap<std::string, std::vector<ColorBtnStruct>>> colorDic;
};

/// A table is a file among the resources, or is generated along with the figures.
template <class T>
T ReadTable(std::string_view stem, ActorType kind) {
    const std::string path = fmt::format("diycf/{}_{}", stem, EnumName(kind));
    // A file among the resources takes precedence over a generated table of the same path. Both go
    // through the same parser, and the path is passed along with the text.
    if (const auto text = Resources::Read(path)) return ParseRecord<T>(*text, path);
    if (const auto generated = Resources::Load<DataFile>(path)) return ParseRecord<T>(generated->Text(), path);
    throw Error("There is no table \"{}\"", path);
}

// Default takes all groups in the table, and FaceExpression those whose name begins with the
// prefix, such as "表情面部". The two face sets collect the names of their members without FacePaint.
// Any other part has one group, named like itself, and an unknown number has none.
std::vector<std::string> GroupsOf(Part part, const OrderedMap<std::string, Sliders>& table) {
    std::vector<std::string> groups;
    if (part == Default || part == FaceExpression) {
        for (const auto& [group, sliders] : table) {
            if (part == Default || group.starts_with("表情")) groups.push_back(group);
        }
    } else if (part == FaceSets || part == FaceEyeSets) {
        for (const Part member : GetDppts(part)) {
            if (member != FacePaint) groups.emplace_back(GetPName(member));
        }
    } else if (!GetPName(part).empty()) {
        groups.emplace_back(GetPName(part));
    }
    return groups;
}

}  // namespace

std::string_view GetPName(Part t) { return RowOf(t).name; }

Part GetPType(std::string_view tName) {
    const auto row = std::ranges::find(kParts, tName, &PartRow::name);
    return row == std::end(kParts) ? Default : row->part;
}

std::vector<Part> GetDppts(Part dppt) {
    switch (dppt) {
        case FaceSets: return PartsFromTo(FaceIrises, FaceExpression);
        case FaceEyeSets: return PartsFromTo(FaceIrises, FaceEyelashes);
        case HairstyleSets: return PartsFromTo(HairstyleFront, HairstyleBase);
        case OutfitSets: {
            std::vector<Part> parts = PartsFromTo(OutfitTops, OutfitOtherAccessories);
            // Lists the shoes where the table has the socks, and the other way round. Both parts
            // must be in the list at this point, because the swap dereferences what the two
            // searches return.
            std::iter_swap(std::ranges::find(parts, OutfitSocks), std::ranges::find(parts, OutfitShoes));
            return parts;
        }
        case Default: {
            std::vector<Part> parts = PartsFromTo(Body, OutfitOtherAccessories);
            // These sets are dropped because the parts they stand for are in the list already.
            std::erase_if(parts,
                          [](Part part) { return part == FaceSets || part == FaceEyeSets || part == OutfitSets; });
            return parts;
        }
        default: return {dppt};
    }
}

bool IsHair(Part dppt) { return dppt >= HairstyleSets && dppt <= HairstyleBase; }

bool IsCloth(Part dppt) {
    return (dppt >= OutfitSets && dppt <= OutfitDresses) || (dppt >= OutfitShoes && dppt <= OutfitOtherAccessories);
}

const OrderedMap<std::string, std::vector<ColorBtnStruct>>& GetColors(ActorType at) {
    auto& known = EngineLocal<Tables>().colorDic;
    if (known.contains(at)) return known[at];
    OrderedMap<std::string, std::vector<ColorBtnStruct>> table;
    for (const ColorBtnStructs& row : ReadTable<std::vector<ColorBtnStructs>>("DiyColorCf", at)) {
        for (const std::string& part : row.parts) {
            // One row may serve several parts: with "服装上装" and "服装下装" in its list, its colours are
            // copied under both names. A part named by two rows would have two competing sets of
            // colours, hence the error.
            if (!table.emplace(part, row.cfs).second) throw Error("The colour table lists \"{}\" twice", part);
        }
    }
    // The table is stored only once it is complete, so an error while building it leaves no
    // half-filled entry behind.
    return known[at] = std::move(table);
}

const std::vector<ColorBtnStruct>& GetColors(Part pType, ActorType at) {
    // Static, because the function returns a reference and needs something that outlives the call
    // when a part has no colours.
    static const std::vector<ColorBtnStruct> kNone;
    const auto& table = GetColors(at);
    const auto row = table.find(std::string(GetPName(pType)));
    return row == table.end() ? kNone : row->second;
}

const OrderedMap<std::string, Sliders>& GetSliderNames(ActorType at) {
    auto& known = EngineLocal<Tables>().sNameDic;
    if (!known.contains(at)) known.emplace(at, ReadTable<OrderedMap<std::string, Sliders>>("BlendshapeClassifyCf", at));
    return known[at];
}

Sliders GetSliderNames(Part pType, ActorType at) {
    const auto& table = GetSliderNames(at);
    Sliders sliders;
    for (const std::string& group : GroupsOf(pType, table)) {
        // Not every kind of actor needs to have sliders for a part, so a missing group is passed
        // over.
        if (!table.contains(group)) continue;
        for (const auto& [slider, shapes] : table.at(group)) {
            // The group stays in the key, so that sliders of the same name in different groups do
            // not overwrite each other.
            sliders[fmt::format("{}{}{}", group, EditModeCom::splitChat, slider)] = shapes;
        }
    }
    return sliders;
}

std::string CurrentSliderKey(std::string_view key) {
    // Looks saved with scenes keep the group of each slider, and the groups of the starter figures have been renamed.
    static constexpr std::pair<std::string_view, std::string_view> kRenamedGroups[] = {{"表情其它", "表情面部"}};
    for (const auto& [former, current] : kRenamedGroups) {
        // The separator must follow the former name directly, or a longer group name with the same
        // beginning would be renamed too. "表情其它_&_A" becomes "表情面部_&_A", while "表情其它B_&_A" stays
        // as it is.
        if (key.starts_with(former) && key.substr(former.size()).starts_with(EditModeCom::splitChat)) {
            return fmt::format("{}{}", current, key.substr(former.size()));
        }
    }
    return std::string(key);
}

std::string GerPreIconPath(Part dp, std::string_view name) { return fmt::format("{}/{}", RowOf(dp).iconFolder, name); }

}  // namespace Kuvo3::DiyCf
