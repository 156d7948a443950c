/*
 * Picks a format's reader by file extension, loads the file into memory and hands the reader a
 * cursor over its bytes.
 */
#include "import/mmd/reader/model_reader.h"

#include "import/mmd/reader/pmd_reader.h"
#include "import/mmd/reader/pmx_reader.h"
#include "platform/base/text.h"
#include "platform/io/files.h"

namespace Kuvo3 {

RawMMDModel ModelReader::LoadMmdModel(const std::filesystem::path& path, const ModelReadConfig& config) {
    // From the file name's last dot on, so that a file named only ".pmx" is a model too.
    const std::string name = path.filename().string();
    const size_t dot = name.rfind('.');
    // "body.v2.PMX" gives ".pmx". A name without a dot gives an empty extension and ends in the
    // throw below.
    const std::string extension = dot == std::string::npos ? "" : ToLower(name.substr(dot));
    if (extension == ".pmd") return PMDReader().Read(path, config);
    if (extension == ".pmx") return PMXReader().Read(path, config);
    throw MMDFileParseException(
        fmt::format("File {} is not a MMD model file. File name should ends with \"pmd\" or \"pmx\".", path.string()));
}

RawMMDModel ModelReader::Read(const std::filesystem::path& path, const ModelReadConfig& config) {
    // The reader works on a view of these bytes, so they must live until the parse below has
    // returned.
    const Bytes data = ReadFile(path);
    Log("VEXAMMD开始路径{}", path.string());
    BinaryReader reader(data);
    return Read(reader, config);
}

}  // namespace Kuvo3
