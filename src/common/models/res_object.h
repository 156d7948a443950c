#pragma once

#include <string>

#include <boost/describe/class.hpp>

namespace KuvoLab {

/// One entry of the content server's resource list.
struct ResObject {
    std::string uri;           ///< Its path on the server, and in the local cache.
    std::string display_name;  ///< What the user sees.
    std::string name;
    std::string id;
    std::string file_name;  ///< The last part of `uri` without its extension, filled when the list is read.
    std::string url;        ///< `uri` without its extension, filled when the list is read.
};
BOOST_DESCRIBE_STRUCT(ResObject, (), (uri, display_name, name, id, file_name, url))

}  // namespace KuvoLab
