package org.vexmora.cpp;

import android.content.Context;

// The host's utility class: the application's version, answered from the host's settings.
public class AppActivityUtils {
    public static int getCurrVersionCode(Context context) {
        AppActivity.record("getCurrVersionCode", "(Landroid/content/Context;)I", AppActivity.describeContext(context));
        return AppActivity.intSetting("versionCode", 153051);
    }

    public static String getCurrVersionName(Context context) {
        AppActivity.record("getCurrVersionName", "(Landroid/content/Context;)Ljava/lang/String;",
                           AppActivity.describeContext(context));
        return AppActivity.setting("versionName", "1.0");
    }
}
