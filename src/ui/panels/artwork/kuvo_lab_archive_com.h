#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/world/com_singleton.h"
#include "messages/Resources.pb.h"

namespace KuvoLab {

/// The artworks kept on the device, one file each under "kuvolab_archives" in the data folder, and the one open now.
///
/// An artwork holds clips, a clip holds 3D layers, a layer holds saved scenes. At most one artwork is open, with a
/// current clip and, inside that clip, a current layer; the keys stored inside the messages carry that selection
/// from one opening to the next. An artwork also keeps the canvas that its new work chose, so that each of its scenes
/// opens on a page of that shape, after a restart or another work as much as at first. Every change rewrites the open
/// artwork's file whole, by an atomic replace: when the write fails the change is undone in memory too, the user is
/// told, and the operation answers false. So memory and disk never disagree, and the previous file stays whole.
///
/// Names of artworks and keys of every level are plain names: not empty, no path separator, not "." or "..", not
/// "-1" (which means "the current one"), at most `kMaxNameBytes` bytes. Any other name is refused with a tip. An
/// artwork is always named by the file it was read from, whatever its message says inside.
///
/// Operations answer false, changing nothing, when what they need is missing. Main thread only.
class KuvoLabArchiveCom final : public ComSingleton<KuvoLabArchiveCom> {
public:
    static constexpr std::string_view kCurrent = "-1";
    static constexpr std::string_view kExtension = ".artwork";
    static constexpr std::string_view kLastEditKey = "lastEditArtworkName";
    /// A file name has room for 255 bytes, the extension included.
    static constexpr size_t kMaxNameBytes = 255 - kExtension.size();

    /// Whether the store takes `name` as an artwork name or a key.
    static bool IsPlainName(std::string_view name);

    // ---- Artworks

    /// Creates the artwork `id` with clip, layer and saved scene "1", opens it and loads that empty scene. False when
    /// it exists, the name is refused or its file cannot be written.
    bool AddArtWork(const std::string& id);
    /// The same, on that canvas (or none), but the engine scene stays as it stands: a scene made elsewhere becomes the
    /// new artwork's work, which its first save keeps in saved scene "1", and which opens on a page of that shape.
    bool StartArtWork(const std::string& id, const std::optional<pb::Size>& canvas);
    /// Opens the artwork `id` and makes its stored clip and layer current again; the engine scene is not touched.
    /// False, keeping the open artwork, when the file is missing or no artwork.
    bool ActiveArtWork(const std::string& id);
    /// Copies the file of `oldId` as `newId`; the open artwork stays as it is.
    bool CopyArtWork(const std::string& oldId, const std::string& newId);
    /// Deletes the file; when it is the open artwork nothing is open afterwards. The preference is left as it is.
    bool DeleteArtWork(const std::string& id);
    /// Empty when none is open.
    std::string GetCurrentArtWorkName() const;
    /// The names of the kept artworks, by file name.
    std::vector<std::string> GetLocalArtWorkName() const;
    /// Opens the artwork edited last and loads the current saved scene; when that artwork is gone, the current scene of
    /// the artwork still open is loaded, if there is one. A current scene that holds nothing yet gives way to the
    /// harness's local scene, as at start: what the artwork showed when the editor last ran. False when nothing is
    /// loaded.
    bool LoadLastArchive();

    // ---- Clips of the open artwork

    bool AddClip(const std::string& id);
    /// Makes the clip current, and with it the layer that the clip has stored as current, or none.
    bool ActiveClip(const std::string& id);
    bool CopyClip(const std::string& oldId, const std::string& newId);
    bool DeleteClip(const std::string& id);
    /// The key of the current clip, which is also its name; empty when none is current.
    std::string GetCurrentClipName() const;
    /// None without an open artwork.
    std::optional<std::vector<std::string>> GetLocalClipsName() const;

    // ---- 3D layers of the current clip

    bool AddLayer(const std::string& id);
    bool ActiveLayer(const std::string& id);
    bool CopyLayer(const std::string& oldId, const std::string& newId);
    bool DeleteLayer(const std::string& id);
    /// The key of the current 3D layer, which is also its name; empty when none is current.
    std::string GetCurrentLayerName() const;
    std::optional<std::vector<std::string>> GetLayersNameOfCurrentClip() const;

    // ---- Saved scenes of the current layer

    /// A new empty saved scene; it is not loaded.
    bool AddArchive(const std::string& id);
    /// Rebuilds the engine scene from the saved scene over the next frames, once its packages are ready, on the
    /// artwork's canvas, and makes it the layer's current one at once.
    bool LoadArchive(const std::string& id);
    /// Stores the engine scene as it is now under `id`, in place of an entry of that key or as a new one. Refused
    /// while a scene is loading, since the engine scene is then not yet the one the user sees. False also when the file
    /// could not be written; the scene is kept in memory all the same, for the next write.
    bool SaveArchive(const std::string& id);
    /// Why the latest refused save, copy or entry was refused, as its tip said it.
    const std::string& LastRefusal() const { return lastRefusal_; }
    bool CopyArchive(const std::string& oldId, const std::string& newId);
    bool DeleteArchive(const std::string& id);
    /// The layer's current saved scene; empty without a current layer.
    std::string GetCurrentArchiveName() const;
    std::optional<std::vector<std::string>> GetArchivesNameOfCurrentLayer() const;

    /// Makes the open artwork's canvas the page that the next scene load opens. An artwork that keeps none, as one
    /// from an older file, leaves the page to the harness: the page open before, or one of the screen's shape.
    void PrepareCanvas() const;

    /// Whether the open artwork is as a new one is made and nothing was saved into it: one clip, one layer, one saved
    /// scene that is empty. False when none is open.
    bool HoldsNothing() const;

    /// The current saved scene of the current layer; none when there is none.
    const pb::KuvoScene* CurrentArchive() const;
    /// The open artwork as it stands; none when nothing is open.
    const pb::KuvoLabArtWork* CurrentArtWork() const { return curInfo.curArkwork ? &*curInfo.curArkwork : nullptr; }
    /// The folder of the artwork files.
    const std::filesystem::path& SavePath() const { return savePath_; }
    std::filesystem::path PathOf(std::string_view id) const;

private:
    /// What is open: the artwork and the keys of its current clip and layer, empty for none.
    struct ClipInfo {
        std::optional<pb::KuvoLabArtWork> curArkwork;
        std::string curArchive;  ///< The key of the current clip.
        std::string curLayer;    ///< The key of the current 3D layer, inside that clip.
    };

    void OnCreate() override;

    pb::KuvoLabArchive* Clip();
    const pb::KuvoLabArchive* Clip() const;
    pb::KuvoLabLayer3D* Layer();
    const pb::KuvoLabLayer3D* Layer() const;

    /// Refuses, with a tip, a name that is no plain name.
    bool Accepts(std::string_view name) const;
    /// Tells why something was not done, and keeps the reason for `LastRefusal`. Returns false.
    bool Refuse(std::string reason) const;
    /// Writes the open artwork after a change; a failed write is logged and told, and the change stays in memory.
    /// Returns true: the change was made.
    bool AfterEdit();
    /// The artwork in the file `id`, named after the file and each entry after its key; none, with an error in the
    /// log, when it cannot be read.
    std::optional<pb::KuvoLabArtWork> Read(const std::string& id) const;
    bool Write(const pb::KuvoLabArtWork& artwork) const;

    std::filesystem::path savePath_;
    mutable std::string lastRefusal_;
    ClipInfo curInfo;
    std::string lastEditArtworkName_;
};

}  // namespace KuvoLab
