/*
 * Calls the AdsManager operations through one shared table, so that a row is checked in the same
 * way against a full Java host, no VM, a VM without the activity class and a host whose methods do
 * not match. With the full host, the answer and the recorded JNI signature and arguments must both
 * match the row; in the other cases only the fallback answer counts. The recorded calls are state
 * shared with the host: takeHostCalls() empties them, so they are drained before a comparison
 * starts. Separate tests cover throwing methods, leaked references and the text formats of the
 * analytics values.
 */
#include "SDK/Bridge/AdsManager.h"
#include "Classes/SDK/Bridge/HostForTest.h"
#include "SDK/Bridge/AnalyticsEvents.h"
#include "support/GameTest.h"

#include <functional>
#include <gtest/gtest.h>

using engine::JavaBridge;
using testing_support::takeHostCalls;

namespace {

// Gives boolean answers the same text form as the other rows, so that one string comparison serves
// the whole table.
std::string said(bool answer) { return answer ? "true" : "false"; }

// One operation: how the game calls it, what the Java host must record, and what it answers with the test's host
// settings and without a host. Void operations answer "".
struct Operation {
    // Printed when a row fails. It tells apart rows that call the same operation, such as
    // isExistVideo with 7 and with 8.
    const char* label;
    // Gets the manager as a parameter and keeps no state, so the same row can be run again under
    // another host or with none.
    std::function<std::string(AdsManager&)> call;
    // Method name and JNI signature, then a space and the arguments joined by commas. Without
    // arguments the text ends at the signature, as in hideBanner()V. The signature is part of the
    // text, so calling the wrong overload fails the row even when the arguments agree.
    const char* record;
    // Depends on kHostSettings: isExistVideo(7) finds the key isExistVideo.7 and answers true,
    // while 8 has no key and answers false.
    const char* answer;
    // Not always false or empty: the version code falls back to 153051 and the version name to
    // "0".
    const char* answerWithoutHost;
};

// The settings the host answers the queries from in these tests.
const std::pair<const char*, const char*> kHostSettings[] = {
    {"isExistVideo.7", "true"}, {"isExistOffer.0", "true"}, {"isExistNativeAd", "true"},
    {"isExistIconAd", "true"},  {"versionCode", "163051"},  {"versionName", "1.6.3"},
};

// One row per line reads best as a table.
// clang-format off
const std::vector<Operation>& operations() {
    // Built at the first call and kept, so the returned reference stays valid. Argument order in
    // the records is the Java side's and can differ from the C++ call: isExistOffer(2, 0) must
    // arrive as 0,2, and the leading 5 of showNativeAd must arrive last. Keep such differences
    // when adding rows, since they are what the comparison pins down. The buyItem row carries
    // bytes outside ASCII, which must come through the string conversion unchanged.
    static const std::vector<Operation> table = {
        // the operations the game calls
        {"showExitAd", [](AdsManager& a) { return said(a.showExitAd()); }, "showExitAd()V", "true", "false"},
        {"hideBanner", [](AdsManager& a) { a.hideBanner(); return ""; }, "hideBanner()V", "", ""},
        {"hideNativeAd", [](AdsManager& a) { a.hideNativeAd(); return ""; }, "hideNativeAd()V", "", ""},
        {"isExistVideo ready", [](AdsManager& a) { return said(a.isExistVideo(7)); }, "isExistVideo(I)Z 7", "true",
         "false"},
        {"isExistVideo not ready", [](AdsManager& a) { return said(a.isExistVideo(8)); }, "isExistVideo(I)Z 8",
         "false", "false"},
        {"showVideo", [](AdsManager& a) { a.showVideo(2); return ""; }, "showVideo(I)V 2", "", ""},
        {"isExistOffer", [](AdsManager& a) { return said(a.isExistOffer(2, 0)); }, "isExistOffer(II)Z 0,2", "true",
         "false"},
        {"showOffer", [](AdsManager& a) { a.showOffer(2, 0); return ""; }, "showOffer(II)V 0,2", "", ""},
        {"buyItem", [](AdsManager& a) { a.buyItem("coins_\xE9\x87\x91\xE5\xB8\x81_3"); return ""; },
         "buyItem(Ljava/lang/String;)V coins_\xE9\x87\x91\xE5\xB8\x81_3", "", ""},
        {"showReview", [](AdsManager& a) { a.showReview(); return ""; }, "showReview()V", "", ""},
        {"submitScore", [](AdsManager& a) { a.submitScore(98765); return ""; }, "submitScore(I)V 98765", "", ""},
        {"setLevel", [](AdsManager& a) { a.setLevel(-1); return ""; }, "setLevel(I)V -1", "", ""},
        {"startLevel", [](AdsManager& a) { a.startLevel(12); return ""; }, "startLevel(I)V 12", "", ""},
        {"finishLevel", [](AdsManager& a) { a.finishLevel(12); return ""; }, "finishLevel(I)V 12", "", ""},
        {"failLevel", [](AdsManager& a) { a.failLevel(44); return ""; }, "failLevel(I)V 44", "", ""},
        {"uploadAchieveLevel", [](AdsManager& a) { a.uploadAchieveLevel(3); return ""; },
         "uploadAchieveLevel(I)V 3", "", ""},
        {"uploadPropUsed", [](AdsManager& a) { a.uploadPropUsed(2, 1, 120.5f); return ""; },
         "uploadPropUsed(IIF)V 2,1,120.5", "", ""},
        {"uploadPropBought", [](AdsManager& a) { a.uploadPropBought(3, 1, 99.25f); return ""; },
         "uploadPropBought(IIF)V 3,1,99.25", "", ""},
        {"uploadCoinBought", [](AdsManager& a) { a.uploadCoinBought(6.5f, 1, 1200.0f); return ""; },
         "uploadCoinBought(FIF)V 6.5,1,1200.0", "", ""},
        {"uploadRewardInfo coins", [](AdsManager& a) { a.uploadRewardInfo(5000.0f, 4); return ""; },
         "uploadRewardInfo(FI)V 5000.0,4", "", ""},
        {"uploadRewardInfo item", [](AdsManager& a) { a.uploadRewardInfo(3, 2, 80.5f, 7); return ""; },
         "uploadRewardInfo(IIFI)V 3,2,80.5,7", "", ""},
        {"uploadUMengEvent", [](AdsManager& a) { a.uploadUMengEvent("IntegralWallEvent"); return ""; },
         "uploadUMengEvent(Ljava/lang/String;)V IntegralWallEvent", "", ""},
        {"uploadUMengEvent with value",
         [](AdsManager& a) { a.uploadUMengEvent("ClickEvent", "ShopSceneButton"); return ""; },
         "uploadUMengEvent(Ljava/lang/String;Ljava/lang/String;)V ClickEvent,ShopSceneButton", "", ""},
        {"uploadAdjustEvent", [](AdsManager& a) { a.uploadAdjustEvent("ab12cd"); return ""; },
         "uploadAdjustEvent(Ljava/lang/String;)V ab12cd", "", ""},
        {"getCurrVersionCode", [](AdsManager& a) { return std::to_string(a.getCurrVersionCode()); },
         "getCurrVersionCode(Landroid/content/Context;)I context", "163051", "153051"},
        // the operations nothing in the game calls
        {"isExistInterstitial", [](AdsManager& a) { return said(a.isExistInterstitial(1)); },
         "isExistInterstitial(I)Z 1", "false", "false"},
        {"showInterstitial(I)", [](AdsManager& a) { a.showInterstitial(1); return ""; }, "showInterstitial(I)V 1",
         "", ""},
        {"showInterstitial(II)", [](AdsManager& a) { a.showInterstitial(1, 2); return ""; },
         "showInterstitial(II)V 1,2", "", ""},
        {"showInterstitial(IZI)", [](AdsManager& a) { a.showInterstitial(1, true, 3); return ""; },
         "showInterstitial(IZI)V 1,true,3", "", ""},
        {"showInterstitial(IZII)", [](AdsManager& a) { a.showInterstitial(1, false, 3, 4); return ""; },
         "showInterstitial(IZII)V 1,false,3,4", "", ""},
        {"showBanner", [](AdsManager& a) { a.showBanner(1, 2); return ""; }, "showBanner(II)V 1,2", "", ""},
        {"isExistNativeAd", [](AdsManager& a) { return said(a.isExistNativeAd(3, 4)); }, "isExistNativeAd(II)Z 3,4",
         "true", "false"},
        {"showNativeAd", [](AdsManager& a) { a.showNativeAd(5, 1.5f, 2.5f, 3.5f, 4.5f); return ""; },
         "showNativeAd(FFFFI)V 1.5,2.5,3.5,4.5,5", "", ""},
        {"isExistMoreGame", [](AdsManager& a) { return said(a.isExistMoreGame(1)); }, "isExistMoreGame(I)Z 1",
         "false", "false"},
        {"showMoreGame", [](AdsManager& a) { a.showMoreGame(1); return ""; }, "showMoreGame(I)V 1", "", ""},
        {"isExistIconAd", [](AdsManager& a) { return said(a.isExistIconAd()); }, "isExistIconAd()Z", "true",
         "false"},
        {"hideIconAd", [](AdsManager& a) { a.hideIconAd(); return ""; }, "hideIconAd()V", "", ""},
        {"showIconAd", [](AdsManager& a) { a.showIconAd(6, 0.25f, 0.5f, 0.75f, 1.0f); return ""; },
         "showIconAd(FFFFI)V 0.25,0.5,0.75,1.0,6", "", ""},
        {"isExistGiftAd", [](AdsManager& a) { return said(a.isExistGiftAd(2)); }, "isExistGiftAd(I)Z 2", "false",
         "false"},
        {"showGiftAd", [](AdsManager& a) { a.showGiftAd(2); return ""; }, "showGiftAd(I)V 2", "", ""},
        {"showLeaderboard", [](AdsManager& a) { a.showLeaderboard(); return ""; }, "showLeaderboard()V", "", ""},
        {"uploadCoinBought(FIIIF)", [](AdsManager& a) { a.uploadCoinBought(1.5f, 2, 3, 4, 5.5f); return ""; },
         "uploadCoinBought(FIIIF)V 1.5,2,3,4,5.5", "", ""},
        {"uploadUMengEvent five texts",
         [](AdsManager& a) { a.uploadUMengEvent("a", "b", "c", "d", "e"); return ""; },
         "uploadUMengEvent(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/"
         "String;)V a,b,c,d,e",
         "", ""},
        {"uploadAdjustEvent(SSF)", [](AdsManager& a) { a.uploadAdjustEvent("ab12cd", "x", 2.5f); return ""; },
         "uploadAdjustEvent(Ljava/lang/String;Ljava/lang/String;F)V ab12cd,x,2.5", "", ""},
        {"getCurrVersionName", [](AdsManager& a) { return a.getCurrVersionName(); },
         "getCurrVersionName(Landroid/content/Context;)Ljava/lang/String; context", "1.6.3", "0"},
    };
    return table;
}
// clang-format on

// Every operation answers as a host that lacks every method: skipped, false, 153051, "0".
void expectEverythingSkipped() {
    // Compares answers alone. What else must hold, such as no recorded call or no pending Java
    // exception, is checked by the calling test, because without a VM there is no environment to
    // ask.
    AdsManager& ads = *AdsManager::getInstance();
    for (const Operation& op : operations()) {
        EXPECT_EQ(op.call(ads), op.answerWithoutHost) << op.label;
    }
}

class AdsManagerTest : public testing_support::GameTest {};

} // namespace

TEST_F(AdsManagerTest, EveryOperationReachesTheHostWithItsSignatureAndArguments) {
    OSTROVEL_START_HOST();
    // Has to come before the loop, because the answers expected of the queries are read from these
    // settings.
    for (const auto& [key, value] : kHostSettings)
        testing_support::setHostSetting(key, value);
    // Drops what has been recorded so far; otherwise the first row would be compared with calls it
    // did not make.
    takeHostCalls();
    AdsManager& ads = *AdsManager::getInstance();
    for (const Operation& op : operations()) {
        EXPECT_EQ(op.call(ads), op.answer) << op.label;
        // Takes the record after a single operation and compares the whole list, so a missing
        // call, a second call or a call of another method fails the row that caused it.
        EXPECT_EQ(takeHostCalls(), std::vector<std::string>{op.record}) << op.label;
    }
}

TEST_F(AdsManagerTest, WithoutAJavaVmEveryOperationIsSkipped) {
    // Kept to be put back below. Clearing the bridge's pointer does not stop the VM, it only makes
    // the bridge act as if there were none.
    JavaVM* running = JavaBridge::getJavaVM();
    JavaBridge::setJavaVM(nullptr);
    expectEverythingSkipped();
    // The pointer is shared by the whole process, so later tests would find no VM without this.
    // The helper uses EXPECT, which does not return early, so a failing row still gets here.
    JavaBridge::setJavaVM(running);
}

TEST_F(AdsManagerTest, AHostWithoutTheActivityClassIsSkipped) {
    OSTROVEL_START_JVM(testing_support::javaJar("ostrovel-probe.jar"));
    expectEverythingSkipped();
    // A failed class lookup in JNI leaves a Java exception pending, and most JNI calls are not
    // allowed while one is. The bridge must therefore have cleared it, not just returned the
    // fallback.
    EXPECT_FALSE(JavaBridge::getEnv()->ExceptionCheck());
}

TEST_F(AdsManagerTest, AHostLackingEachMethodIsSkipped) {
    // The lacking host has an activity and a context but none of the methods with the game's signatures; a few
    // of its methods share the names with other signatures and would record a call if reached.
    OSTROVEL_START_JVM(testing_support::lackingHostJar());
    expectEverythingSkipped();
    // An empty list shows that methods were looked up by signature as well as by name; a match on
    // the name alone would have left a record.
    EXPECT_EQ(takeHostCalls(), std::vector<std::string>{});
    EXPECT_FALSE(JavaBridge::getEnv()->ExceptionCheck());
}

TEST_F(AdsManagerTest, AThrowingHostMethodIsClearedAndTheNextCallStillWorks) {
    OSTROVEL_START_HOST();
    // Makes the host's regular answer true, so that the false expected below can only come from
    // the exception.
    testing_support::setHostSetting("isExistVideo", "true");
    // The throw. prefix followed by a method name makes that method throw. A void method, a
    // boolean query and an int query are covered, as they differ in what they must return.
    testing_support::setHostSetting("throw.isExistVideo", "true");
    testing_support::setHostSetting("throw.showVideo", "true");
    testing_support::setHostSetting("throw.getCurrVersionCode", "true");
    takeHostCalls();
    AdsManager& ads = *AdsManager::getInstance();
    ads.showVideo(2);
    EXPECT_FALSE(ads.isExistVideo(2)) << "a query that threw answers false";
    EXPECT_EQ(ads.getCurrVersionCode(), AdsManager::kDefaultVersionCode);
    // Has no throw setting: it shows that a normal call still gets through after three that threw.
    ads.hideBanner();
    EXPECT_FALSE(JavaBridge::getEnv()->ExceptionCheck());
    // The throwing methods are in the list too, since they record the call before they throw. A
    // call skipped because of an earlier exception would be missing here.
    EXPECT_EQ(takeHostCalls(),
              (std::vector<std::string>{"showVideo(I)V 2", "isExistVideo(I)Z 2",
                                        "getCurrVersionCode(Landroid/content/Context;)I context", "hideBanner()V"}));
}

TEST_F(AdsManagerTest, CallsKeepNoJavaReferences) {
    OSTROVEL_START_HOST();
    // Local references made on a native thread that does not return to Java stay until they are
    // deleted, so one leaked per call would add up over five rounds of the table. The test sees
    // this only through a warning printed to standard output, which is why the output is captured.
    // Answers are ignored here.
    std::string warnings = testing_support::captureStdout([] {
        for (int round = 0; round < 5; ++round) {
            for (const Operation& op : operations())
                op.call(*AdsManager::getInstance());
        }
    });
    EXPECT_EQ(warnings.find("WARNING"), std::string::npos) << warnings;
}

// Uses no fixture and no host, because these functions only build strings.
TEST(AnalyticsEventsTest, ValuesFollowTheirFormatsWithoutLengthLimit) {
    using namespace AnalyticsEvents;
    // Numbers are padded with zeros to a least width, not cut: two digits in general, so 3 gives
    // 03 and 12 stays 12, but three for the map id, so 9 gives 009.
    EXPECT_EQ(goodsValue(3, kBuy), "GoodsId_03_Buy");
    EXPECT_EQ(heroValue(2, kUpgrade), "HeroId_02_Upgrade");
    EXPECT_EQ(loginGiftValue(7, kReceive), "LoginGiftId_07_Receive");
    EXPECT_EQ(mapStarValue(9, 3), "MapID_009_StarNum_03");
    EXPECT_EQ(propValue(12, kClick), "PropId_12_Click");
    EXPECT_EQ(talentValue(5, kUnlock), "TalentId_05_Unlock");
    EXPECT_EQ(taskValue(1, 4, kFinish), "Task_01_04_Finish");
    EXPECT_EQ(towerValue(30, kUpgrade), "TowerLevel_30_Upgrade");
    // With its prefix this is well over 300 characters, so a result cut at a fixed size would
    // differ from the expected text.
    std::string longWord(300, 'w');
    EXPECT_EQ(taskValue(1, 2, longWord), "Task_01_02_" + longWord) << "no fixed 100-byte buffer";
}
