// The proxy query of the Java class vestra.Win32Native: the manual proxy the
// user has configured, for the application's own HTTP traffic.
//
// A result class or member that cannot be found leaves its Java exception
// pending and the call returns null.

#include "platform/Proxy.h"

#include <jni.h>

#include <string>

namespace {

// UTF-8 to the UTF-16 of a Java string; each malformed byte becomes U+FFFD.
std::u16string utf16(const std::string& text)
{
    std::u16string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80                   ? 1
                                   : lead >= 0xC2 && lead < 0xE0 ? 2
                                   : lead >= 0xE0 && lead < 0xF0 ? 3
                                   : lead >= 0xF0 && lead < 0xF5 ? 4
                                                                 : 0;
        char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        bool ok = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; ok && k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            ok = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed too.
        static const char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (!ok || code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            out += u'\xFFFD';
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (code >> 10));
            out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
        i += length;
    }
    return out;
}

}  // namespace

// Returns a new vestra.Win32Native$ProxyConfig: as its constructor made it
// when no manual proxy is configured (or the system cannot tell); otherwise
// with type 1 and proxy holding the configured server or per-protocol list,
// unparsed.
extern "C" JNIEXPORT jobject JNICALL Java_vestra_Win32Native_jniGetProxyConfig(JNIEnv* env, jclass)
{
    jclass configClass = env->FindClass("vestra/Win32Native$ProxyConfig");
    if (!configClass) return nullptr;
    jobject config = env->AllocObject(configClass);
    if (!config) return nullptr;
    jmethodID constructor = env->GetMethodID(configClass, "<init>", "()V");
    if (!constructor) return nullptr;
    env->CallVoidMethod(config, constructor);
    if (env->ExceptionCheck()) return nullptr;

    platform::ProxySettings settings;
    if (!platform::userProxySettings(&settings) || settings.proxy.empty()) return config;

    jfieldID type = env->GetFieldID(configClass, "type", "I");
    if (!type) return nullptr;
    env->SetIntField(config, type, 1);
    const std::u16string text = utf16(settings.proxy);
    jstring proxy = env->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
    if (!proxy) return nullptr;
    jfieldID proxyField = env->GetFieldID(configClass, "proxy", "Ljava/lang/String;");
    if (!proxyField) return nullptr;
    env->SetObjectField(config, proxyField, proxy);
    env->DeleteLocalRef(proxy);
    return config;
}
