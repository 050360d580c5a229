package org.vexmora.cpp;

// A utility class without the version query the game looks for: it has one of that name without the context.
public class AppActivityUtils {
    public static int getCurrVersionCode() {
        AppActivity.record("getCurrVersionCode()I");
        return 1;
    }
}
