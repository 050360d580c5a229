#pragma once

#include <jni.h>

#include <functional>
#include <string>
#include <vector>

// The host's calls into the game: a completed coin-pack purchase, offer-wall coins, a sign-in, an icon click and a
// watched video. The five native entry points of the host activity "org/vexmora/cpp/AppActivity" only hand their
// work to the engine's main thread (the queue drained at the start of the next frame), whatever thread the host
// calls them on. Work that arrives before the start-up load has put the game data in memory waits, then runs in
// arrival order; so a reward never adds to an empty record and a paid purchase is never dropped. The wait ends
// with onGameDataLoaded() (the start-up screen calls it right after its load) or, at the latest, at the first
// frame in which a scene other than the start-up scene (tag 1) runs, since the game leaves it only once loaded.
class HostCallbacks {
public:
    // Binds the entry points to the host activity's native methods (a JVM does not look for them in the program),
    // each on its own, so that a host that lacks some still gets the others; false when there is no VM or the host
    // lacks the class or one of the methods. `missing` (when given) receives the names of those not bound, as
    // "name(signature)".
    static bool registerNatives(std::vector<std::string>* missing = nullptr);

    // Main thread: the start-up load has finished; the work that waited runs now, later work as it comes.
    static void onGameDataLoaded();
    static bool isGameDataLoaded();
    // Forgets the waiting work and the loaded state (teardown, tests).
    static void reset();

    // Any thread: hands `work` to the main thread, where it runs once the game data is loaded.
    static void post(std::function<void()> work);

    // The work itself, on the main thread with the game data loaded.
    // A purchase of the coin pack with that goods id: +1 buyTimes, + coinCount coins, analytics, the purchase
    // token, "GameBuySuccessed". An id that names no coin pack of the goods table changes nothing.
    static void creditCoinPack(int goodsId);
    // Offer-wall coins: added (a negative amount adds nothing), "GameTaskFinishReward", analytics.
    static void creditOfferWall(int coins);
    // A sign-in: when signed in, the player's coins go to the host's leaderboard as the score.
    static void reportSignIn(bool signedIn);

    // value + amount for coins and buy counts: a negative amount adds nothing, the sum stops at the int maximum.
    static int addSaturated(int value, int amount);

    static constexpr const char* kBuySuccessed = "GameBuySuccessed";
    static constexpr const char* kTaskFinishReward = "GameTaskFinishReward";
};

// The entry points under their JNI names (instance methods of the host activity).
extern "C" {
JNIEXPORT void JNICALL Java_org_vexmora_cpp_AppActivity_onGameBuySuccessed(JNIEnv* env, jobject activity, jint goodsId);
JNIEXPORT void JNICALL Java_org_vexmora_cpp_AppActivity_onGameTaskFinishReward(JNIEnv* env, jobject activity,
                                                                               jint coins);
JNIEXPORT void JNICALL Java_org_vexmora_cpp_AppActivity_onGameSignInSuccessed(JNIEnv* env, jobject activity,
                                                                              jboolean signedIn);
JNIEXPORT void JNICALL Java_org_vexmora_cpp_AppActivity_onGameIconClicked(JNIEnv* env, jobject activity);
JNIEXPORT void JNICALL Java_org_vexmora_cpp_AppActivity_onGameVideoWatched(JNIEnv* env, jobject activity);
}
