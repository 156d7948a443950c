/*
 * Opens libcurl by its shared object name at run time and offers its functions as members of one
 * object, so that the network code calls them as Curl().curl_easy_init() and the like.
 */
#pragma once

#include <curl/curl.h>

#include "platform/base/loaded_library.h"

namespace platform {

struct CurlFunctions : LoadedLibrary {
    CurlFunctions() : LoadedLibrary({"libcurl.so.4"}) {}
    // Each member goes by the function's own name, so a further libcurl call needs its line here
    // first.
    KUVO3_LIBRARY_FUNCTION(curl_easy_cleanup)
    KUVO3_LIBRARY_FUNCTION(curl_easy_getinfo)
    KUVO3_LIBRARY_FUNCTION(curl_easy_init)
    KUVO3_LIBRARY_FUNCTION(curl_easy_setopt)
    KUVO3_LIBRARY_FUNCTION(curl_easy_strerror)
    KUVO3_LIBRARY_FUNCTION(curl_global_init)
    KUVO3_LIBRARY_FUNCTION(curl_mime_addpart)
    KUVO3_LIBRARY_FUNCTION(curl_mime_data)
    KUVO3_LIBRARY_FUNCTION(curl_mime_free)
    KUVO3_LIBRARY_FUNCTION(curl_mime_init)
    KUVO3_LIBRARY_FUNCTION(curl_mime_name)
    KUVO3_LIBRARY_FUNCTION(curl_multi_add_handle)
    KUVO3_LIBRARY_FUNCTION(curl_multi_cleanup)
    KUVO3_LIBRARY_FUNCTION(curl_multi_info_read)
    KUVO3_LIBRARY_FUNCTION(curl_multi_init)
    KUVO3_LIBRARY_FUNCTION(curl_multi_perform)
    KUVO3_LIBRARY_FUNCTION(curl_multi_poll)
    KUVO3_LIBRARY_FUNCTION(curl_multi_remove_handle)
    KUVO3_LIBRARY_FUNCTION(curl_multi_strerror)
    KUVO3_LIBRARY_FUNCTION(curl_multi_wakeup)
    KUVO3_LIBRARY_FUNCTION(curl_slist_append)
    KUVO3_LIBRARY_FUNCTION(curl_slist_free_all)
};

/// Loads libcurl on first use.
inline const CurlFunctions& Curl() {
    // A local static is initialised once even when two threads arrive together, so any thread may
    // make the first call.
    static const CurlFunctions functions;
    return functions;
}

}  // namespace platform
