#pragma once

#include <curl/curl.h>

namespace parlumo {

// The functions of libcurl that the HTTP layer calls. The library is opened by the first exchange
// rather than when the program starts: loading it and the libraries it needs (TLS, Kerberos, LDAP,
// SSH) is a fifth of the time to the login screen, which makes no exchange.
struct CurlLibrary {
    decltype(&curl_global_init) global_init;
    decltype(&curl_global_cleanup) global_cleanup;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_reset) easy_reset;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_perform) easy_perform;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;
    decltype(&curl_version_info) version_info;
};

// Opens and initialises libcurl once for the process; raises HttpError when it cannot be opened.
const CurlLibrary& curlLibrary();
// libcurl when an exchange has opened it, else null.
const CurlLibrary* curlLibraryIfOpened();

} // namespace parlumo
