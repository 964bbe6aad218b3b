/*
 * Builds proxy settings from the usual environment variables: a proxy for each of http, https and
 * ftp, falling back to all_proxy, and no_proxy as the bypass list. The result is always true.
 */
#include "platform/Proxy.h"

#include <cstdlib>

namespace platform {

namespace {

// The variable's value under its lower-case name, else its upper-case one.
std::string variable(const char* lower, const char* upper)
{
    // An empty value counts as unset, so the upper-case name is tried next.
    for (const char* name : {lower, upper})
        if (const char* value = std::getenv(name); value && *value) return value;
    return std::string();
}

}  // namespace

bool userProxySettings(ProxySettings* settings)
{
    *settings = ProxySettings();
    const std::string all = variable("all_proxy", "ALL_PROXY");
    const struct {
        const char* protocol;
        std::string value;
    } protocols[] = {
        {"http", variable("http_proxy", "HTTP_PROXY")},
        {"https", variable("https_proxy", "HTTPS_PROXY")},
        {"ftp", variable("ftp_proxy", "FTP_PROXY")},
    };

    std::string list;
    std::string common;
    bool same = true;
    for (const auto& p : protocols) {
        const std::string& value = p.value.empty() ? all : p.value;
        if (value.empty()) continue;
        if (common.empty())
            common = value;
        else if (value != common)
            same = false;
        if (!list.empty()) list += ';';
        list += std::string(p.protocol) + "=" + value;
    }
    // A value shared by every set protocol stands alone. For example, http=A and ftp=B with https
    // unset gives http=A;ftp=B.
    settings->proxy = same ? common : list;
    settings->bypass = variable("no_proxy", "NO_PROXY");
    return true;
}

}  // namespace platform
