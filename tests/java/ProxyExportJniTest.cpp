// The proxy export against a stand-in JVM: a JNIEnv whose class, constructor
// and fields can each be missing, so that every early return is reached and
// shown to leave an exception pending rather than crash; and the text of the
// proxy as Java receives it. The proxy comes from the environment (POSIX).

#include <gtest/gtest.h>

#include <jni.h>

#include <cstdarg>
#include <cstdlib>
#include <string>
#include <vector>

// query calls this with the test's JNIEnv and a null jclass. SetUp fills in only ten JNI entries
// and the rest are null, so the export may reach only those ten functions.
extern "C" jobject JNICALL Java_vestra_Win32Native_jniGetProxyConfig(JNIEnv*, jclass);

namespace {

// What the stand-in JVM offers and what was done to it.
struct Jvm {
    // When false, FindClass returns null and leaves an exception pending, which is the first early
    // return the export can take.
    bool hasClass = true;
    bool hasConstructor = true;
    // The constructor call is still made and logged, but it leaves an exception pending. The
    // export must therefore check for an exception after CallVoidMethod.
    bool constructorThrows = false;
    // hasType and hasProxy decide whether GetFieldID finds the field of that name.
    bool hasType = true;
    bool hasProxy = true;

    // Reported by exceptionCheck and set by missing() or by a throwing constructor. Nothing here
    // clears it; query replaces the whole state instead.
    bool pending = false;
    // The log of JNI calls in order, which the tests compare entry by entry. A failed lookup
    // appends its "missing ..." entry after its own entry, so the last entry names the failure.
    std::vector<std::string> calls;
    // Written only by SetIntField on the type field handle; it stays 0 otherwise.
    int type = 0;
    // Set, with proxy copied from made, only when SetObjectField stores the string NewString
    // returned into the proxy field.
    bool proxySet = false;
    std::u16string proxy;
    std::u16string made;  // the last string made
};
// Global because the JNI entries are plain functions with no user data to carry state.
Jvm g_jvm;

// Only their addresses are used, as distinct non-null handles; their values are never read.
int g_object, g_class, g_constructor, g_typeField, g_proxyField, g_string;

// Mimics a failed JNI lookup, which both returns null and leaves an exception pending. It logs
// which piece was missing.
jobject missing(const char* what)
{
    g_jvm.calls.push_back(std::string("missing ") + what);
    g_jvm.pending = true;
    return nullptr;
}

// Logs the class name asked for. It returns the one class handle, or fails through missing() when
// hasClass is false.
jclass JNICALL findClass(JNIEnv*, const char* name)
{
    g_jvm.calls.push_back(std::string("FindClass ") + name);
    return g_jvm.hasClass ? reinterpret_cast<jclass>(&g_class) : static_cast<jclass>(missing("class"));
}
jobject JNICALL allocObject(JNIEnv*, jclass)
{
    g_jvm.calls.push_back("AllocObject");
    return reinterpret_cast<jobject>(&g_object);
}
// When hasConstructor is false, every method lookup fails, whatever the name or signature.
jmethodID JNICALL getMethodID(JNIEnv*, jclass, const char* name, const char* signature)
{
    g_jvm.calls.push_back(std::string("GetMethodID ") + name + signature);
    if (!g_jvm.hasConstructor) return reinterpret_cast<jmethodID>(missing("constructor"));
    return reinterpret_cast<jmethodID>(&g_constructor);
}
void JNICALL callVoidMethodV(JNIEnv*, jobject, jmethodID, va_list)
{
    g_jvm.calls.push_back("CallVoidMethod");
    if (g_jvm.constructorThrows) g_jvm.pending = true;
}
jboolean JNICALL exceptionCheck(JNIEnv*)
{
    return g_jvm.pending ? JNI_TRUE : JNI_FALSE;
}
// Both name and signature are logged, so the expected log also pins the field types the export
// asks for. Any other name, or a disabled field, fails.
jfieldID JNICALL getFieldID(JNIEnv*, jclass, const char* name, const char* signature)
{
    g_jvm.calls.push_back(std::string("GetFieldID ") + name + " " + signature);
    const std::string field = name;
    if (field == "type" && g_jvm.hasType) return reinterpret_cast<jfieldID>(&g_typeField);
    if (field == "proxy" && g_jvm.hasProxy) return reinterpret_cast<jfieldID>(&g_proxyField);
    return reinterpret_cast<jfieldID>(missing("field"));
}
void JNICALL setIntField(JNIEnv*, jobject, jfieldID field, jint value)
{
    g_jvm.calls.push_back("SetIntField");
    // Only a write through the type field handle is kept.
    if (field == reinterpret_cast<jfieldID>(&g_typeField)) g_jvm.type = value;
}
jstring JNICALL newString(JNIEnv*, const jchar* chars, jsize length)
{
    g_jvm.calls.push_back("NewString");
    // length counts UTF-16 units. The units are kept so that a later SetObjectField records
    // exactly what Java would receive.
    g_jvm.made.assign(reinterpret_cast<const char16_t*>(chars), static_cast<std::size_t>(length));
    return reinterpret_cast<jstring>(&g_string);
}
void JNICALL setObjectField(JNIEnv*, jobject, jfieldID field, jobject value)
{
    g_jvm.calls.push_back("SetObjectField");
    // Matching both the field and NewString's handle shows that the string just made went into the
    // proxy field.
    if (field == reinterpret_cast<jfieldID>(&g_proxyField) && value == reinterpret_cast<jobject>(&g_string)) {
        g_jvm.proxySet = true;
        g_jvm.proxy = g_jvm.made;
    }
}
void JNICALL deleteLocalRef(JNIEnv*, jobject) {}

class ProxyExportJni : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both spellings of every proxy variable are cleared, so only what a test sets decides the
        // result.
        for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "ftp_proxy", "FTP_PROXY",
                                 "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
            unsetenv(name);
        d_functions.FindClass = findClass;
        d_functions.AllocObject = allocObject;
        d_functions.GetMethodID = getMethodID;
        d_functions.CallVoidMethodV = callVoidMethodV;
        d_functions.ExceptionCheck = exceptionCheck;
        d_functions.GetFieldID = getFieldID;
        d_functions.SetIntField = setIntField;
        d_functions.NewString = newString;
        d_functions.SetObjectField = setObjectField;
        d_functions.DeleteLocalRef = deleteLocalRef;
        d_env.functions = &d_functions;
    }
    // Only http_proxy is cleared here; the test that sets no_proxy unsets it itself.
    void TearDown() override { unsetenv("http_proxy"); }

    // Replaces the whole global state with jvm, so the log and the pending flag start empty for
    // each case.
    jobject query(const Jvm& jvm)
    {
        g_jvm = jvm;
        return Java_vestra_Win32Native_jniGetProxyConfig(&d_env, nullptr);
    }

    // Value-initialised, so every entry SetUp does not assign is null. d_env points at it, and
    // each test gets a fresh fixture.
    JNINativeInterface_ d_functions = {};
    JNIEnv d_env = {};
};

TEST_F(ProxyExportJni, AMissingClassOrMemberLeavesTheExceptionAndReturnsNull)
{
    // A proxy is configured, so without the missing piece every case would go on to set the proxy
    // field. The null result comes from that piece alone.
    setenv("http_proxy", "proxy.example:3128", 1);
    Jvm noClass, noConstructor, throws, noType, noProxy;
    noClass.hasClass = false;
    noConstructor.hasConstructor = false;
    throws.constructorThrows = true;
    noType.hasType = false;
    noProxy.hasProxy = false;
    const struct {
        const char* name;
        Jvm jvm;
        std::string lastCall;
    } cases[] = {
        {"no result class", noClass, "missing class"},        {"no constructor", noConstructor, "missing constructor"},
        {"the constructor throws", throws, "CallVoidMethod"}, {"no type field", noType, "missing field"},
        {"no proxy field", noProxy, "missing field"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(query(c.jvm), nullptr);
        EXPECT_TRUE(g_jvm.pending);
        ASSERT_FALSE(g_jvm.calls.empty());
        // Because missing() logs after the failing call, the last entry shows that the export made
        // no further JNI call once a lookup failed. In the throwing case the last entry is the
        // constructor call itself.
        EXPECT_EQ(g_jvm.calls.back(), c.lastCall);
        // This holds for the missing proxy field too, where NewString has already run.
        EXPECT_FALSE(g_jvm.proxySet);
    }
}

TEST_F(ProxyExportJni, AConfiguredProxyIsSetAfterTheConstructorRan)
{
    setenv("http_proxy", "proxy.example:3128", 1);
    EXPECT_EQ(query(Jvm()), reinterpret_cast<jobject>(&g_object));
    EXPECT_FALSE(g_jvm.pending);
    // The order shows that the object is built and its constructor run before either field is set,
    // and that the string is made before the proxy field is looked up.
    EXPECT_EQ(g_jvm.calls,
              (std::vector<std::string>{"FindClass vestra/Win32Native$ProxyConfig", "AllocObject",
                                        "GetMethodID <init>()V", "CallVoidMethod", "GetFieldID type I", "SetIntField",
                                        "NewString", "GetFieldID proxy Ljava/lang/String;", "SetObjectField"}));
    EXPECT_EQ(g_jvm.type, 1);
    EXPECT_EQ(g_jvm.proxy, u"proxy.example:3128");
}

TEST_F(ProxyExportJni, WithoutAProxyTheObjectIsAsConstructed)
{
    setenv("no_proxy", "localhost", 1);
    EXPECT_EQ(query(Jvm()), reinterpret_cast<jobject>(&g_object));
    // With only no_proxy set, the export stops after the constructor. Neither field is looked up
    // or written, so Java sees the constructed defaults.
    EXPECT_EQ(g_jvm.calls, (std::vector<std::string>{"FindClass vestra/Win32Native$ProxyConfig", "AllocObject",
                                                     "GetMethodID <init>()V", "CallVoidMethod"}));
    unsetenv("no_proxy");
}

TEST_F(ProxyExportJni, TheProxyReachesJavaAsUtf16)
{
    const struct {
        const char* name;
        const char* utf8;
        std::u16string java;
    } cases[] = {
        {"two-byte", "pr\xC3\xB8xy:1", u"pr\u00F8xy:1"},
        {"three-byte", "\xE2\x82\xAC:2", u"\u20AC:2"},
        {"four-byte, a surrogate pair", "\xF0\x9F\x98\x80:3", u"\U0001F600:3"},
        {"a stray byte",
         "a\xFF"
         "b",
         u"a\uFFFDb"},
        {"cut short at the end", "a\xE2\x82", u"a\uFFFD\uFFFD"},
        {"overlong",
         "\xC0\xAF"
         "x",
         u"\uFFFD\uFFFDx"},
        {"an encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites http_proxy with raw bytes. The expected values show that a
        // four-byte sequence becomes two UTF-16 units, and that each byte of a malformed sequence
        // becomes its own U+FFFD.
        setenv("http_proxy", c.utf8, 1);
        ASSERT_NE(query(Jvm()), nullptr);
        EXPECT_EQ(g_jvm.proxy, c.java);
    }
}

}  // namespace
