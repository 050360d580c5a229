/*
 * Starts or adopts a Java VM and calls Java methods from C++ with checked arguments. For a call,
 * invoke has lookUp find the class and method, lets JavaCall convert the arguments against the
 * signature, runs the JNI call and returns a result that asBool, asInt or asString unpack. The VM
 * pointer in g_vm is shared by all threads and must be set by startJavaVM or setJavaVM before a
 * lookup or call can succeed. Each thread gets its own JNIEnv from getEnv. Failed lookups and
 * calls clear the Java exception and answer with false or an empty result.
 */
#include "JavaBridge.h"

#include "engine/base/Log.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <mutex>

#ifndef OSTROVEL_JVM_LIBRARY
// The default when the build defines no other library. At run time a non-empty environment
// variable of the same name takes precedence.
#define OSTROVEL_JVM_LIBRARY "libjvm.so"
#endif

namespace engine {
namespace {

using CreateJavaVMFunction = jint (*)(JavaVM**, void**, void*);
using GetCreatedJavaVMsFunction = jint (*)(JavaVM**, jsize, jsize*);

// Atomic because getEnv reads it on any thread without taking the start mutex.
std::atomic<JavaVM*> g_vm{nullptr};
std::mutex g_startMutex;

// Detaches a thread that getEnv attached, when the thread ends.
struct ThreadAttachment {
    // Stays null on threads that were attached elsewhere, so those are not detached here.
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
// One per thread: its destructor runs as the thread exits, and JNI requires an attached native
// thread to detach before that.
thread_local ThreadAttachment t_attachment;

// ---- UTF-8 <-> UTF-16 ----

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at `i` (advancing it); malformed input gives U+FFFD and skips one byte.
char32_t decodeUtf8(const std::string& text, size_t& i) {
    // Plain char may be signed, which would make bytes from 0x80 up negative and break the range
    // tests below.
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    // The lead byte tells the sequence length. 0 marks a stray continuation byte (0x80 to 0xBF),
    // which cannot start a character.
    int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || i + length > text.size()) {
        ++i;
        return kReplacement;
    }
    // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. Example: C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
    char32_t code = lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) {
            // Skipping just the lead lets decoding resume at the next byte. E2 82 41 gives U+FFFD
            // for E2, U+FFFD for 82 and then a plain "A".
            ++i;
            return kReplacement;
        }
        code = (code << 6) | (next & 0x3F);
    }
    // The smallest code point each length may encode, indexed by length. It rejects overlong
    // forms: C0 80 decodes to 0, which is below 0x80. Surrogates and values above U+10FFFF are
    // refused too.
    static const char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += length;
    return code;
}

std::u16string utf8ToUtf16(const std::string& text) {
    std::u16string out;
    // Enough for the whole result, since no UTF-8 sequence yields more UTF-16 units than it has
    // bytes.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t code = decodeUtf8(text, i);
        if (code >= 0x10000) {
            // Splits the code point into a surrogate pair. U+1F600 leaves 0xF600, whose top bits
            // 0x3D give D83D and whose low ten bits 0x200 give DE00.
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
    }
    return out;
}

// Expects a code point up to U+10FFFF that is no surrogate; the caller replaces lone surrogates
// first. Example: U+20AC takes the three-byte branch and becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

std::string utf16ToUtf8(const jchar* units, size_t length) {
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        char32_t unit = units[i];
        bool high = unit >= 0xD800 && unit <= 0xDBFF;
        // The bound is tested before the next unit is read, so a high surrogate at the very end
        // counts as a lone one.
        if (high && i + 1 < length && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            // Reverses the split in utf8ToUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // U+1F600. The extra increment below skips the low half.
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            appendUtf8(out, kReplacement); // a lone surrogate
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

// ---- signatures ----

// The parameter types of a method signature ("(ILjava/lang/String;)V" -> "I", "Ljava/lang/String;") and its
// return type; false when the text is not a signature.
bool parseSignature(const char* signature, std::vector<std::string>& params, std::string& returnType) {
    std::string text = signature ? signature : "";
    if (text.empty() || text[0] != '(') return false;
    size_t i = 1;
    // Reads one type at i and moves past it. Leading brackets belong to the type, so "[[I" is read
    // as a single parameter.
    auto readType = [&](std::string& type) {
        size_t start = i;
        while (i < text.size() && text[i] == '[')
            ++i;
        if (i >= text.size()) return false;
        if (text[i] == 'L') {
            size_t end = text.find(';', i);
            if (end == std::string::npos) return false;
            i = end + 1;
        } else if (std::string("ZBCSIJFDV").find(text[i]) != std::string::npos) {
            ++i;
        } else {
            return false;
        }
        type = text.substr(start, i - start);
        return true;
    };
    while (i < text.size() && text[i] != ')') {
        std::string type;
        // readType accepts V because the return type needs it, so a void parameter has to be
        // refused here.
        if (!readType(type) || type == "V") return false;
        params.push_back(type);
    }
    if (i >= text.size()) return false;
    ++i;
    // The return type must end the text exactly; "()VI" is refused for its trailing "I".
    return readType(returnType) && i == text.size();
}

// The types a C++ text may be passed as: a Java String is also an Object and a CharSequence.
bool isTextType(const std::string& type) {
    return type == "Ljava/lang/String;" || type == "Ljava/lang/Object;" || type == "Ljava/lang/CharSequence;";
}

// The description of the pending exception ("java.lang.IllegalStateException: boom"), clearing it.
std::string takeException(JNIEnv* env) {
    jthrowable thrown = env->ExceptionOccurred();
    // Cleared before the lookups below, because most JNI functions must not be called while an
    // exception is pending. The local reference keeps the exception object usable.
    env->ExceptionClear();
    if (!thrown) return {};
    std::string text = "a Java exception";
    jclass throwableClass = env->GetObjectClass(thrown);
    jmethodID toString = env->GetMethodID(throwableClass, "toString", "()Ljava/lang/String;");
    if (toString) {
        auto description = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
        // toString is Java code and may throw as well; then the general text stays.
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
        } else if (description) {
            text = JavaBridge::jstring2string(env, description);
            env->DeleteLocalRef(description);
        }
    } else {
        env->ExceptionClear();
    }
    env->DeleteLocalRef(throwableClass);
    env->DeleteLocalRef(thrown);
    return text;
}

// Finds a class and one of its methods. className uses slashes, as in "java/lang/String". On
// success info owns the class reference; on failure it stays empty.
bool lookUp(JavaMethod& info, const char* className, const char* methodName, const char* signature, bool isStatic) {
    info = JavaMethod();
    JNIEnv* env = JavaBridge::getEnv();
    if (!env || !className || !methodName || !signature) return false;
    jclass found = env->FindClass(className);
    if (!found) {
        // A failed FindClass leaves an exception pending, which would upset the next JNI call.
        JavaBridge::clearException(env);
        return false;
    }
    JavaLocalRef classRef(env, found);
    jmethodID method = isStatic ? env->GetStaticMethodID(found, methodName, signature)
                                : env->GetMethodID(found, methodName, signature);
    if (!method) {
        JavaBridge::clearException(env);
        return false;
    }
    info.env = env;
    // The same handle that classRef owns, so classID is valid just as long as info keeps that
    // reference. It is a local reference and belongs to this thread.
    info.classID = found;
    info.methodID = method;
    info.classRef = std::move(classRef);
    return true;
}

} // namespace

// Converts the arguments of one call into jvalues after checking them against the signature; owns the Java
// strings it made and deletes them with itself.
class JavaCall {
public:
    // Any mismatch returns early and leaves m_ok false, so ok() must be checked before values() is
    // used.
    JavaCall(JNIEnv* env, const char* signature, const std::vector<JavaArg>& args) : m_env(env) {
        std::vector<std::string> params;
        if (!parseSignature(signature, params, m_returnType) || params.size() != args.size()) return;
        // Sized once, so the pointer that values() returns stays valid for the life of the object.
        m_values.resize(args.size());
        for (size_t k = 0; k < args.size(); ++k) {
            if (!convert(params[k], args[k], m_values[k])) return;
        }
        m_ok = true;
    }
    ~JavaCall() {
        // Runs after the Java call, as invoke keeps the JavaCall until it returns. Without this,
        // strings would pile up on a native thread that does not return to Java.
        for (jobject text : m_strings)
            m_env->DeleteLocalRef(text);
    }
    JavaCall(const JavaCall&) = delete;
    JavaCall& operator=(const JavaCall&) = delete;

    bool ok() const { return m_ok; }
    const std::string& returnType() const { return m_returnType; }
    const jvalue* values() const { return m_values.data(); }

private:
    // Stores the argument in the jvalue member that the type's first letter selects. Just widening
    // is allowed: int to long and float to double. An int for a short, or a double for a float, is
    // refused.
    bool convert(const std::string& type, const JavaArg& arg, jvalue& value) {
        using Kind = JavaArg::Kind;
        char code = type[0];
        switch (arg.m_kind) {
        case Kind::INT:
            if (code == 'I')
                value.i = arg.m_int;
            else if (code == 'J')
                value.j = arg.m_int;
            else
                return false;
            return true;
        case Kind::BOOLEAN:
            value.z = arg.m_bool ? JNI_TRUE : JNI_FALSE;
            return code == 'Z';
        case Kind::FLOAT:
            if (code == 'F')
                value.f = arg.m_float;
            else if (code == 'D')
                value.d = arg.m_float;
            else
                return false;
            return true;
        case Kind::DOUBLE:
            value.d = arg.m_double;
            return code == 'D';
        case Kind::TEXT: {
            if (!isTextType(type)) return false;
            JavaLocalRef text = JavaBridge::newString(m_env, arg.m_text);
            if (!text) return false;
            value.l = text.get();
            // Ownership passes from the temporary reference to m_strings, so the string outlives
            // this block and is deleted once, by the destructor.
            m_strings.push_back(text.release());
            return true;
        }
        case Kind::OBJECT:
            // The check covers just object or array against primitive; whether the object has the
            // exact class is not tested. The reference remains the caller's.
            value.l = arg.m_object;
            return code == 'L' || code == '[';
        }
        return false;
    }

    JNIEnv* m_env;
    bool m_ok = false;
    std::string m_returnType;
    std::vector<jvalue> m_values;
    std::vector<jobject> m_strings;
};

JavaLocalRef::JavaLocalRef(JavaLocalRef&& other) noexcept : m_env(other.m_env), m_object(other.m_object) {
    // Without this both objects would delete the same local reference.
    other.m_object = nullptr;
}

JavaLocalRef& JavaLocalRef::operator=(JavaLocalRef&& other) noexcept {
    if (this != &other) {
        // Drops the reference held so far; the self-assignment test above keeps that from
        // destroying the object being moved.
        reset();
        m_env = other.m_env;
        m_object = other.m_object;
        other.m_object = nullptr;
    }
    return *this;
}

void JavaLocalRef::reset() {
    if (m_object && m_env) m_env->DeleteLocalRef(m_object);
    m_object = nullptr;
}

// Loads the VM library, starts a VM and publishes it in g_vm. On failure error holds the reason
// and g_vm is left as it was.
bool JavaBridge::startJavaVM(const std::string& classPath, const std::vector<std::string>& options,
                             std::string& error) {
    // Keeps two threads from both passing the check for an existing VM and then both creating one.
    std::lock_guard<std::mutex> lock(g_startMutex);
    // An empty variable counts as unset.
    const char* override = std::getenv("OSTROVEL_JVM_LIBRARY");
    std::string library = override && *override ? override : OSTROVEL_JVM_LIBRARY;
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle) {
        const char* reason = dlerror();
        error = "cannot open the Java VM library " + library + ": " + (reason ? reason : "unknown error");
        return false;
    }
    auto create = reinterpret_cast<CreateJavaVMFunction>(dlsym(handle, "JNI_CreateJavaVM"));
    auto created = reinterpret_cast<GetCreatedJavaVMsFunction>(dlsym(handle, "JNI_GetCreatedJavaVMs"));
    if (!create || !created) {
        error = library + " does not offer the Java invocation interface";
        return false;
    }
    JavaVM* existing = nullptr;
    jsize count = 0;
    // JNI allows one VM in a process. A VM that is already running can be adopted with setJavaVM
    // instead.
    if (created(&existing, 1, &count) == JNI_OK && count > 0) {
        error = "a Java VM already exists in this process";
        return false;
    }
    std::vector<std::string> texts;
    texts.push_back("-Djava.class.path=" + classPath);
    texts.insert(texts.end(), options.begin(), options.end());
    // The options point into the strings of texts, so texts must be complete by now and must not
    // change until the VM has been created.
    std::vector<JavaVMOption> vmOptions(texts.size());
    for (size_t k = 0; k < texts.size(); ++k) {
        vmOptions[k].optionString = texts[k].data();
        vmOptions[k].extraInfo = nullptr;
    }
    JavaVMInitArgs args;
    args.version = JNI_VERSION_10;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    // An option the VM does not know makes the start fail instead of being skipped.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    jint rc = create(&vm, reinterpret_cast<void**>(&env), &args);
    if (rc != JNI_OK || !vm) {
        error = formatString("the Java VM did not start (JNI_CreateJavaVM answered %d)", static_cast<int>(rc));
        return false;
    }
    // Stored last, so other threads cannot see a VM that is not fully started. The creating thread
    // is already attached, and getEnv does not mark it for detaching.
    g_vm.store(vm);
    return true;
}

void JavaBridge::setJavaVM(JavaVM* vm) { g_vm.store(vm); }

JavaVM* JavaBridge::getJavaVM() { return g_vm.load(); }

// Gives the calling thread's JNIEnv, attaching the thread when needed. The pointer is valid on
// this thread alone and must not be handed to another. Null means that no VM is set or attaching
// failed.
JNIEnv* JavaBridge::getEnv() {
    JavaVM* vm = g_vm.load();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (rc == JNI_OK) return env;
    if (rc == JNI_EDETACHED && vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) == JNI_OK) {
        // Recorded just for threads attached here, so that they detach when they end.
        t_attachment.vm = vm;
        return env;
    }
    return nullptr;
}

bool JavaBridge::getStaticMethodInfo(JavaMethod& info, const char* className, const char* methodName,
                                     const char* signature) {
    return lookUp(info, className, methodName, signature, true);
}

bool JavaBridge::getMethodInfo(JavaMethod& info, const char* className, const char* methodName, const char* signature) {
    return lookUp(info, className, methodName, signature, false);
}

bool JavaBridge::registerNatives(const char* className, const JNINativeMethod* methods, int count) {
    JNIEnv* env = getEnv();
    if (!env || !className) return false;
    jclass found = env->FindClass(className);
    if (!found) {
        clearException(env);
        return false;
    }
    // Deletes the class reference on either way out of the function.
    JavaLocalRef classRef(env, found);
    if (env->RegisterNatives(found, methods, count) != JNI_OK) {
        clearException(env);
        return false;
    }
    return true;
}

// Goes through UTF-16 because JNI's own UTF calls use modified UTF-8, which writes U+1F600 as two
// three-byte surrogates and U+0000 as C0 80. A null string gives an empty result.
std::string JavaBridge::jstring2string(JNIEnv* env, jstring text) {
    if (!env || !text) return {};
    jsize length = env->GetStringLength(text);
    const jchar* units = env->GetStringChars(text, nullptr);
    if (!units) {
        clearException(env);
        return {};
    }
    std::string out = utf16ToUtf8(units, static_cast<size_t>(length));
    // Must follow the conversion, as units is not valid after it.
    env->ReleaseStringChars(text, units);
    return out;
}

// Converts through UTF-16 for the same reason as jstring2string. Malformed bytes arrive in Java as
// U+FFFD, and an embedded zero byte is kept because the length is passed.
JavaLocalRef JavaBridge::newString(JNIEnv* env, const std::string& utf8) {
    if (!env) return {};
    std::u16string units = utf8ToUtf16(utf8);
    jstring text = env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    if (!text) {
        clearException(env);
        return {};
    }
    return JavaLocalRef(env, text);
}

bool JavaBridge::clearException(JNIEnv* env) {
    if (!env || !env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

// Every early return leaves called false, which the as... functions turn into nullopt. The object
// is used just for instance methods.
JavaBridge::CallResult JavaBridge::invoke(ReturnKind kind, jobject object, bool isStatic, const char* className,
                                          const char* name, const char* signature, const std::vector<JavaArg>& args) {
    CallResult result;
    JavaMethod info;
    if (!lookUp(info, className, name, signature, isStatic)) return result;
    JNIEnv* env = info.env;
    // A method id may be used just on instances of its class; JNI itself does not check this.
    if (!isStatic && !env->IsInstanceOf(object, info.classID)) {
        logWarning("JavaBridge: the object is not a %s; %s%s not called", className, name, signature);
        return result;
    }
    JavaCall call(env, signature, args);
    char returnCode = call.returnType().empty() ? '?' : call.returnType()[0];
    // An array is an object to JNI: a method with the signature "()[B" is called as one that
    // returns an object.
    if (returnCode == '[') returnCode = 'L';
    // JNI needs the call function that fits the return type, so a method returning long is refused
    // when an int is asked for.
    if (!call.ok() || returnCode != static_cast<char>(kind)) {
        logWarning("JavaBridge: the arguments of %s.%s%s do not match its signature; not called", className, name,
                   signature);
        return result;
    }
    jclass cls = info.classID;
    jmethodID method = info.methodID;
    const jvalue* values = call.values();
    switch (kind) {
    case ReturnKind::VOID:
        isStatic ? env->CallStaticVoidMethodA(cls, method, values) : env->CallVoidMethodA(object, method, values);
        break;
    case ReturnKind::BOOLEAN:
        result.value.z = isStatic ? env->CallStaticBooleanMethodA(cls, method, values)
                                  : env->CallBooleanMethodA(object, method, values);
        break;
    case ReturnKind::INT:
        result.value.i =
            isStatic ? env->CallStaticIntMethodA(cls, method, values) : env->CallIntMethodA(object, method, values);
        break;
    case ReturnKind::OBJECT:
        // The result takes ownership of the returned reference. A Java null gives an empty object
        // and still counts as a completed call.
        result.object = JavaLocalRef(env, isStatic ? env->CallStaticObjectMethodA(cls, method, values)
                                                   : env->CallObjectMethodA(object, method, values));
        break;
    }
    // Checked before the result is used, since a returned value means nothing after a throw.
    // takeException also clears the exception for the next JNI call.
    if (env->ExceptionCheck()) {
        logWarning("JavaBridge: %s.%s%s threw %s", className, name, signature, takeException(env).c_str());
        result.object.reset();
        return result;
    }
    result.called = true;
    result.env = env;
    return result;
}

std::optional<bool> JavaBridge::asBool(const CallResult& result) {
    if (!result.called) return std::nullopt;
    // Reads the union member that invoke fills for a boolean call, so the result must come from a
    // call of that kind; asInt likewise needs an int call.
    return result.value.z == JNI_TRUE;
}

std::optional<int> JavaBridge::asInt(const CallResult& result) {
    if (!result.called) return std::nullopt;
    return static_cast<int>(result.value.i);
}

// nullopt stands for a failed call, a Java null or an object that is not a String. An empty Java
// string gives an empty text instead.
std::optional<std::string> JavaBridge::asString(const CallResult& result) {
    if (!result.called || !result.object) return std::nullopt;
    JNIEnv* env = result.env;
    jclass stringClass = env->FindClass("java/lang/String");
    if (!stringClass) {
        clearException(env);
        return std::nullopt;
    }
    // The signature may promise just an Object, so the real class is tested before the cast to
    // jstring.
    bool isString = env->IsInstanceOf(result.object.get(), stringClass);
    env->DeleteLocalRef(stringClass);
    if (!isString) return std::nullopt;
    return jstring2string(env, static_cast<jstring>(result.object.get()));
}

} // namespace engine
