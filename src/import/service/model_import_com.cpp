/*
 * Works through the host's requests to import, load, delete or save assets one after another, and
 * reports failures to the host, the log and the screen. Requests wait in operations_, which a
 * single RunOperations routine empties; it hands each to Operate, which picks the work by
 * operation type. The outcome comes back through the succeeded flag, while fault_, faultInWords_
 * and lastNote carry the texts about it and are cleared before each operation. The functions at
 * the end hold the rules for file extensions and item names.
 */
#include "import/service/model_import_com.h"

#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "import/mmd/manager/mmd_cache_model.h"
#include "import/service/import_words.h"
#include "messages/Operation.pb.h"
#include "platform/base/text.h"
#include "platform/device/folders.h"
#include "platform/io/path_text.h"

namespace Kuvo3 {

void ModelImportCom::OnCreate() {
    Listen(pb::Command::BeginImportModel, &ModelImportCom::OnBeginImportModel);
    Listen(pb::Command::ImportModelState, &ModelImportCom::OnGetImportModelState);
    Listen(pb::Command::ImportAssetOperation, &ModelImportCom::OnImportAssetOperation);
    // A run that ended while it copied a loose MMD model, or unpacked an archive, left the folder half-built.
    if (const int removed = KuvoLab::MMDModel::RemoveUnfinishedImports()) {
        Log("Removed {} model folders that imports of ended runs left half-built", removed);
    }
    std::error_code ignored;
    if (std::filesystem::remove_all(DataFolder() / "import" / ".staging", ignored) > 0) {
        Log("Removed the items that imports of ended runs left half-built");
    }
    // A bone table that fails to load is logged and the component still starts, with mixamoMapper
    // left as it was.
    try {
        mixamoMapper = platform::HumanoidMapper::Load("Mappers/Avatar/MixamoAndBipedByNameHumanoidAvatarMapper");
    } catch (const std::exception& failure) {
        LogError("{}", failure.what());
    }
}

void ModelImportCom::OnImportAssetOperation(const pb::ImportAssetOperation& request) {
    operations_.push_back(request);
    // An operation stays in the queue until it is finished, so a size of one after the push means
    // that no routine is running. Starting one at any other size would have two routines work on
    // the same front entry.
    if (operations_.size() == 1) StartRoutine(RunOperations());
}

namespace {

/// The item that an operation names, and its file: the picked file of an import, else the item's folder, or what the
/// host sent for a kind that has no store.
std::pair<std::string, std::filesystem::path> SubjectOf(const pb::ImportAssetOperation& request,
                                                        const std::filesystem::path& store) {
    if (request.opertype() != pb::ImportAssetOperation::Import) return {request.path(), store / request.path()};
    const std::string name = std::filesystem::path(request.path()).filename().string();
    // Cuts at the last dot: "/tmp/walk.v2.fbx" gives the name "walk.v2". Without a dot rfind
    // returns npos and the whole name is kept.
    return {name.substr(0, name.rfind('.')), request.path()};
}

}  // namespace

// Sends the host two messages in order: the reason as a CatchedError, then a LoadAssetError that
// names the item and its file. The host gets the reason as it stands, while the screen gets
// inWords or, when that is empty, whatever RefusalOnScreen finds for the reason.
void ModelImportCom::AnswerFailure(const std::string& name, const std::filesystem::path& file,
                                   const std::string& reason, const std::string& inWords) {
    pb::CatchedError why;
    why.set_errcode(kRefusedError);
    why.set_errmsg(reason);
    ProtocalTools::SendProtocal(pb::Command::CatchedError, why);
    const std::string onScreen = inWords.empty() ? RefusalOnScreen(file, reason) : inWords;
    // Without wording of its own the screen text is the reason itself, which is not logged a
    // second time here.
    if (onScreen != reason) Log("{}", onScreen);
    EventManager::Post(UIEvent::SHOW_TIPS, onScreen);
    pb::LoadAssetError error;
    error.set_assetid(name);
    error.set_assetpath(file.string());
    ProtocalTools::SendProtocal(pb::Command::LoadAssetError, error);
}

// Returns the words shown on screen and leaves lastNote alone, so a caller that wants them kept
// must store them, as AnswerUntaken does. An empty list sends nothing and returns an empty string.
std::string ModelImportCom::TellUntaken(const std::string& file, const std::vector<std::string>& untaken) {
    if (untaken.empty()) return {};
    std::string reason = fmt::format("{} was imported without", file);
    for (size_t i = 0; i < untaken.size(); ++i) reason += (i ? "; " : " ") + untaken[i];
    LogWarning("{}", reason);
    pb::CatchedError why;
    why.set_errcode(kKeptWithoutFilesError);
    why.set_errmsg(reason);
    ProtocalTools::SendProtocal(pb::Command::CatchedError, why);
    std::string inWords = UntakenInWords(file, untaken);
    EventManager::Post(UIEvent::SHOW_TIPS, inWords);
    return inWords;
}

// The check keeps a note that is already there from being overwritten by the empty string that
// TellUntaken returns for an empty list.
void ModelImportCom::AnswerUntaken(const std::string& file, const std::vector<std::string>& untaken) {
    if (!untaken.empty()) lastNote = TellUntaken(file, untaken);
}

Routine ModelImportCom::RunOperations() {
    // The entry is popped after its operation has ended, not before, since OnImportAssetOperation
    // reads the queue's size to tell whether a routine is running.
    for (; !operations_.empty(); operations_.pop_front()) {
        // This reference is held across the co_await below and used again after it. Requests may
        // be appended meanwhile, so the queue has to be a container whose push_back leaves
        // references valid, and nothing else may pop the front.
        const pb::ImportAssetOperation& request = operations_.front();
        // One that fails is logged and answered, and the next one goes on.
        bool succeeded = false;
        // Texts left from the operation before would otherwise be reported as the reason for this
        // one's failure.
        fault_.clear();
        faultInWords_.clear();
        lastNote.clear();
        try {
            co_await Operate(request, succeeded);
        } catch (const std::exception& failure) {
            LogError("{}", failure.what());
            fault_ = failure.what();
            // Operate sets the flag to true before it starts the work, so after an exception it
            // could still claim success.
            succeeded = false;
        }
        // The continue still runs the loop's pop_front, so a finished operation leaves the queue
        // on this path too.
        if (succeeded) continue;
        // A kind that the engine does not know fails with no store to name; the queue must still go on past it.
        const pb::ImportAssetType kind = request.opertarget();
        const auto [name, file] = SubjectOf(request, pb::ImportAssetType_IsValid(kind) ? StoreOf(kind) : "");
        const bool isImport = request.opertype() == pb::ImportAssetOperation::Import;
        const std::string reason =
            !fault_.empty() ? fault_
                            : fmt::format("{} could not be {}", file.string(), isImport ? "imported" : "loaded");
        // The page that tells the outcome says it as the screen's tip does.
        const std::string inWords =
            !faultInWords_.empty() ? faultInWords_
                                   : RefusalInWords(isImport ? std::filesystem::path(request.path()) : file, reason);
        lastNote = inWords.empty() ? reason : inWords;
        AnswerFailure(name, file, reason, inWords);
    }
}

// The request is taken by value so that the coroutine owns a copy across its suspensions. The flag
// is a reference and must outlive the routine; RunOperations keeps it in its own frame while it
// awaits. It starts as true, and the branches below lower it on failure.
Routine ModelImportCom::Operate(pb::ImportAssetOperation request, bool& succeeded) {
    succeeded = true;
    switch (request.opertype()) {
        case pb::ImportAssetOperation::Import:
            co_await ImportAssetOverFrames(request.opertarget(), request.path(), succeeded);
            break;
        case pb::ImportAssetOperation::Load:
            // The two sound kinds have a loader of their own; a load of any other kind goes to the
            // motion loader.
            if (request.opertarget() == pb::WAV_Audio || request.opertarget() == pb::MP3_Audio) {
                co_await LoadSoundOverFrames(request.opertarget(), request.path(), request.ext(), succeeded);
            } else {
                co_await LoadMotionOverFrames(request.opertarget(), request.path(), request.ext(), succeeded);
            }
            break;
        case pb::ImportAssetOperation::Delete: succeeded = DeleteAsset(request.opertarget(), request.path()); break;
        case pb::ImportAssetOperation::CreateDiy: {
            pb::ImportSaveDiyExt name;
            // UnpackTo returns false when the extension holds another message type or cannot be
            // parsed, and then there is no name to save under.
            if (!request.ext().UnpackTo(&name)) {
                succeeded = Refuse("CreateDiy needs an ImportSaveDiyExt");
                break;
            }
            succeeded = CreateDiy(request.opertarget(), request.path(), name.savename());
            break;
        }
        default: break;
    }
}

void ModelImportCom::OnGetImportModelState() {
    pb::ImportModelState state;
    state.set_progress(loadingProgress);
    state.set_isimporting(isLoading);
    ProtocalTools::SendProtocal(pb::Command::ImportModelState, state);
}

// Gives the extension without its dot, for the picked file when isImport is true and for the
// stored one otherwise. MMD_Anim is "vmd" when picked but "bytes" in the store, while CC_Actor is
// "fbx" in both. An unknown kind gives an empty view, which IsMainFile takes as matching nothing.
std::string_view ModelImportCom::GetExtension(pb::ImportAssetType type, bool isImport) {
    // Motions are converted when they are imported, and everything else is kept as it came.
    constexpr std::string_view kOwn = "bytes";
    switch (type) {
        case pb::Kuvo_Actor:
        case pb::Kuvo_Prop:
        case pb::Kuvo_Scene:
        case pb::Kuvo_Anim:
        case pb::Kuvo_CamAnim: return kOwn;
        case pb::MMD_Anim:
        case pb::MMD_CamAnim: return isImport ? "vmd" : kOwn;
        case pb::FBX_Anim:
        case pb::Mixamo_Anim:
        case pb::iClone_Anim:
        case pb::FBX_CamAnim: return isImport ? "fbx" : kOwn;
        case pb::CC_Actor:
        case pb::Daz_Actor:
        case pb::Xps_Actor:
        case pb::FBX_Prop:
        case pb::FBX_Scene: return "fbx";
        case pb::OBJ_Prop:
        case pb::OBJ_Scene: return "obj";
        case pb::MMD_Actor: return "pmx";
        case pb::Vriod_Actor: return "vrm";
        case pb::WAV_Audio: return "wav";
        case pb::MP3_Audio: return "mp3";
        case pb::GLTF_Prop: return "gltf";
        case pb::GLB_Prop: return "glb";
        default: return {};
    }
}

bool ModelImportCom::IsMainFile(pb::ImportAssetType type, std::string_view item, const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    const auto named = [&](std::string_view extension) {
        // The whole name must be the item, a dot and the extension, with case counting. For the
        // item "hat" and "fbx" the size must be 3 + 1 + 3 = 7, so "hat.fbx" fits and "hat.old.fbx"
        // does not. The size is compared first, which keeps the index of the dot within the name.
        return !extension.empty() && name.size() == item.size() + 1 + extension.size() && name.starts_with(item) &&
               name[item.size()] == '.' && name.ends_with(extension);
    };
    // An MMD actor may be stored in either of two formats, and GetExtension can name just one of
    // them.
    return named(GetExtension(type, false)) || (type == pb::MMD_Actor && named("pmd"));
}

// A name has to be a single path component, because it is appended to a store's folder: an empty
// one or "." would mean the store itself, and a slash of either kind could lead into another
// folder. The explicit length of 3 keeps the NUL in the searched set, where a plain literal would
// end.
bool ModelImportCom::IsItemName(std::string_view name) {
    // Cut short at a NUL, "..\0x" would name the folder above.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

namespace {

/// The names that some file systems keep for devices, whatever follows them after a dot.
bool IsDeviceName(std::string_view name) {
    // The part before the first dot counts, in lower case and without trailing spaces, so "Con
    // .tar.gz" is compared as "con".
    std::string stem = ToLower(name.substr(0, name.find('.')));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    constexpr std::string_view kDevices[] = {"con", "prn", "aux", "nul"};
    if (std::ranges::find(kDevices, stem) != std::end(kDevices)) return true;
    // Takes "com1" and "LPT9.txt", but not "com" or "com10", whose stems are not four characters
    // long.
    return stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) && stem[3] >= '0' && stem[3] <= '9';
}

/// A control character, or a mark that changes the direction in which the text around it is shown, which would let a
/// name pass for another: the embeddings, overrides and isolates, and the marks of either direction.
std::optional<std::string_view> HiddenMarkIn(std::string_view name) {
    constexpr std::string_view kMarks[] = {"\u200E", "\u200F", "\u061C", "\u202A", "\u202B", "\u202C",
                                           "\u202D", "\u202E", "\u2066", "\u2067", "\u2068", "\u2069"};
    for (const std::string_view mark : kMarks) {
        if (name.find(mark) != std::string_view::npos) return "a mark that turns the direction of the text";
    }
    // Where char is signed, the bytes of non-ASCII letters are negative; without the cast they
    // would count as below 0x20 and names in Chinese, for one, would be refused.
    if (std::ranges::any_of(name, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; })) {
        return "a control character";
    }
    return std::nullopt;
}

}  // namespace

// Returns the first reason against the name, or nullopt when it can be used. The tests run on the
// name as given, and the messages quote the form from ShownPath.
std::optional<std::string> ModelImportCom::WhyNotNewItemName(std::string_view name) {
    const std::string shown = platform::ShownPath(name);
    if (!IsItemName(name)) return fmt::format("\"{}\" cannot name an item: it names no folder of its own", shown);
    // IsItemName has already turned away the empty name, so front and back have a character to
    // read. A tab beside other characters passes here and is caught by HiddenMarkIn as a control
    // character.
    if (name.find_first_not_of(" \t") == std::string_view::npos || name.front() == ' ' || name.back() == ' ') {
        return fmt::format("\"{}\" cannot name an item: it starts or ends with a space", shown);
    }
    if (IsDeviceName(name)) return fmt::format("\"{}\" cannot name an item: some systems keep it for a device", shown);
    if (const std::optional<std::string_view> mark = HiddenMarkIn(name)) {
        return fmt::format("\"{}\" cannot name an item: it holds {}", shown, *mark);
    }
    // The limit counts bytes, not characters: ten Chinese characters of three UTF-8 bytes take up
    // 30 of it.
    if (name.size() > kItemNameLimit) {
        return fmt::format(
            "The name of {} bytes cannot name an item: it may hold {} at most, to leave room for its "
            "file's extension",
            name.size(), kItemNameLimit);
    }
    return std::nullopt;
}

}  // namespace Kuvo3
