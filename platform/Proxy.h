#pragma once

// The proxy the current user has configured for Internet access. Strings
// are UTF-8, empty when not set.

#include <string>

namespace platform {

struct ProxySettings {
    bool autoDetect = false;    // find a proxy by itself (Windows only)
    std::string autoConfigUrl;  // script that chooses the proxy (Windows only)
    // The manual proxy: one server for every protocol ("host:port"), or one
    // per protocol ("http=host:port;https=host:port").
    std::string proxy;
    std::string bypass;  // hosts reached without the proxy
};

// Fills `settings` and returns true, or returns false when the system cannot
// tell. Windows: the user's Internet settings, as WinHTTP reads them. POSIX:
// http_proxy, https_proxy and ftp_proxy (a lower-case name wins over its
// upper-case form), all_proxy for the protocols without one of their own, and
// no_proxy as the bypass list. The values are taken as they are written:
// when every protocol has the same one it is the proxy; otherwise the proxy
// is the per-protocol list of those that have one, in that order.
bool userProxySettings(ProxySettings* settings);

}  // namespace platform
