/*
 * Loads libcurl at run time when an exchange first needs it, fills a CurlLibrary with the
 * functions the HTTP layer calls, and initialises the library globally. curlLibrary keeps the
 * result in a function-local static and records its address in an atomic pointer, so
 * curlLibraryIfOpened can tell, without loading anything, whether global cleanup is due.
 */
#include "service/curl_library.h"

#include "service/http.h"
#include "text/runtime_library.h"

#include <atomic>

namespace parlumo {

namespace {

std::atomic<const CurlLibrary*> opened{nullptr};

CurlLibrary open() {
    CurlLibrary curl{};
    try {
        // A missing library or any missing function raises Error, which is rethrown below as
        // HttpError carrying its reason.
        const RuntimeLibrary library("libcurl.so.4");
        library.find("curl_global_init", curl.global_init);
        library.find("curl_global_cleanup", curl.global_cleanup);
        library.find("curl_easy_init", curl.easy_init);
        library.find("curl_easy_cleanup", curl.easy_cleanup);
        library.find("curl_easy_reset", curl.easy_reset);
        library.find("curl_easy_setopt", curl.easy_setopt);
        library.find("curl_easy_perform", curl.easy_perform);
        library.find("curl_easy_getinfo", curl.easy_getinfo);
        library.find("curl_easy_strerror", curl.easy_strerror);
        library.find("curl_slist_append", curl.slist_append);
        library.find("curl_slist_free_all", curl.slist_free_all);
        library.find("curl_version_info", curl.version_info);
    } catch (const Error& error) {
        throw HttpError(QStringLiteral("HTTP client unavailable: %1").arg(error.reason()));
    }
    // Global initialisation runs only after every function was found, and its failure is raised
    // too, so the static is never set up half-ready.
    if (curl.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        throw HttpError(QStringLiteral("HTTP client unavailable"));
    return curl;
}

} // namespace

const CurlLibrary& curlLibrary() {
    // Opened once, by whichever thread comes first; a failure is tried again by the next exchange.
    static const CurlLibrary library = open();
    // Reached only after `open` succeeded, so a failed load leaves the pointer null and
    // HttpLibrary skips global cleanup.
    opened.store(&library);
    return library;
}

const CurlLibrary* curlLibraryIfOpened() {
    return opened.load();
}

} // namespace parlumo
