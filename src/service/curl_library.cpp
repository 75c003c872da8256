#include "service/curl_library.h"

#include "service/http.h"

#include <atomic>
#include <dlfcn.h>

namespace parlumo {

namespace {

std::atomic<const CurlLibrary*> opened{nullptr};

template <typename Function> void find(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (!function)
        throw HttpError(QStringLiteral("HTTP client unavailable: %1 missing").arg(QLatin1String(name)));
}

CurlLibrary open() {
    // Kept open for the process's lifetime, as a linked library would be.
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        throw HttpError(QStringLiteral("HTTP client unavailable: %1").arg(QString::fromLocal8Bit(dlerror())));
    CurlLibrary curl{};
    find(library, "curl_global_init", curl.global_init);
    find(library, "curl_global_cleanup", curl.global_cleanup);
    find(library, "curl_easy_init", curl.easy_init);
    find(library, "curl_easy_cleanup", curl.easy_cleanup);
    find(library, "curl_easy_reset", curl.easy_reset);
    find(library, "curl_easy_setopt", curl.easy_setopt);
    find(library, "curl_easy_perform", curl.easy_perform);
    find(library, "curl_easy_getinfo", curl.easy_getinfo);
    find(library, "curl_easy_strerror", curl.easy_strerror);
    find(library, "curl_slist_append", curl.slist_append);
    find(library, "curl_slist_free_all", curl.slist_free_all);
    if (curl.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        throw HttpError(QStringLiteral("HTTP client unavailable"));
    return curl;
}

} // namespace

const CurlLibrary& curlLibrary() {
    // Opened once, by whichever thread comes first; a failure is tried again by the next exchange.
    static const CurlLibrary library = open();
    opened.store(&library);
    return library;
}

const CurlLibrary* curlLibraryIfOpened() {
    return opened.load();
}

} // namespace parlumo
