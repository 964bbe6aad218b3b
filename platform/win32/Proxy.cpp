/*
 * Reads the current user's proxy configuration through WinHTTP and copies its auto-detect flag,
 * auto-config URL, proxy list and bypass list into ProxySettings. When the query fails it returns
 * false and leaves settings untouched.
 */
#include "platform/Proxy.h"
#include "platform/win32/WideText.h"

#include <windows.h>
#include <winhttp.h>

namespace platform {

bool userProxySettings(ProxySettings* settings)
{
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config = {};
    if (!WinHttpGetIEProxyConfigForCurrentUser(&config)) return false;
    *settings = ProxySettings();
    settings->autoDetect = config.fAutoDetect != FALSE;
    settings->autoConfigUrl = win32::narrow(config.lpszAutoConfigUrl);
    settings->proxy = win32::narrow(config.lpszProxy);
    settings->bypass = win32::narrow(config.lpszProxyBypass);
    // The strings are ours to release, each allocated with GlobalAlloc.
    for (LPWSTR text : {config.lpszAutoConfigUrl, config.lpszProxy, config.lpszProxyBypass})
        if (text) GlobalFree(text);
    return true;
}

}  // namespace platform
