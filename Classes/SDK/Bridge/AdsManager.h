#pragma once

#include "engine/jni/JavaBridge.h"

#include <string>
#include <vector>

// The one place from which the game calls its host application: store purchases, rewarded videos, the offer wall,
// the exit advertisement, the review page, the leaderboard and analytics. Each operation is a thin call of the Java
// method of the same name on the host activity "org/vexmora/cpp/AppActivity" (the version queries: static methods
// of "org/vexmora/cpp/AppActivityUtils"), with the arguments in the order of the Java signature.
//
// Nothing waits for the host: a call returns when the Java method returns, and later results come back only
// through the host callbacks (HostCallbacks). A host that lacks a method is not an error: the operation is skipped
// silently, queries answer false, the version code is 153051 and the version name "0". With no Java VM at all
// (the desktop default) that is what every operation does.
//
// Every call fetches the activity (or the context) anew and looks the method up again; nothing is cached, and the
// Java references a call makes are released before it returns. Main thread only.
class AdsManager {
public:
    static AdsManager* getInstance();
    static void releaseInstance();

    // Fetch the host activity / context into `activity` / `context` (empty when the host has none).
    void getActivity();
    void getContext();

    // ---- operations the game calls ----
    // Hands the player's wish to leave to the host; answers whether a host took it (false: no host, or one
    // without the method), so that the game can ask itself.
    bool showExitAd();
    void hideBanner();
    void hideNativeAd();
    // Ad slots: 2 the luck box, 7 the result screen after a won battle, 8 after a lost one.
    bool isExistVideo(int slot);
    void showVideo(int slot);
    // The two ints reach the host in reverse order: the home screen's (2, 0) arrives as (0, 2).
    bool isExistOffer(int a, int b);
    void showOffer(int a, int b);
    // A coin pack's product name (goodsName); the coins are credited only by the purchase callback.
    void buyItem(const std::string& product);
    void showReview();
    void submitScore(int score);
    // -1 on the menu screens, the map id in a battle.
    void setLevel(int level);
    void startLevel(int mapId);
    void finishLevel(int mapId);
    void failLevel(int mapId);
    void uploadAchieveLevel(int level);
    void uploadPropUsed(int propId, int count, float price);
    void uploadPropBought(int propId, int count, float price);
    void uploadCoinBought(float price, int count, float coins);
    // A coin reward and its source (AnalyticsEvents::RewardSource).
    void uploadRewardInfo(float amount, int source);
    // An item reward: the item's id, its count, its value and the reward source.
    void uploadRewardInfo(int itemId, int count, float value, int source);
    void uploadUMengEvent(const std::string& event);
    // An analytics event with its value text (AnalyticsEvents has the vocabulary and the value formats).
    void uploadUMengEvent(const std::string& event, const std::string& value);
    // An attribution event token (six lowercase letters and digits).
    void uploadAdjustEvent(const std::string& token);
    // The application's version code; 153051 when the host cannot say.
    int getCurrVersionCode();

    // ---- operations the host offers that nothing in the game calls ----
    bool isExistInterstitial(int slot);
    void showInterstitial(int slot);
    void showInterstitial(int slot, int b);
    void showInterstitial(int slot, bool b, int c);
    void showInterstitial(int slot, bool b, int c, int d);
    void showBanner(int a, int b);
    bool isExistNativeAd(int a, int b);
    // The host takes the four floats first and the slot last.
    void showNativeAd(int slot, float a, float b, float c, float d);
    bool isExistMoreGame(int slot);
    void showMoreGame(int slot);
    bool isExistIconAd();
    void hideIconAd();
    // The host takes the four floats first and the slot last.
    void showIconAd(int slot, float a, float b, float c, float d);
    bool isExistGiftAd(int slot);
    void showGiftAd(int slot);
    void showLeaderboard();
    void uploadCoinBought(float price, int a, int b, int c, float coins);
    void uploadUMengEvent(const std::string& a, const std::string& b, const std::string& c, const std::string& d,
                          const std::string& e);
    void uploadAdjustEvent(const std::string& token, const std::string& b, float c);
    // The application's version name; "0" when the host cannot say.
    std::string getCurrVersionName();

    // The Java methods the game calls that the host lacks, each as "Class.name(signature)" (the static lookups,
    // the instance methods of the operations the game calls, the version code); empty when it has them all.
    // With no Java VM every method is missing.
    static std::vector<std::string> missingHostMethods();

    static constexpr const char* kActivityClass = "org/vexmora/cpp/AppActivity";
    static constexpr const char* kUtilsClass = "org/vexmora/cpp/AppActivityUtils";
    static constexpr int kDefaultVersionCode = 153051;

private:
    AdsManager() = default;

    // Runs one instance method on a freshly fetched activity; "not called" when there is none.
    // Answers whether the host had the method and it returned normally.
    template <typename... Args> bool callVoid(const char* name, const char* signature, const Args&... args);
    template <typename... Args> bool callQuery(const char* name, const char* signature, const Args&... args);

    // The host objects of the current call; released when the call returns.
    engine::JavaLocalRef activity;
    engine::JavaLocalRef context;

    static AdsManager* sm_pInstance;
};
