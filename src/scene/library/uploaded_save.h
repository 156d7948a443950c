#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/io/file_writer.h"

namespace Kuvo3 {

/// A user's save as its upload arrives, written to the disk as it comes rather than held: the document
/// `{"data": ..., "name": ..., "uid": ...}` that the server keeps, whose data, the save itself in base64, goes straight
/// into a file of its own, and whose few other fields are held until the end.
///
/// The fields come in any order, each in pieces; a field after the first of its name is ignored, as is one that the
/// save lacks. The file is put in place only by `Finish`: one that is dropped before leaves nothing. One thread.
class UploadedSave {
public:
    /// The largest uid or name, which is held in memory.
    static constexpr size_t kFieldLimit = 64 << 10;

    /// Writes into a new file in `incoming`, which must exist.
    explicit UploadedSave(const std::filesystem::path& incoming);

    /// Starts the next field.
    void Begin(std::string_view field);
    /// More of the field's value. Throws for data that is not base64, and for a uid or a name past `kFieldLimit`.
    void Take(std::string_view bytes);

    /// Puts the document in place as the file that `placeOf` names for its uid and name. Throws, leaving nothing, when
    /// it cannot be written.
    template <class Place>
    void Finish(Place placeOf) {
        Close();
        Commit(placeOf(uid_, name_));
    }

private:
    enum class Field { Data, Uid, Name, Ignored };

    void Close();
    void Commit(const std::filesystem::path& place);
    void Flush();

    std::filesystem::path file_;
    platform::FileWriter writer_;
    Field field_ = Field::Ignored;
    bool seen_[3] = {};  ///< Whether each of data, uid and name has begun.
    std::string uid_, name_, pending_;
};

/// Splits a URL-encoded form as it arrives, into the names and the decoded values of its fields, so that no value has
/// to be held whole. Each field begins with its name, whole, then its value in pieces.
class FormStream {
public:
    explicit FormStream(UploadedSave& save) : save_(save) {}

    void Take(std::string_view bytes);
    /// Ends the last field. Throws for an escape cut short.
    void Finish();

private:
    void Emit(char c);

    UploadedSave& save_;
    bool inValue_ = false;
    std::string name_, value_;
    int escape_ = -1;  ///< The digits of a "%" escape that have come, or -1 outside one.
    char high_ = 0;
};

}  // namespace Kuvo3
