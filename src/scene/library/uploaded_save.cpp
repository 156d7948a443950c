/*
 * Turns a URL-encoded upload into a JSON document on the disk while its bytes are still coming in.
 * `FormStream` decodes the form and hands a field to `UploadedSave` as one `Begin`, then a `Take`
 * for each stretch of decoded value. Base64 data gathers in `pending_` and is flushed into a file
 * under a random name, while uid and name wait in memory. The caller has to end the form with
 * `FormStream::Finish` before it calls `UploadedSave::Finish`, which closes the JSON and renames
 * the file to the place made from uid and name.
 */
#include "scene/library/uploaded_save.h"

#include <random>

#include "core/prelude.h"
#include "platform/io/files.h"
#include "platform/io/json.h"

namespace Kuvo3 {
namespace {

namespace fs = std::filesystem;

/// Data is written to the disk in pieces of this size.
constexpr size_t kPiece = 256 << 10;

bool IsBase64(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
           c == '=';
}

fs::path NewFileIn(const fs::path& folder) {
    std::random_device random;
    return folder / fmt::format("{:08x}{:08x}.json", random(), random());
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw Error("The form holds a \"%\" that escapes no character");
}

}  // namespace

UploadedSave::UploadedSave(const fs::path& incoming) : file_(NewFileIn(incoming)), writer_(file_) {
    // Base64 needs no escape in a JSON string, so the data goes into the document as it comes.
    pending_ = R"({"data":")";
}

void UploadedSave::Begin(std::string_view field) {
    constexpr std::string_view kNames[] = {"data", "uid", "name"};
    const auto known = std::ranges::find(kNames, field);
    const auto index = known - std::ranges::begin(kNames);
    // The names stand in the order of `Field`, so the index doubles as the enum value: "uid" is 1,
    // which is `Field::Uid`. An unknown name gives 3, past the end of `seen_`, so the test for it
    // has to come first.
    field_ = known == std::ranges::end(kNames) || std::exchange(seen_[index], true) ? Field::Ignored
                                                                                    : static_cast<Field>(index);
}

void UploadedSave::Take(std::string_view bytes) {
    switch (field_) {
        case Field::Data:
            if (!std::ranges::all_of(bytes, IsBase64)) throw Error("The data of the save is not base64");
            pending_ += bytes;
            if (pending_.size() >= kPiece) Flush();
            return;
        case Field::Uid:
        case Field::Name: {
            std::string& value = field_ == Field::Uid ? uid_ : name_;
            // `value` never grows past the limit, so this subtraction cannot wrap around.
            if (bytes.size() > kFieldLimit - value.size()) {
                throw Error("The {} of the save is longer than {} bytes", field_ == Field::Uid ? "uid" : "name",
                            kFieldLimit);
            }
            value += bytes;
            return;
        }
        case Field::Ignored: return;
    }
}

void UploadedSave::Flush() {
    writer_.Write(AsBytes(pending_));
    pending_.clear();
}

void UploadedSave::Close() {
    // The first quote ends the data string that the constructor opened. Bytes that are not UTF-8
    // are replaced, since `dump` would otherwise throw on them.
    pending_ +=
        fmt::format(R"(","name":{},"uid":{}}})", Json(name_).dump(-1, ' ', false, Json::error_handler_t::replace),
                    Json(uid_).dump(-1, ' ', false, Json::error_handler_t::replace));
    Flush();
    pending_.shrink_to_fit();
    writer_.Commit();
}

void UploadedSave::Commit(const fs::path& place) {
    std::error_code failure;
    fs::rename(file_, WithFolderCreated(place), failure);
    if (failure) {
        fs::remove(file_, failure);
        throw Error("Cannot keep the save: {}", failure.message());
    }
}

void FormStream::Take(std::string_view bytes) {
    for (const char c : bytes) {
        if (escape_ >= 0) {
            // `escape_` and `high_` outlive the call, so an escape may be split between two
            // pieces. For "%2B" the digits are 2 and 11, and 2 << 4 | 11 is 43, a "+".
            const int digit = HexDigit(c);
            if (escape_++ == 0) {
                high_ = static_cast<char>(digit);
                continue;
            }
            escape_ = -1;
            Emit(static_cast<char>(high_ << 4 | digit));
        } else if (c == '%') {
            escape_ = 0;
        } else if (c == '&') {
            Finish();
        } else if (c == '=' && !inValue_) {
            save_.Begin(name_);
            name_.clear();
            // Further "=" signs now belong to the value, as the padding of base64 does.
            inValue_ = true;
        } else {
            Emit(c == '+' ? ' ' : c);
        }
    }
    if (!value_.empty()) save_.Take(std::exchange(value_, {}));
}

void FormStream::Emit(char c) {
    if (inValue_) {
        value_ += c;
    } else if (name_.size() < UploadedSave::kFieldLimit) {
        name_ += c;
    } else {
        throw Error("The form names a field longer than {} bytes", UploadedSave::kFieldLimit);
    }
}

void FormStream::Finish() {
    if (escape_ >= 0) throw Error("The form ends inside an escape");
    // A field without "=" begins here, with no value, and still counts as seen.
    if (!inValue_ && !name_.empty()) save_.Begin(name_);
    if (!value_.empty()) save_.Take(std::exchange(value_, {}));
    name_.clear();
    inValue_ = false;
}

}  // namespace Kuvo3
