/*
 * Carries the game's requests for ads, purchases, scores and statistics to the Java side of the
 * Android app through JNI. Each operation is a thin wrapper that gives a Java method name and
 * signature to callVoid or callQuery, which fetch the activity, make the call and let the activity
 * go again. The version queries do the same with a context and a static helper class. Failed calls
 * do not throw here: they end as false or a default value. missingHostMethods can test beforehand
 * whether the Java methods exist.
 */
#include "AdsManager.h"

using engine::JavaBridge;

AdsManager* AdsManager::sm_pInstance = nullptr;

// Created on first use. After releaseInstance the next call builds a new object, so callers should
// ask for the instance each time rather than keep the pointer.
AdsManager* AdsManager::getInstance() {
    if (!sm_pInstance) sm_pInstance = new AdsManager();
    return sm_pInstance;
}

void AdsManager::releaseInstance() {
    // Deleting null is allowed, so a release without an instance, or a second one, does nothing.
    delete sm_pInstance;
    sm_pInstance = nullptr;
}

void AdsManager::getActivity() {
    // The result stays in a member only for the length of one call; callVoid and callQuery reset
    // it. The signature has to repeat the Java declaration exactly, which returns Object here and
    // not Activity, as JNI looks methods up by it.
    activity = JavaBridge::callStaticObjectMethod(kActivityClass, "getActivity", "()Ljava/lang/Object;");
}

void AdsManager::getContext() {
    context = JavaBridge::callStaticObjectMethod(kActivityClass, "getContext", "()Landroid/content/Context;");
}

// Returns whether the Java method was called, not whether it achieved anything. The arguments must
// agree in number, order and type with the signature string; the C++ compiler can't check that,
// since the string is only read at run time.
template <typename... Args> bool AdsManager::callVoid(const char* name, const char* signature, const Args&... args) {
    // Fetched for each call, because Android may recreate the activity and an older reference
    // would then point to the wrong one.
    getActivity();
    const bool called =
        activity && JavaBridge::callVoidMethod(activity.get(), kActivityClass, name, signature, args...);
    // The reference is given back only after the call has used it.
    activity.reset();
    return called;
}

// An absent activity and a failed call both read as false, so a caller can't tell them from a real
// "no" and simply treats the ad or offer as unavailable.
template <typename... Args> bool AdsManager::callQuery(const char* name, const char* signature, const Args&... args) {
    getActivity();
    bool answer = false;
    if (activity) {
        answer =
            JavaBridge::callBooleanMethod(activity.get(), kActivityClass, name, signature, args...).value_or(false);
    }
    activity.reset();
    return answer;
}

std::vector<std::string> AdsManager::missingHostMethods() {
    struct Method {
        const char* className;
        const char* name;
        const char* signature;
        bool isStatic;
    };
    // Every method that the operations the game calls reach; the uncalled operations are left out.
    static const Method kMethods[] = {
        {kActivityClass, "getActivity", "()Ljava/lang/Object;", true},
        {kActivityClass, "getContext", "()Landroid/content/Context;", true},
        {kUtilsClass, "getCurrVersionCode", "(Landroid/content/Context;)I", true},
        {kActivityClass, "showExitAd", "()V", false},
        {kActivityClass, "hideBanner", "()V", false},
        {kActivityClass, "hideNativeAd", "()V", false},
        {kActivityClass, "isExistVideo", "(I)Z", false},
        {kActivityClass, "showVideo", "(I)V", false},
        {kActivityClass, "isExistOffer", "(II)Z", false},
        {kActivityClass, "showOffer", "(II)V", false},
        {kActivityClass, "buyItem", "(Ljava/lang/String;)V", false},
        {kActivityClass, "showReview", "()V", false},
        {kActivityClass, "submitScore", "(I)V", false},
        {kActivityClass, "setLevel", "(I)V", false},
        {kActivityClass, "startLevel", "(I)V", false},
        {kActivityClass, "finishLevel", "(I)V", false},
        {kActivityClass, "failLevel", "(I)V", false},
        {kActivityClass, "uploadAchieveLevel", "(I)V", false},
        {kActivityClass, "uploadPropUsed", "(IIF)V", false},
        {kActivityClass, "uploadPropBought", "(IIF)V", false},
        {kActivityClass, "uploadCoinBought", "(FIF)V", false},
        {kActivityClass, "uploadRewardInfo", "(FI)V", false},
        {kActivityClass, "uploadRewardInfo", "(IIFI)V", false},
        {kActivityClass, "uploadUMengEvent", "(Ljava/lang/String;)V", false},
        {kActivityClass, "uploadUMengEvent", "(Ljava/lang/String;Ljava/lang/String;)V", false},
        {kActivityClass, "uploadAdjustEvent", "(Ljava/lang/String;)V", false},
    };
    // Only looks the methods up and calls none of them. The table repeats the names and signatures
    // of the wrappers below, so a change to one has to be made in both.
    std::vector<std::string> missing;
    for (const Method& method : kMethods) {
        engine::JavaMethod info;
        // JNI keeps static and instance methods apart, and a lookup of the wrong kind fails even
        // if name and signature match.
        bool found = method.isStatic
                         ? JavaBridge::getStaticMethodInfo(info, method.className, method.name, method.signature)
                         : JavaBridge::getMethodInfo(info, method.className, method.name, method.signature);
        // An entry reads like the class name followed by ".showVideo(I)V". The signature is
        // included because overloads such as the two uploadRewardInfo share a name.
        if (!found) missing.push_back(std::string(method.className) + "." + method.name + method.signature);
    }
    return missing;
}

// ---- operations the game calls ----

bool AdsManager::showExitAd() { return callVoid("showExitAd", "()V"); }
// Unlike showExitAd, which returns callVoid's result, the void wrappers drop it, so a call that
// could not be made passes without notice.
void AdsManager::hideBanner() { callVoid("hideBanner", "()V"); }
void AdsManager::hideNativeAd() { callVoid("hideNativeAd", "()V"); }
bool AdsManager::isExistVideo(int slot) { return callQuery("isExistVideo", "(I)Z", slot); }
void AdsManager::showVideo(int slot) { callVoid("showVideo", "(I)V", slot); }
// The Java method takes the two numbers the other way round: isExistOffer(1, 2) arrives there as
// (2, 1). showOffer swaps them too, so a query and the following show mean the same offer.
bool AdsManager::isExistOffer(int a, int b) { return callQuery("isExistOffer", "(II)Z", b, a); }
void AdsManager::showOffer(int a, int b) { callVoid("showOffer", "(II)V", b, a); }
// Only starts the purchase; its outcome is not returned here.
void AdsManager::buyItem(const std::string& product) { callVoid("buyItem", "(Ljava/lang/String;)V", product); }
void AdsManager::showReview() { callVoid("showReview", "()V"); }
void AdsManager::submitScore(int score) { callVoid("submitScore", "(I)V", score); }
void AdsManager::setLevel(int level) { callVoid("setLevel", "(I)V", level); }
void AdsManager::startLevel(int mapId) { callVoid("startLevel", "(I)V", mapId); }
void AdsManager::finishLevel(int mapId) { callVoid("finishLevel", "(I)V", mapId); }
void AdsManager::failLevel(int mapId) { callVoid("failLevel", "(I)V", mapId); }
void AdsManager::uploadAchieveLevel(int level) { callVoid("uploadAchieveLevel", "(I)V", level); }

void AdsManager::uploadPropUsed(int propId, int count, float price) {
    callVoid("uploadPropUsed", "(IIF)V", propId, count, price);
}

void AdsManager::uploadPropBought(int propId, int count, float price) {
    callVoid("uploadPropBought", "(IIF)V", propId, count, price);
}

void AdsManager::uploadCoinBought(float price, int count, float coins) {
    callVoid("uploadCoinBought", "(FIF)V", price, count, coins);
}

// The number of arguments selects the overload: two reach the Java method (FI)V, four the one with
// (IIFI)V.
void AdsManager::uploadRewardInfo(float amount, int source) { callVoid("uploadRewardInfo", "(FI)V", amount, source); }

void AdsManager::uploadRewardInfo(int itemId, int count, float value, int source) {
    callVoid("uploadRewardInfo", "(IIFI)V", itemId, count, value, source);
}

void AdsManager::uploadUMengEvent(const std::string& event) {
    callVoid("uploadUMengEvent", "(Ljava/lang/String;)V", event);
}

void AdsManager::uploadUMengEvent(const std::string& event, const std::string& value) {
    callVoid("uploadUMengEvent", "(Ljava/lang/String;Ljava/lang/String;)V", event, value);
}

void AdsManager::uploadAdjustEvent(const std::string& token) {
    callVoid("uploadAdjustEvent", "(Ljava/lang/String;)V", token);
}

int AdsManager::getCurrVersionCode() {
    getContext();
    // The default stands both when there is no context and when the call fails, so the caller
    // always gets a number.
    int code = kDefaultVersionCode;
    if (context) {
        code = JavaBridge::callStaticIntMethod(kUtilsClass, "getCurrVersionCode", "(Landroid/content/Context;)I",
                                               context.get())
                   .value_or(kDefaultVersionCode);
    }
    // Released after the call, which still needs the raw pointer from context.get().
    context.reset();
    return code;
}

// ---- operations nothing in the game calls ----

bool AdsManager::isExistInterstitial(int slot) { return callQuery("isExistInterstitial", "(I)Z", slot); }
// missingHostMethods does not look for the methods of this group, so add them to its table before
// the game starts to use one.
void AdsManager::showInterstitial(int slot) { callVoid("showInterstitial", "(I)V", slot); }
// A bool as second argument also ends here, converted to int, because the overloads with a bool
// take three or four arguments.
void AdsManager::showInterstitial(int slot, int b) { callVoid("showInterstitial", "(II)V", slot, b); }
void AdsManager::showInterstitial(int slot, bool b, int c) { callVoid("showInterstitial", "(IZI)V", slot, b, c); }

void AdsManager::showInterstitial(int slot, bool b, int c, int d) {
    callVoid("showInterstitial", "(IZII)V", slot, b, c, d);
}

void AdsManager::showBanner(int a, int b) { callVoid("showBanner", "(II)V", a, b); }
bool AdsManager::isExistNativeAd(int a, int b) { return callQuery("isExistNativeAd", "(II)Z", a, b); }

void AdsManager::showNativeAd(int slot, float a, float b, float c, float d) {
    // The slot comes first in C++ but last in Java: slot 3 with 0, 0, 100, 50 is passed as 0, 0,
    // 100, 50, 3. showIconAd reorders in the same way.
    callVoid("showNativeAd", "(FFFFI)V", a, b, c, d, slot);
}

bool AdsManager::isExistMoreGame(int slot) { return callQuery("isExistMoreGame", "(I)Z", slot); }
void AdsManager::showMoreGame(int slot) { callVoid("showMoreGame", "(I)V", slot); }
bool AdsManager::isExistIconAd() { return callQuery("isExistIconAd", "()Z"); }
void AdsManager::hideIconAd() { callVoid("hideIconAd", "()V"); }

void AdsManager::showIconAd(int slot, float a, float b, float c, float d) {
    callVoid("showIconAd", "(FFFFI)V", a, b, c, d, slot);
}

bool AdsManager::isExistGiftAd(int slot) { return callQuery("isExistGiftAd", "(I)Z", slot); }
void AdsManager::showGiftAd(int slot) { callVoid("showGiftAd", "(I)V", slot); }
void AdsManager::showLeaderboard() { callVoid("showLeaderboard", "()V"); }

void AdsManager::uploadCoinBought(float price, int a, int b, int c, float coins) {
    // Differs from the three-argument overload by three ints between the floats, which makes it a
    // separate Java method.
    callVoid("uploadCoinBought", "(FIIIF)V", price, a, b, c, coins);
}

void AdsManager::uploadUMengEvent(const std::string& a, const std::string& b, const std::string& c,
                                  const std::string& d, const std::string& e) {
    callVoid("uploadUMengEvent",
             "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", a, b, c,
             d, e);
}

void AdsManager::uploadAdjustEvent(const std::string& token, const std::string& b, float c) {
    callVoid("uploadAdjustEvent", "(Ljava/lang/String;Ljava/lang/String;F)V", token, b, c);
}

std::string AdsManager::getCurrVersionName() {
    getContext();
    // "0" is returned without a context as well as after a failed call, so the name is not empty
    // on those paths.
    std::string name = "0";
    if (context) {
        name = JavaBridge::callStaticStringMethod(kUtilsClass, "getCurrVersionName",
                                                  "(Landroid/content/Context;)Ljava/lang/String;", context.get())
                   .value_or("0");
    }
    context.reset();
    return name;
}
