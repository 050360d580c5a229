package org.vexmora.cpp;

import android.content.Context;

import java.util.ArrayList;
import java.util.List;

// A host activity that lacks every method the game calls. The few methods it has carry the game's names with
// other signatures, so a lookup that ignored the signature would reach them (and be recorded).
public class AppActivity {
    private static final AppActivity ACTIVITY = new AppActivity();
    private static final List<String> CALLS = new ArrayList<>();

    public static Object getActivity() { return ACTIVITY; }
    public static Context getContext() { return new Context(); }

    public static String[] takeCalls() {
        synchronized (CALLS) {
            String[] all = CALLS.toArray(new String[0]);
            CALLS.clear();
            return all;
        }
    }

    static void record(String entry) {
        synchronized (CALLS) { CALLS.add(entry); }
    }

    public void showVideo(long slot) { record("showVideo(J)V"); }
    public boolean isExistVideo(String slot) { record("isExistVideo(Ljava/lang/String;)Z"); return true; }
    public void uploadRewardInfo(double amount, int source) { record("uploadRewardInfo(DI)V"); }
    public static void hideBanner() { record("static hideBanner()V"); }
}
