package android.content;

// Stand-in for the platform's context type, which the host's method signatures name. Carries nothing here.
public class Context {
}
