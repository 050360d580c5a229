package org.vexmora.probe;

// A small Java class that the engine's JNI helper is tested against: static and instance methods of every kind
// of result, texts both ways, a method that throws, and natives bound from C++.
public class JniProbe {
    private final String name;
    private int value;

    public JniProbe(String name) { this.name = name; }

    public static Object create(String name) { return new JniProbe(name); }
    public static int add(int a, int b) { return a + b; }
    public static boolean isPositive(float value) { return value > 0; }
    public static String echo(String text) { return text; }
    public static String nullText() { return null; }
    public static String fixedText() { return "Gr\u00fc\u00dfe \u4f60\u597d \ud83d\ude00"; }
    // UTF-16 units and code points, joined as "units/codePoints/firstCodePointAboveBmp".
    public static String measure(String text) {
        int above = 0;
        for (int i = 0; i < text.length(); i = text.offsetByCodePoints(i, 1)) {
            int code = text.codePointAt(i);
            if (code > 0xFFFF) { above = code; break; }
        }
        return text.length() + "/" + text.codePointCount(0, text.length()) + "/" + Integer.toHexString(above);
    }
    public static void fail() { throw new IllegalStateException("probe failure"); }
    public static int failInt() { throw new IllegalArgumentException("no number"); }

    public void setValue(int value) { this.value = value; }
    public int getValue() { return value; }
    public boolean isNamed(String candidate) { return name.equals(candidate); }
    public String describe(int times, boolean loud, float scale, double exact) {
        return name + ":" + times + ":" + loud + ":" + scale + ":" + exact;
    }

    public static native int nativeTwice(int value);
    public static int callNativeTwice(int value) { return nativeTwice(value); }
}
