#pragma once

#include <map>
#include <string>
#include <vector>

#include "common/models/data_model.h"
#include "common/tools/log_tools.h"
#include "platform/base/text.h"
#include "platform/io/json.h"

namespace KuvoLab {

/// The configuration tables of the data model as typed records. Slow to compile: include it from .cpp files.
namespace DataManager {

namespace detail {
/// The text of a record's member, whatever JSON kind it is.
inline std::string MemberText(const Json& record, std::string_view member) {
    const Json& value = record.at(std::string(member));
    return value.is_string() ? value.get<std::string>() : value.dump();
}
}  // namespace detail

/// The records of the text, or none with the failure logged.
template <class T>
std::vector<T> GetDataListWithData(std::string_view dataString) {
    try {
        return ParseRecord<std::vector<T>>(dataString, "config");
    } catch (const std::exception& failure) {
        LogTools::LogError(failure, "配置表解析出错");
        return {};
    }
}

/// The records of the configuration of that name; none when it is missing or does not parse.
template <class T>
std::vector<T> GetDataList(std::string_view configName) {
    return GetDataListWithData<T>(DataModel::Instance().GetConfigWithName(configName));
}

/// The records by the text of their member `keys`. On a failure, those keyed so far, with the name logged.
template <class T>
std::map<std::string, T> GetDataDict(std::string_view configName, std::string_view keys) {
    std::map<std::string, T> byKey;
    try {
        const std::string text = DataModel::Instance().GetConfigWithName(configName);
        for (const Json& record : ParseJson(text, configName)) {
            byKey[detail::MemberText(record, keys)] = FromJson<T>(record, configName);
        }
    } catch (const std::exception&) {
        LogTools::LogError(fmt::format("配置表加载出错:{}", configName));
    }
    return byKey;
}

/// The records by the number in the text of their member "part_id".
template <class T>
std::map<int, T> GetDataDict(std::string_view configName) {
    std::map<int, T> byKey;
    try {
        const std::string text = DataModel::Instance().GetConfigWithName(configName);
        for (const Json& record : ParseJson(text, configName)) {
            const std::string id = detail::MemberText(record, "part_id");
            const std::optional<int> key = platform::TryParse<int>(id);
            if (!key) throw Error("\"{}\" is no number", id);
            byKey[*key] = FromJson<T>(record, configName);
        }
    } catch (const std::exception&) {
        LogTools::LogError(fmt::format("配置表加载出错:{}", configName));
    }
    return byKey;
}

}  // namespace DataManager

}  // namespace KuvoLab
