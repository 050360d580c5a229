package org.vexmora.cpp;

import android.content.Context;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

// A desktop stand-in for the game's host activity. It offers every method the game may call, records each call as
// "name(signature) arg,arg,..." in arrival order, answers the queries from its settings, and calls the game's
// native entry points back: a purchase that completes, offer-wall coins, a sign-in.
//
// Settings: set with setSetting, or as system properties "ostrovel.host.<key>" (the property wins over nothing,
// setSetting over both). Keys:
//   <query> and <query>.<first int>   "true"/"false" answer of isExistVideo, isExistOffer, ... (default false)
//   versionCode, versionName          what AppActivityUtils answers (153051, "1.0")
//   purchase.complete                 "true": buyItem completes the purchase after purchase.delayMs
//   product.<name>                    the goods id of a product name (launch() knows the game's five coin packs)
//   offer.coins                       coins that showOffer grants after purchase.delayMs (none when unset)
//   signIn                            "true"/"false": the sign-in result launch() reports
//   throw.<method>                    "true": that method throws an IllegalStateException
//   echo                              "true": every call is also printed on standard output
public class AppActivity {
    private static final AppActivity ACTIVITY = new AppActivity();
    private static final Context CONTEXT = new Context();
    private static final List<String> CALLS = new ArrayList<>();
    private static final Map<String, String> SETTINGS = new HashMap<>();
    private static final Map<String, String> DEFAULTS = new HashMap<>();
    private static final List<Thread> DELIVERIES = new ArrayList<>();

    // ---- what the game looks up ----

    public static Object getActivity() { return ACTIVITY; }
    public static Context getContext() { return CONTEXT; }

    // ---- the game's native entry points (bound by the game) ----

    public native void onGameBuySuccessed(int goodsId);
    public native void onGameTaskFinishReward(int coins);
    public native void onGameSignInSuccessed(boolean signedIn);
    public native void onGameIconClicked();
    public native void onGameVideoWatched();

    // ---- control of the stand-in (tests and the desktop game) ----

    // The desktop game's start: purchases complete, the offer wall pays, videos are ready, calls are echoed, and
    // the sign-in result is reported.
    public static void launch() {
        synchronized (SETTINGS) {
            DEFAULTS.put("purchase.complete", "true");
            DEFAULTS.put("purchase.delayMs", "600");
            DEFAULTS.put("offer.coins", "500");
            DEFAULTS.put("isExistVideo", "true");
            DEFAULTS.put("isExistOffer", "true");
            DEFAULTS.put("signIn", "true");
            DEFAULTS.put("echo", "true");
            String[] products = {"ostrovel_coins_1000", "ostrovel_coins_3000", "ostrovel_coins_6500",
                                 "ostrovel_coins_14000", "ostrovel_coins_30000"};
            for (int id = 0; id < products.length; ++id) DEFAULTS.put("product." + products[id], Integer.toString(id));
        }
        deliverSignIn(boolSetting("signIn"), false);
    }

    // Back to the state the stand-in starts in (before launch): no settings, no defaults, no recorded calls. Tests
    // that share one VM call it first.
    public static void reset() {
        synchronized (SETTINGS) {
            SETTINGS.clear();
            DEFAULTS.clear();
        }
        synchronized (CALLS) { CALLS.clear(); }
    }

    public static void setSetting(String key, String value) {
        synchronized (SETTINGS) {
            if (value == null) SETTINGS.remove(key); else SETTINGS.put(key, value);
        }
    }

    // The calls recorded so far, oldest first; takeCalls also forgets them.
    public static String[] calls() {
        synchronized (CALLS) { return CALLS.toArray(new String[0]); }
    }
    public static String[] takeCalls() {
        synchronized (CALLS) {
            String[] all = CALLS.toArray(new String[0]);
            CALLS.clear();
            return all;
        }
    }

    public static void deliverPurchase(int goodsId, boolean onOwnThread) {
        deliver("onGameBuySuccessed(" + goodsId + ")", () -> ACTIVITY.onGameBuySuccessed(goodsId), onOwnThread, 0);
    }
    public static void deliverOfferCoins(int coins, boolean onOwnThread) {
        deliver("onGameTaskFinishReward(" + coins + ")", () -> ACTIVITY.onGameTaskFinishReward(coins), onOwnThread, 0);
    }
    public static void deliverSignIn(boolean signedIn, boolean onOwnThread) {
        deliver("onGameSignInSuccessed(" + signedIn + ")", () -> ACTIVITY.onGameSignInSuccessed(signedIn),
                onOwnThread, 0);
    }
    public static void deliverIconClicked() { deliver("onGameIconClicked()", ACTIVITY::onGameIconClicked, false, 0); }
    public static void deliverVideoWatched() {
        deliver("onGameVideoWatched()", ACTIVITY::onGameVideoWatched, false, 0);
    }

    // Waits until every delivery started on its own thread has returned; false when one is still running.
    public static boolean awaitDeliveries(long timeoutMs) throws InterruptedException {
        long end = System.currentTimeMillis() + timeoutMs;
        while (true) {
            Thread next;
            synchronized (DELIVERIES) {
                if (DELIVERIES.isEmpty()) return true;
                next = DELIVERIES.get(0);
            }
            long left = end - System.currentTimeMillis();
            if (left <= 0) return false;
            next.join(left);
            if (next.isAlive()) return false;
            synchronized (DELIVERIES) { DELIVERIES.remove(next); }
        }
    }

    // ---- the host methods the game calls ----

    public void showExitAd() { record("showExitAd", "()V"); }
    public void hideBanner() { record("hideBanner", "()V"); }
    public void hideNativeAd() { record("hideNativeAd", "()V"); }
    public boolean isExistVideo(int slot) { record("isExistVideo", "(I)Z", slot); return answer("isExistVideo", slot); }
    public void showVideo(int slot) { record("showVideo", "(I)V", slot); }
    public boolean isExistOffer(int a, int b) {
        record("isExistOffer", "(II)Z", a, b);
        return answer("isExistOffer", a);
    }
    public void showOffer(int a, int b) {
        record("showOffer", "(II)V", a, b);
        String coins = setting("offer.coins", null);
        if (coins != null) {
            int amount = Integer.parseInt(coins.trim());
            deliver("onGameTaskFinishReward(" + amount + ")", () -> ACTIVITY.onGameTaskFinishReward(amount), true,
                    intSetting("purchase.delayMs", 0));
        }
    }
    public void buyItem(String product) {
        record("buyItem", "(Ljava/lang/String;)V", product);
        if (!boolSetting("purchase.complete")) return;
        int goodsId = productGoodsId(product);
        deliver("onGameBuySuccessed(" + goodsId + ")", () -> ACTIVITY.onGameBuySuccessed(goodsId), true,
                intSetting("purchase.delayMs", 0));
    }
    public void showReview() { record("showReview", "()V"); }
    public void submitScore(int score) { record("submitScore", "(I)V", score); }
    public void setLevel(int level) { record("setLevel", "(I)V", level); }
    public void startLevel(int mapId) { record("startLevel", "(I)V", mapId); }
    public void finishLevel(int mapId) { record("finishLevel", "(I)V", mapId); }
    public void failLevel(int mapId) { record("failLevel", "(I)V", mapId); }
    public void uploadAchieveLevel(int level) { record("uploadAchieveLevel", "(I)V", level); }
    public void uploadPropUsed(int propId, int count, float price) {
        record("uploadPropUsed", "(IIF)V", propId, count, price);
    }
    public void uploadPropBought(int propId, int count, float price) {
        record("uploadPropBought", "(IIF)V", propId, count, price);
    }
    public void uploadCoinBought(float price, int count, float coins) {
        record("uploadCoinBought", "(FIF)V", price, count, coins);
    }
    public void uploadRewardInfo(float amount, int source) { record("uploadRewardInfo", "(FI)V", amount, source); }
    public void uploadRewardInfo(int itemId, int count, float value, int source) {
        record("uploadRewardInfo", "(IIFI)V", itemId, count, value, source);
    }
    public void uploadUMengEvent(String event) { record("uploadUMengEvent", "(Ljava/lang/String;)V", event); }
    public void uploadUMengEvent(String event, String value) {
        record("uploadUMengEvent", "(Ljava/lang/String;Ljava/lang/String;)V", event, value);
    }
    public void uploadAdjustEvent(String token) { record("uploadAdjustEvent", "(Ljava/lang/String;)V", token); }

    // ---- host methods the game offers but does not call ----

    public boolean isExistInterstitial(int slot) {
        record("isExistInterstitial", "(I)Z", slot);
        return answer("isExistInterstitial", slot);
    }
    public void showInterstitial(int slot) { record("showInterstitial", "(I)V", slot); }
    public void showInterstitial(int slot, int b) { record("showInterstitial", "(II)V", slot, b); }
    public void showInterstitial(int slot, boolean b, int c) { record("showInterstitial", "(IZI)V", slot, b, c); }
    public void showInterstitial(int slot, boolean b, int c, int d) {
        record("showInterstitial", "(IZII)V", slot, b, c, d);
    }
    public void showBanner(int a, int b) { record("showBanner", "(II)V", a, b); }
    public boolean isExistNativeAd(int a, int b) {
        record("isExistNativeAd", "(II)Z", a, b);
        return answer("isExistNativeAd", a);
    }
    public void showNativeAd(float a, float b, float c, float d, int slot) {
        record("showNativeAd", "(FFFFI)V", a, b, c, d, slot);
    }
    public boolean isExistMoreGame(int slot) {
        record("isExistMoreGame", "(I)Z", slot);
        return answer("isExistMoreGame", slot);
    }
    public void showMoreGame(int slot) { record("showMoreGame", "(I)V", slot); }
    public boolean isExistIconAd() { record("isExistIconAd", "()Z"); return answer("isExistIconAd", null); }
    public void hideIconAd() { record("hideIconAd", "()V"); }
    public void showIconAd(float a, float b, float c, float d, int slot) {
        record("showIconAd", "(FFFFI)V", a, b, c, d, slot);
    }
    public boolean isExistGiftAd(int slot) {
        record("isExistGiftAd", "(I)Z", slot);
        return answer("isExistGiftAd", slot);
    }
    public void showGiftAd(int slot) { record("showGiftAd", "(I)V", slot); }
    public void showLeaderboard() { record("showLeaderboard", "()V"); }
    public void uploadCoinBought(float price, int a, int b, int c, float coins) {
        record("uploadCoinBought", "(FIIIF)V", price, a, b, c, coins);
    }
    public void uploadUMengEvent(String a, String b, String c, String d, String e) {
        record("uploadUMengEvent",
               "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
               a, b, c, d, e);
    }
    public void uploadAdjustEvent(String token, String b, float c) {
        record("uploadAdjustEvent", "(Ljava/lang/String;Ljava/lang/String;F)V", token, b, c);
    }

    // ---- helpers ----

    static void record(String name, String signature, Object... args) {
        StringBuilder entry = new StringBuilder(name).append(signature);
        for (int i = 0; i < args.length; ++i) entry.append(i == 0 ? " " : ",").append(args[i]);
        String text = entry.toString();
        synchronized (CALLS) { CALLS.add(text); }
        if (boolSetting("echo")) System.out.println("host: " + text);
        if (boolSetting("throw." + name)) throw new IllegalStateException(name + " refused by the host settings");
    }

    static String describeContext(Context context) {
        return context == null ? "null" : context == CONTEXT ? "context" : "another context";
    }

    static String setting(String key, String fallback) {
        synchronized (SETTINGS) {
            if (SETTINGS.containsKey(key)) return SETTINGS.get(key);
            String property = System.getProperty("ostrovel.host." + key);
            if (property != null) return property;
            return DEFAULTS.getOrDefault(key, fallback);
        }
    }
    static boolean boolSetting(String key) { return Boolean.parseBoolean(setting(key, "false").trim()); }
    static int intSetting(String key, int fallback) {
        try {
            return Integer.parseInt(setting(key, Integer.toString(fallback)).trim());
        } catch (NumberFormatException e) {
            return fallback;
        }
    }

    private static boolean answer(String query, Integer first) {
        if (first != null && setting(query + "." + first, null) != null) return boolSetting(query + "." + first);
        return boolSetting(query);
    }

    private static int productGoodsId(String product) {
        return intSetting("product." + product, -1);
    }

    private static void deliver(String what, Runnable callback, boolean onOwnThread, int delayMs) {
        Runnable run = () -> {
            try {
                if (delayMs > 0) Thread.sleep(delayMs);
                record("deliver", " " + what + " on " + Thread.currentThread().getName());
                callback.run();
            } catch (UnsatisfiedLinkError e) {
                record("undelivered", " " + what + ": the game's entry point is not bound");
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
        };
        if (!onOwnThread) {
            run.run();
            return;
        }
        Thread thread = new Thread(run, "host-callback");
        thread.setDaemon(true);
        synchronized (DELIVERIES) { DELIVERIES.add(thread); }
        thread.start();
    }
}
