#pragma once

#include <jni.h>

#include <optional>
#include <string>
#include <vector>

namespace engine {

// A JNI local reference owned by this object and deleted with it. Belongs to the thread whose environment made it.
class JavaLocalRef {
public:
    JavaLocalRef() = default;
    JavaLocalRef(JNIEnv* env, jobject object) : m_env(env), m_object(object) {}
    ~JavaLocalRef() { reset(); }
    JavaLocalRef(JavaLocalRef&& other) noexcept;
    JavaLocalRef& operator=(JavaLocalRef&& other) noexcept;
    JavaLocalRef(const JavaLocalRef&) = delete;
    JavaLocalRef& operator=(const JavaLocalRef&) = delete;

    jobject get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    // Deletes the reference now (nothing when empty).
    void reset();
    // Gives the reference up without deleting it; the caller deletes it.
    jobject release() {
        jobject object = m_object;
        m_object = nullptr;
        return object;
    }

private:
    JNIEnv* m_env = nullptr;
    jobject m_object = nullptr;
};

// A Java method found by class path, name and signature. The class is a local reference released with the info.
struct JavaMethod {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
    JavaLocalRef classRef;
};

// One argument of a Java call, converted from a C++ value. Texts become Java strings (UTF-8 in, UTF-16 inside
// Java); a jobject goes as it is (null included). The kind must match the signature's parameter type exactly:
// int for I, bool for Z, float for F, double for D, a text for a String, an object for any reference type.
class JavaArg {
public:
    enum class Kind { INT, BOOLEAN, FLOAT, DOUBLE, TEXT, OBJECT };
    JavaArg(int value) : m_kind(Kind::INT), m_int(value) {}
    JavaArg(bool value) : m_kind(Kind::BOOLEAN), m_bool(value) {}
    JavaArg(float value) : m_kind(Kind::FLOAT), m_float(value) {}
    JavaArg(double value) : m_kind(Kind::DOUBLE), m_double(value) {}
    JavaArg(const std::string& value) : m_kind(Kind::TEXT), m_text(value) {}
    JavaArg(const char* value) : m_kind(Kind::TEXT), m_text(value ? value : "") {}
    JavaArg(jobject value) : m_kind(Kind::OBJECT), m_object(value) {}

    Kind kind() const { return m_kind; }

private:
    friend class JavaCall;
    Kind m_kind;
    int m_int = 0;
    bool m_bool = false;
    float m_float = 0;
    double m_double = 0;
    std::string m_text;
    jobject m_object = nullptr;
};

// The Java VM of the process and the calls the game makes into Java. On a phone the host owns the VM and hands it
// over with setJavaVM; on a desktop startJavaVM creates one on request (libjvm is opened only then, so the game
// needs no Java at all otherwise). With no VM every lookup fails and every call answers "not called".
//
// Every failed lookup and every Java exception thrown by a call is cleared before the function returns, so a host
// that lacks a method never leaves an exception pending. Every local reference made here (classes, strings,
// results not handed out) is deleted before returning; object results come back as JavaLocalRef.
class JavaBridge {
public:
    // Creates the process's Java VM with the given class path (entries separated by ':') and extra options such as
    // "-Xmx64m". Only one VM can ever be created in a process. Answers false with a message in `error` when libjvm
    // cannot be opened, when a VM already exists, or when the VM does not start.
    static bool startJavaVM(const std::string& classPath, const std::vector<std::string>& options, std::string& error);
    // Adopts a VM made elsewhere, or forgets the VM with nullptr (then every lookup fails again).
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    // The calling thread's environment, attaching the thread to the VM when needed (it is detached again when the
    // thread ends). Null without a VM.
    static JNIEnv* getEnv();

    // Looks a method up; false (exception cleared) when there is no VM, no such class or no such method.
    static bool getStaticMethodInfo(JavaMethod& info, const char* className, const char* methodName,
                                    const char* signature);
    static bool getMethodInfo(JavaMethod& info, const char* className, const char* methodName, const char* signature);

    // Binds native functions to a class's native methods; false (exception cleared) when the class or a method is
    // missing or a signature does not match.
    static bool registerNatives(const char* className, const JNINativeMethod* methods, int count);

    // Text conversion between UTF-8 and Java strings. Malformed UTF-8 becomes U+FFFD; characters outside the
    // basic plane and embedded NULs are kept.
    static std::string jstring2string(JNIEnv* env, jstring text);
    static JavaLocalRef newString(JNIEnv* env, const std::string& utf8);

    // Clears a pending exception; true when one was pending.
    static bool clearException(JNIEnv* env);

    // Calls of static methods. Void calls answer whether the method was found and returned normally; the others
    // answer no value when it was not found, threw, or (for strings) returned null.
    template <typename... Args>
    static bool callStaticVoidMethod(const char* className, const char* name, const char* signature,
                                     const Args&... args) {
        return callStatic(ReturnKind::VOID, className, name, signature, {JavaArg(args)...}).called;
    }
    template <typename... Args>
    static std::optional<bool> callStaticBooleanMethod(const char* className, const char* name, const char* signature,
                                                       const Args&... args) {
        return asBool(callStatic(ReturnKind::BOOLEAN, className, name, signature, {JavaArg(args)...}));
    }
    template <typename... Args>
    static std::optional<int> callStaticIntMethod(const char* className, const char* name, const char* signature,
                                                  const Args&... args) {
        return asInt(callStatic(ReturnKind::INT, className, name, signature, {JavaArg(args)...}));
    }
    template <typename... Args>
    static JavaLocalRef callStaticObjectMethod(const char* className, const char* name, const char* signature,
                                               const Args&... args) {
        return std::move(callStatic(ReturnKind::OBJECT, className, name, signature, {JavaArg(args)...}).object);
    }
    template <typename... Args>
    static std::optional<std::string> callStaticStringMethod(const char* className, const char* name,
                                                             const char* signature, const Args&... args) {
        return asString(callStatic(ReturnKind::OBJECT, className, name, signature, {JavaArg(args)...}));
    }

    // Calls of instance methods on `object`, looked up in the class at className. A null object is "not called".
    template <typename... Args>
    static bool callVoidMethod(jobject object, const char* className, const char* name, const char* signature,
                               const Args&... args) {
        return callInstance(ReturnKind::VOID, object, className, name, signature, {JavaArg(args)...}).called;
    }
    template <typename... Args>
    static std::optional<bool> callBooleanMethod(jobject object, const char* className, const char* name,
                                                 const char* signature, const Args&... args) {
        return asBool(callInstance(ReturnKind::BOOLEAN, object, className, name, signature, {JavaArg(args)...}));
    }
    template <typename... Args>
    static std::optional<int> callIntMethod(jobject object, const char* className, const char* name,
                                            const char* signature, const Args&... args) {
        return asInt(callInstance(ReturnKind::INT, object, className, name, signature, {JavaArg(args)...}));
    }
    template <typename... Args>
    static std::optional<std::string> callStringMethod(jobject object, const char* className, const char* name,
                                                       const char* signature, const Args&... args) {
        return asString(callInstance(ReturnKind::OBJECT, object, className, name, signature, {JavaArg(args)...}));
    }

private:
    // The first character of the return type each kind of call expects.
    enum class ReturnKind : char { VOID = 'V', BOOLEAN = 'Z', INT = 'I', OBJECT = 'L' };
    struct CallResult {
        bool called = false;
        jvalue value{};
        JavaLocalRef object;
        JNIEnv* env = nullptr;
    };
    static CallResult callStatic(ReturnKind kind, const char* className, const char* name, const char* signature,
                                 const std::vector<JavaArg>& args) {
        return invoke(kind, nullptr, true, className, name, signature, args);
    }
    static CallResult callInstance(ReturnKind kind, jobject object, const char* className, const char* name,
                                   const char* signature, const std::vector<JavaArg>& args) {
        if (!object) return {};
        return invoke(kind, object, false, className, name, signature, args);
    }
    static CallResult invoke(ReturnKind kind, jobject object, bool isStatic, const char* className, const char* name,
                             const char* signature, const std::vector<JavaArg>& args);
    static std::optional<bool> asBool(const CallResult& result);
    static std::optional<int> asInt(const CallResult& result);
    static std::optional<std::string> asString(const CallResult& result);
};

} // namespace engine
