// The cost of one host call: every call fetches the activity and looks the method up again (nothing is cached),
// converts its texts and calls into a real JVM running the Java host. And the cost without a VM (the desktop
// default), where every call is a failed lookup.
#include "SDK/Bridge/AdsManager.h"
#include "engine/jni/JavaBridge.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

namespace {

bool startHost() {
    static bool started = [] {
        std::string error;
        std::string jar = std::string(OSTROVEL_RESOURCES_DIR) + "/../java/ostrovel-host.jar";
        if (!engine::JavaBridge::startJavaVM(jar, {}, error)) std::fprintf(stderr, "%s\n", error.c_str());
        return engine::JavaBridge::getJavaVM() != nullptr;
    }();
    return started;
}

// Keeps the host's call record from growing without end.
void forgetHostCalls(benchmark::State& state, int64_t round) {
    if (round % 4096 != 0) return;
    state.PauseTiming();
    engine::JavaBridge::callStaticObjectMethod(AdsManager::kActivityClass, "takeCalls", "()[Ljava/lang/String;");
    state.ResumeTiming();
}

void BM_VoidCallWithInt(benchmark::State& state) {
    if (!startHost()) return state.SkipWithError("no Java VM");
    int64_t round = 0;
    for (auto _ : state) {
        AdsManager::getInstance()->setLevel(7);
        forgetHostCalls(state, ++round);
    }
}
BENCHMARK(BM_VoidCallWithInt);

void BM_QueryCall(benchmark::State& state) {
    if (!startHost()) return state.SkipWithError("no Java VM");
    int64_t round = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(AdsManager::getInstance()->isExistVideo(2));
        forgetHostCalls(state, ++round);
    }
}
BENCHMARK(BM_QueryCall);

void BM_EventWithTwoTexts(benchmark::State& state) {
    if (!startHost()) return state.SkipWithError("no Java VM");
    int64_t round = 0;
    for (auto _ : state) {
        AdsManager::getInstance()->uploadUMengEvent("GoodsEvent", "GoodsId_03_Buy");
        forgetHostCalls(state, ++round);
    }
}
BENCHMARK(BM_EventWithTwoTexts);

void BM_CallWithoutVm(benchmark::State& state) {
    JavaVM* running = engine::JavaBridge::getJavaVM();
    engine::JavaBridge::setJavaVM(nullptr);
    for (auto _ : state)
        AdsManager::getInstance()->setLevel(7);
    engine::JavaBridge::setJavaVM(running);
}
BENCHMARK(BM_CallWithoutVm);

} // namespace
