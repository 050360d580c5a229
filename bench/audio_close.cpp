// The audio engine over SDL_mixer, opened, playing an effect and a music, then closed, as a run of the game does
// once (the closing part is most of a one-frame run's time when it waits for the audio thread).

#include "engine/audio/AudioEngine.h"
#include "engine/sdl/MixerAudioEngine.h"
#include "engine/services/EngineServices.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace {

using namespace engine;

void BM_AudioOpenPlayClose(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!EngineServices::start({OSTROVEL_RESOURCES_DIR, "", {}})) {
        state.SkipWithError("no services");
        return;
    }
    double closing = 0.0;
    for (auto _ : state) {
        auto audio = std::make_unique<MixerAudioEngine>();
        audio->playBackgroundMusic("Sound/HallBg.mp3", true);
        audio->playEffect("Sound/ClickCustomButton.mp3", false, 1.0f, 0.0f, 1.0f);
        auto before = std::chrono::steady_clock::now();
        audio.reset();
        closing += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
    }
    state.counters["close_ms"] = closing / double(state.iterations());
    EngineServices::stop();
}

} // namespace

BENCHMARK(BM_AudioOpenPlayClose)->Unit(benchmark::kMillisecond)->Iterations(20);
