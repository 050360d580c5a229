/*
 * Drives the JNI helper against a small Java probe class in a real VM: lookups, calls by result
 * kind, argument checks, texts, exceptions, local references, natives and threads. Failure shows
 * in the result, as false, an empty optional or an empty reference, and must leave no Java
 * exception pending. Most tests open with OSTROVEL_START_JVM, since a call without a VM fails and
 * a process takes only one. The VM pointer, the log sink and the probe's bound natives are shared
 * by the whole process, so a test that changes one of them puts it back.
 */
#include "support/JvmForTest.h"

#include "engine/base/Log.h"
#include "engine/jni/JavaBridge.h"

#include <dlfcn.h>
#include <thread>

using engine::JavaBridge;
using engine::JavaLocalRef;
using engine::JavaMethod;

namespace {

// JNI class lookup wants slashes between the packages, not the dots of Java source.
const char* const kProbe = "org/vexmora/probe/JniProbe";

std::string probeJar() { return testing_support::javaJar("ostrovel-probe.jar"); }

// Collects the log lines written while it lives.
class LogCapture {
public:
    LogCapture() {
        // The sink holds this object's address, so a LogCapture has to stay where it was built
        // until its destructor runs.
        m_previous = engine::setLogSink([this](const std::string& line) { m_text += line + "\n"; });
    }
    // The body runs before the members are destroyed, so the sink is replaced while m_text still
    // exists.
    ~LogCapture() { engine::setLogSink(m_previous); }
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
    engine::LogSink m_previous;
};

// The signature says Object, so the result carries no probe type; later calls name kProbe again
// for their lookup. The reference is empty when the call fails, hence the ASSERT_TRUE in tests
// that build on it.
JavaLocalRef newProbe(const char* name) {
    return JavaBridge::callStaticObjectMethod(kProbe, "create", "(Ljava/lang/String;)Ljava/lang/Object;", name);
}

} // namespace

TEST(JavaBridgeTest, WithoutAVmEveryLookupAndCallFails) {
    // A fresh process has not even loaded libjvm: the game needs no Java unless it asks for it.
    if (!JavaBridge::getJavaVM()) {
        // RTLD_NOLOAD loads nothing and only tells whether the library is already in the process,
        // so a null result means that it is absent. With a VM present the question makes no sense,
        // so it is asked only without one.
        EXPECT_EQ(dlopen("libjvm.so", RTLD_NOW | RTLD_NOLOAD), nullptr);
    }
    // An earlier test may have started the VM, and it cannot be started a second time, so its
    // pointer is set aside here and put back at the end. The checks in between are EXPECTs because
    // an ASSERT would return early and leave later tests without a VM.
    JavaVM* running = JavaBridge::getJavaVM();
    JavaBridge::setJavaVM(nullptr);

    JavaMethod info;
    EXPECT_EQ(JavaBridge::getEnv(), nullptr);
    EXPECT_FALSE(JavaBridge::getStaticMethodInfo(info, kProbe, "add", "(II)I"));
    EXPECT_FALSE(JavaBridge::getMethodInfo(info, kProbe, "getValue", "()I"));
    EXPECT_FALSE(JavaBridge::callStaticVoidMethod(kProbe, "fail", "()V"));
    EXPECT_EQ(JavaBridge::callStaticIntMethod(kProbe, "add", "(II)I", 1, 2), std::nullopt);
    EXPECT_EQ(JavaBridge::callStaticBooleanMethod(kProbe, "isPositive", "(F)Z", 1.0f), std::nullopt);
    EXPECT_EQ(JavaBridge::callStaticStringMethod(kProbe, "echo", "(Ljava/lang/String;)Ljava/lang/String;", "x"),
              std::nullopt);
    EXPECT_FALSE(JavaBridge::callStaticObjectMethod(kProbe, "create", "(Ljava/lang/String;)Ljava/lang/Object;", "x"));
    EXPECT_FALSE(JavaBridge::registerNatives(kProbe, nullptr, 0));

    JavaBridge::setJavaVM(running);
}

TEST(JavaBridgeTest, StartingAVmTwiceInOneProcessIsRefused) {
    OSTROVEL_START_JVM(probeJar());
    std::string error;
    EXPECT_FALSE(JavaBridge::startJavaVM(probeJar(), {}, error));
    // A refusal must also say why, and the call below shows that it leaves the running VM usable.
    EXPECT_NE(error.find("already exists"), std::string::npos) << error;
    EXPECT_EQ(JavaBridge::callStaticIntMethod(kProbe, "add", "(II)I", 2, 3), 5) << "the first VM still serves";
}

TEST(JavaBridgeTest, CallsStaticAndInstanceMethodsOfEveryResultKind) {
    OSTROVEL_START_JVM(probeJar());
    EXPECT_EQ(JavaBridge::callStaticIntMethod(kProbe, "add", "(II)I", 40, 2), 42);
    EXPECT_EQ(JavaBridge::callStaticBooleanMethod(kProbe, "isPositive", "(F)Z", 0.5f), true);
    EXPECT_EQ(JavaBridge::callStaticBooleanMethod(kProbe, "isPositive", "(F)Z", -0.5f), false);
    // The text test calls this method with the same signature and gets its result, so what is
    // refused here is the void call of a text method, not the lookup.
    EXPECT_TRUE(JavaBridge::callStaticVoidMethod(kProbe, "fixedText", "()Ljava/lang/String;") == false)
        << "a void call of a method that returns a text is refused";

    JavaLocalRef probe = newProbe("alpha");
    ASSERT_TRUE(probe);
    EXPECT_TRUE(JavaBridge::callVoidMethod(probe.get(), kProbe, "setValue", "(I)V", 7));
    EXPECT_EQ(JavaBridge::callIntMethod(probe.get(), kProbe, "getValue", "()I"), 7);
    EXPECT_EQ(JavaBridge::callBooleanMethod(probe.get(), kProbe, "isNamed", "(Ljava/lang/String;)Z", "alpha"), true);
    EXPECT_EQ(JavaBridge::callBooleanMethod(probe.get(), kProbe, "isNamed", "(Ljava/lang/String;)Z", "beta"), false);
    // IZFD stands for int, boolean, float and double. Both fractions are exact in binary, so Java
    // prints them as 0.5 and 0.25 with no rounding digits.
    EXPECT_EQ(
        JavaBridge::callStringMethod(probe.get(), kProbe, "describe", "(IZFD)Ljava/lang/String;", 3, true, 0.5f, 0.25),
        "alpha:3:true:0.5:0.25")
        << "arguments arrive in signature order with their own types";
    EXPECT_FALSE(JavaBridge::callVoidMethod(nullptr, kProbe, "setValue", "(I)V", 1)) << "no object, no call";
}

TEST(JavaBridgeTest, FailedLookupsLeaveNoExceptionPending) {
    OSTROVEL_START_JVM(probeJar());
    // Each row spoils one part of a lookup that would otherwise succeed, so a wrong "found" points
    // to the part that was not checked.
    struct Case {
        const char* className;
        const char* name;
        const char* signature;
        bool isStatic;
    } cases[] = {
        {"org/vexmora/probe/Missing", "add", "(II)I", true}, // no such class
        {kProbe, "noSuchMethod", "()V", true},               // no such method
        {kProbe, "add", "(I)I", true},                       // wrong signature
        {kProbe, "add", "(II)I", false},                     // a static method looked up as an instance one
        {kProbe, "getValue", "()I", true},                   // an instance method looked up as a static one
    };
    JNIEnv* env = JavaBridge::getEnv();
    for (const Case& c : cases) {
        JavaMethod info;
        bool found = c.isStatic ? JavaBridge::getStaticMethodInfo(info, c.className, c.name, c.signature)
                                : JavaBridge::getMethodInfo(info, c.className, c.name, c.signature);
        EXPECT_FALSE(found) << c.className << "." << c.name << c.signature;
        // A failed JNI lookup leaves an exception pending, and most JNI functions must not be
        // called in that state. The helper therefore has to clear it before it returns false.
        EXPECT_FALSE(env->ExceptionCheck()) << c.className << "." << c.name << c.signature;
    }
    EXPECT_EQ(JavaBridge::callStaticIntMethod(kProbe, "add", "(II)I", 1, 1), 2) << "later calls still work";
}

TEST(JavaBridgeTest, AThrowingCallIsClearedAndLogged) {
    OSTROVEL_START_JVM(probeJar());
    LogCapture log;
    EXPECT_FALSE(JavaBridge::callStaticVoidMethod(kProbe, "fail", "()V"));
    EXPECT_EQ(JavaBridge::callStaticIntMethod(kProbe, "failInt", "()I"), std::nullopt);
    EXPECT_FALSE(JavaBridge::getEnv()->ExceptionCheck());
    // Clearing an exception loses its text, so the helper must log class and message first.
    EXPECT_NE(log.text().find("java.lang.IllegalStateException: probe failure"), std::string::npos) << log.text();
    // The method name proves that the second failure was logged as well, not just the first.
    EXPECT_NE(log.text().find("failInt"), std::string::npos) << log.text();
    EXPECT_EQ(JavaBridge::callStaticIntMethod(kProbe, "add", "(II)I", 2, 2), 4);
}

TEST(JavaBridgeTest, ArgumentsThatDoNotMatchTheSignatureAreNotSent) {
    OSTROVEL_START_JVM(probeJar());
    JavaLocalRef probe = newProbe("beta");
    ASSERT_TRUE(probe);
    // 5 is a marker that none of the refused calls below passes, so reading it back shows that
    // none of them ran.
    ASSERT_TRUE(JavaBridge::callVoidMethod(probe.get(), kProbe, "setValue", "(I)V", 5));
    // The capture starts after the valid calls, so the text found at the end comes from the
    // refused ones.
    LogCapture log;
    EXPECT_FALSE(JavaBridge::callVoidMethod(probe.get(), kProbe, "setValue", "(I)V", 1.5f)) << "a float for an int";
    EXPECT_FALSE(JavaBridge::callVoidMethod(probe.get(), kProbe, "setValue", "(I)V")) << "too few";
    EXPECT_FALSE(JavaBridge::callVoidMethod(probe.get(), kProbe, "setValue", "(I)V", 1, 2)) << "too many";
    EXPECT_FALSE(JavaBridge::callVoidMethod(probe.get(), kProbe, "setValue", "(I)V", "1")) << "a text for an int";
    EXPECT_FALSE(JavaBridge::callVoidMethod(probe.get(), kProbe, "setValue", "(I)V", true)) << "a bool for an int";
    EXPECT_EQ(JavaBridge::callIntMethod(probe.get(), kProbe, "getValue", "()I"), 5) << "nothing reached Java";
    EXPECT_EQ(JavaBridge::callBooleanMethod(probe.get(), kProbe, "getValue", "()I"), std::nullopt)
        << "a boolean call of an int method";
    EXPECT_NE(log.text().find("do not match"), std::string::npos);
}

TEST(JavaBridgeTest, TextsCrossAsUtf8BothWays) {
    OSTROVEL_START_JVM(probeJar());
    const char* echo = "(Ljava/lang/String;)Ljava/lang/String;";
    const char* measure = echo;
    // Covers an empty text, ASCII, characters of two, three and four bytes, and a NUL inside the
    // text, which needs the explicit length 3. JNI's own UTF functions use a modified form that
    // writes NUL as C0 80 and splits four-byte characters in two, so bytes passed through
    // unchanged would not survive the last two. The literals are cut after \x9F because the "e"
    // that follows would be read as one more hex digit.
    const std::string texts[] = {"", "plain",
                                 "Gr\xC3\xBC\xC3\x9F"
                                 "e \xE4\xBD\xA0\xE5\xA5\xBD \xF0\x9F\x98\x80",
                                 std::string("a\0b", 3)};
    for (const std::string& text : texts) {
        EXPECT_EQ(JavaBridge::callStaticStringMethod(kProbe, "echo", echo, text), text);
    }
    // A character outside the basic plane is one code point of two UTF-16 units inside Java.
    EXPECT_EQ(JavaBridge::callStaticStringMethod(kProbe, "measure", measure, "\xF0\x9F\x98\x80"), "2/1/1f600");
    // Three units and three code points: the NUL neither ends the text nor arrives as two
    // characters.
    EXPECT_EQ(JavaBridge::callStaticStringMethod(kProbe, "measure", measure, std::string("a\0b", 3)), "3/3/0");
    EXPECT_EQ(JavaBridge::callStaticStringMethod(kProbe, "fixedText", "()Ljava/lang/String;"),
              "Gr\xC3\xBC\xC3\x9F"
              "e \xE4\xBD\xA0\xE5\xA5\xBD \xF0\x9F\x98\x80");
    // Malformed UTF-8 (a stray continuation byte, a cut sequence, an overlong NUL) becomes U+FFFD per bad byte.
    EXPECT_EQ(JavaBridge::callStaticStringMethod(kProbe, "echo", echo,
                                                 "a\x80"
                                                 "b"),
              "a\xEF\xBF\xBD"
              "b");
    // Two bytes of a three-byte character give two replacement characters, one for each byte.
    EXPECT_EQ(JavaBridge::callStaticStringMethod(kProbe, "echo", echo, "\xE4\xBD"), "\xEF\xBF\xBD\xEF\xBF\xBD");
    // C0 80 is NUL in JNI's modified form, but input is read as standard UTF-8, where it is
    // malformed.
    EXPECT_EQ(JavaBridge::callStaticStringMethod(kProbe, "echo", echo, "\xC0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD");
    // A Java null is an empty optional and so differs from the empty text, which comes back as ""
    // in the loop above.
    EXPECT_EQ(JavaBridge::callStaticStringMethod(kProbe, "nullText", "()Ljava/lang/String;"), std::nullopt);
}

TEST(JavaBridgeTest, LocalReferencesAreDeleted) {
    OSTROVEL_START_JVM(probeJar());
    // -Xcheck:jni warns on standard output as soon as a thread holds more local references than planned (16).
    // The thread that made the VM never returns to Java, so every reference the helper leaked would stay.
    std::string output = testing_support::captureStdout([] {
        // A round mixes calls that succeed, fail in the lookup and throw, because each way out has
        // references to drop. Over 100 rounds even one leaked reference per round goes far beyond
        // the 16 planned.
        for (int round = 0; round < 100; ++round) {
            JavaLocalRef probe = newProbe("gamma");
            JavaBridge::callVoidMethod(probe.get(), kProbe, "setValue", "(I)V", round);
            JavaBridge::callBooleanMethod(probe.get(), kProbe, "isNamed", "(Ljava/lang/String;)Z", "gamma");
            JavaBridge::callStaticStringMethod(kProbe, "echo", "(Ljava/lang/String;)Ljava/lang/String;", "text");
            JavaBridge::callStaticIntMethod(kProbe, "add", "(II)I", round, 1);
            JavaBridge::callStaticVoidMethod(kProbe, "noSuchMethod", "()V");
            JavaBridge::callStaticVoidMethod(kProbe, "fail", "()V");
        }
    });
    EXPECT_EQ(output.find("WARNING"), std::string::npos) << output;

    // The same check sees a real leak, so the silence above means something. Once it has warned, the VM plans for
    // as many references as it saw, so a later run in the same process leaks twice as many to be seen again.
    static int s_leak = 20;
    // The first run leaks 40 references, above the planned 16; a second run in the same process
    // leaks 80.
    s_leak *= 2;
    std::string leaked = testing_support::captureStdout([] {
        JNIEnv* env = JavaBridge::getEnv();
        std::vector<jstring> kept;
        for (int k = 0; k < s_leak; ++k)
            kept.push_back(env->NewStringUTF("kept"));
        // Frees the references once the warning is out, so that they do not burden this thread in
        // later tests.
        for (jstring text : kept)
            env->DeleteLocalRef(text);
    });
    EXPECT_NE(leaked.find("local refs"), std::string::npos) << leaked;
}

namespace {
// A static native receives its class as the second argument. JNICALL must stay, because the
// pointer is passed as void* and nothing checks the calling convention.
jint JNICALL nativeTwice(JNIEnv*, jclass, jint value) { return value * 2; }
} // namespace

namespace {

// The probe's natives unbound while it lives and again when it goes, as in a process that never bound them.
class UnboundProbeNatives {
public:
    UnboundProbeNatives() { unbind(); }
    ~UnboundProbeNatives() { unbind(); }

private:
    static void unbind() {
        JNIEnv* env = JavaBridge::getEnv();
        JavaLocalRef probe(env, env->FindClass(kProbe));
        // An unknown class gives an empty reference, which must not be passed on.
        if (probe) env->UnregisterNatives(static_cast<jclass>(probe.get()));
        // A failed FindClass leaves an exception pending, so it is cleared whatever the outcome.
        JavaBridge::clearException(env);
    }
};

} // namespace

TEST(JavaBridgeTest, RegisterNativesBindsPlainFunctions) {
    OSTROVEL_START_JVM(probeJar());
    // Must come after the VM start, since the constructor uses the JNI environment at once. It
    // also undoes bindings left by an earlier run in the process, which would make the first check
    // fail.
    UnboundProbeNatives unbound;
    EXPECT_EQ(JavaBridge::callStaticIntMethod(kProbe, "callNativeTwice", "(I)I", 21), std::nullopt)
        << "unbound: Java throws UnsatisfiedLinkError, which is cleared";

    // The function is the right one, but Java declares nativeTwice with an int, so no method
    // matches (J)J and the binding is refused.
    JNINativeMethod wrong[] = {
        {const_cast<char*>("nativeTwice"), const_cast<char*>("(J)J"), reinterpret_cast<void*>(&nativeTwice)}};
    EXPECT_FALSE(JavaBridge::registerNatives(kProbe, wrong, 1));
    EXPECT_FALSE(JavaBridge::registerNatives("org/vexmora/probe/Missing", wrong, 1));
    EXPECT_FALSE(JavaBridge::getEnv()->ExceptionCheck());

    JNINativeMethod right[] = {
        {const_cast<char*>("nativeTwice"), const_cast<char*>("(I)I"), reinterpret_cast<void*>(&nativeTwice)}};
    ASSERT_TRUE(JavaBridge::registerNatives(kProbe, right, 1));
    // The call goes from C++ into Java and back into nativeTwice, which makes 42 out of 21.
    EXPECT_EQ(JavaBridge::callStaticIntMethod(kProbe, "callNativeTwice", "(I)I", 21), 42);
}

TEST(JavaBridgeTest, AnotherThreadIsAttachedForItsCalls) {
    OSTROVEL_START_JVM(probeJar());
    std::optional<int> sum;
    bool hadEnv = false;
    // A JNIEnv belongs to one thread, so the worker cannot borrow the one of the test thread and
    // has to get its own from getEnv().
    std::thread worker([&] {
        hadEnv = JavaBridge::getEnv() != nullptr;
        sum = JavaBridge::callStaticIntMethod(kProbe, "add", "(II)I", 20, 22);
    });
    // Both results are plain variables written by the worker, so they may be read only after the
    // join.
    worker.join();
    EXPECT_TRUE(hadEnv);
    EXPECT_EQ(sum, 42);
}
