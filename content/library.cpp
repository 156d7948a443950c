/*
 * Lists what the content library offers and the code that makes it: packages, presets and single
 * files, each under its library path. The tables hold functions rather than finished content, so a
 * caller can go through the paths and build just the entries it wants. The start screen's
 * templates form a further table, which isn't handed out itself but written into one of the files
 * as JSON. New content needs a row here to be found by the callers of the three functions at the
 * end.
 */
#include "content/library.h"

#include "content/drives/default_drives.h"
#include "content/figures/base_body/base_body.h"
#include "content/figures/base_body/looks.h"
#include "content/figures/clothes/clothes.h"
#include "content/figures/figure_resources.h"
#include "content/figures/mannequin/mannequin.h"
#include "content/materials/basic_materials.h"
#include "content/motions/motions.h"
#include "content/poses/poses.h"
#include "content/presets/global_colors.h"
#include "content/props/props.h"
#include "content/skies/skies.h"
#include "content/sounds/sounds.h"
#include "content/staging/staging.h"
#include "platform/io/json.h"

namespace content {
namespace {

/// The editor asks every server for shaders and textures. Ours ship with the engine, so these packages hold only a
/// note.
void AddNote(PackageWriter& package) {
    package.AddText("readme.txt", "The engine's own resources hold all that it needs.\n");
}

// Each row pairs a path with a function that fills the package. A function with a further
// parameter needs a lambda around it, even where that parameter has a default, because defaults
// are not part of a function's type. One function may serve several paths: AddBaseBodyFaces fills
// the five face texture packages, one for each base body, and AddNote fills both the shader and
// the texture package.
constexpr LibraryItem kItems[] = {
    {"ch/ch_mannequin", AddMannequin},
    {"ch/ch_vriod_002", AddBaseBody},
    {"ch/ch_vriod_001", AddVriodMaleBody},
    {"ch/ch_vriod_003", AddVriodSlenderBody},
    {"ch/ch_cc_001", AddCcMaleBody},
    {"ch/ch_cc_002", AddCcFemaleBody},
    {kClothesPackage, [](PackageWriter& package) { AddClothes(package); }},
    {kCcClothesPackage, [](PackageWriter& package) { AddClothes(package, kCcClothesPackage); }},
    {"facialTex/facial_ch_vriod_002", AddBaseBodyFaces},
    {"drive/drive_ch_vriod_002", [](PackageWriter& package) { AddBaseBodyPresets(package); }},
    // The other base bodies share the head and the skin of the first, and so its faces; their presets keep their
    // builds.
    {"facialTex/facial_ch_vriod_001", AddBaseBodyFaces},
    {"facialTex/facial_ch_vriod_003", AddBaseBodyFaces},
    {"facialTex/facial_ch_cc_001", AddBaseBodyFaces},
    {"facialTex/facial_ch_cc_002", AddBaseBodyFaces},
    {"drive/drive_ch_vriod_001", [](PackageWriter& package) { AddBaseBodyPresets(package, "ch_vriod_001"); }},
    {"drive/drive_ch_vriod_003", [](PackageWriter& package) { AddBaseBodyPresets(package, "ch_vriod_003"); }},
    {"drive/drive_ch_cc_001", [](PackageWriter& package) { AddBaseBodyPresets(package, "ch_cc_001"); }},
    {"drive/drive_ch_cc_002", [](PackageWriter& package) { AddBaseBodyPresets(package, "ch_cc_002"); }},
    {"engine/figures", AddFigureResources},
    {"pose/ch/movable/pose_basic", AddBodyPoses},
    {"pose/ch/movable/pose_pair", AddPairPoses},
    {"pose/ch/movable/pose_cp0602_051", AddPreviewPoses},
    {"pose/hand/single/hand_basic", AddHandPoses},
    {"pose/hand/single/hand_basic_right", AddRightHandPoses},
    {"face/face_basic", AddExpressions},
    // The general expressions of a kind of figure, and those made for the base body itself.
    {"face/face_vriod", AddExpressions},
    {"face/face_iclone", AddIcloneExpressions},
    {"face/face_ch_vriod_002", AddExpressions},
    // The other base bodies share its head, so each has the same faces as its own.
    {"face/face_ch_vriod_001", [](PackageWriter& package) { AddExpressionsOf(package, "ch_vriod_001"); }},
    {"face/face_ch_vriod_003", [](PackageWriter& package) { AddExpressionsOf(package, "ch_vriod_003"); }},
    {"face/face_ch_cc_001", [](PackageWriter& package) { AddExpressionsOf(package, "ch_cc_001"); }},
    {"face/face_ch_cc_002", [](PackageWriter& package) { AddExpressionsOf(package, "ch_cc_002"); }},
    {"drive/drive_default", AddDefaultDrives},
    {"pro/pro_box", AddBox},
    {"pro/pro_sphere", AddSphere},
    {"pro/pro_cylinder", AddCylinder},
    {"pro/pro_chair", AddChair},
    {"pro/pro_table", AddTable},
    {"pro/pro_cat", AddCat},
    {"pro/pro_stairs", AddStairs},
    {"pro/pro_door", AddDoor},
    {"pro/pro_campfire", AddCampfire},
    {"pro/pro_fan", AddFan},
    {"pro/pro_turntable", AddTurntable},
    {"pro/pro_wire_sphere", AddWireSphere},
    {"pro/pro_flipbook", AddFlipBook},
    {"quad/base/quad_1_1", AddQuad},
    {"bg/bg_room", AddRoom},
    {"engine/bg_default", AddDefaultBackground},
    {"mat/basic/basic_mat", AddBasicMaterials},
    {"shader/basic/basic_shader", AddNote},
    {"texture/basic/basic_tex", AddNote},
    {"engine/skies", AddSkies},
    {"anim/ch/anim_walk", AddWalk},
    {"anim/ch/anim_wave", AddWave},
    {"anim/ch/purchased/anim_basic", AddFigureAnimations},
    {"anim/ch/own/anim_own_basic", AddOwnFigureAnimations},
    {"appreciate/app_figure", AddAppreciationFigure},
    {"preposing/pre/prepose_blocks", AddBlocksPreset},
};

// Paths are given without an extension; the staging templates name the same presets with ".kvm"
// added. The blocks are in both tables, as a package and as a preset under one path, so a path
// alone doesn't tell which kind of entry is meant.
constexpr LibraryPreset kPresets[] = {
    {"globalcolor/pre/globalcolor_golden_hour", MakeGoldenHour},
    {"scene/pre/scene_conversation", MakeConversation},
    {"preposing/pre/prepose_blocks", MakeBlocksPreset},
    {"preposing/pre/prepose_figures", MakeFigurePair},
    {"preposing/pre/prepose_poses", MakePoseSheet},
    {"preposing/pre/prepose_walk", MakeWalkSheet},
    {"preposing/pre/prepose_hands", MakeHandSheet},
    {"preposing/pre/prepose_cat", MakeCatPreset},
};

/// The start screen's templates, by the key of its category.
struct StagingTemplate {
    // Views of string literals, which last as long as the program, so nothing here owns memory.
    std::string_view category, path, name;
};
// Each path must be that of a row in `kPresets` plus ".kvm": "preposing/pre/prepose_cat" there is
// "preposing/pre/prepose_cat.kvm" here. Nothing checks this, so rename a preset in both tables.
constexpr StagingTemplate kStagingTemplates[] = {
    {"Actor", "preposing/pre/prepose_figures.kvm", "人偶与素体"},
    {"Animal", "preposing/pre/prepose_cat.kvm", "猫"},
    {"Prop", "preposing/pre/prepose_blocks.kvm", "积木"},
    {"Scene", "scene/pre/scene_conversation.kvm", "对坐"},
    {"Pose", "preposing/pre/prepose_poses.kvm", "基础姿势"},
    {"Animate", "preposing/pre/prepose_walk.kvm", "走与跑"},
    {"Kuvo", "preposing/pre/prepose_hands.kvm", "挥手与握拳"},
};

/// The library server's first table of staging templates, before anyone edits it.
std::string MakeStagingTypes() {
    Json types = Json::object();
    // Every category gets an object first, so that one without templates would still be written,
    // as an empty object, rather than be absent. A new category belongs in this list as well as in
    // the template table.
    for (const std::string_view category : {"Actor", "Animal", "Prop", "Scene", "Pose", "Animate", "Kuvo"}) {
        types[std::string(category)] = Json::object();
    }
    for (const StagingTemplate& entry : kStagingTemplates) {
        // The path is the key and the shown name the value, so "Animal" holds
        // "preposing/pre/prepose_cat.kvm" with the name "猫". Two rows with the same category and
        // path would leave only the later name.
        types[std::string(entry.category)][std::string(entry.path)] = entry.name;
    }
    return ToText(types, 1);
}

// These are offered as plain files, so their paths carry an extension, which has to agree with the
// format that the function makes. The voice is there in three formats, each with a function of its
// own.
constexpr LibraryFile kFiles[] = {
    {"audio/voice_aiu.wav", MakeVoiceWav},
    {"audio/voice_aiu.ogg", MakeVoiceOgg},
    {"audio/voice_aiu.mp3", MakeVoiceMp3},
    {"staging_types.json", MakeStagingTypes},
};

}  // namespace

// This and the two functions below give views of constant tables: nothing is copied, and the spans
// stay valid for the whole run. Their length follows the table, so a new row needs no other change
// here.
std::span<const LibraryFile> LibraryFiles() { return kFiles; }

std::span<const LibraryItem> LibraryItems() { return kItems; }

std::span<const LibraryPreset> LibraryPresets() { return kPresets; }

}  // namespace content
