#pragma once

#include <string>

// The Java host on a desktop. `ostrovel --host-classpath DIR|JAR` starts a Java VM on that class path (the Java
// host is built into build/java/ostrovel-host.jar), binds the game's entry points and launches the host; from then
// on the bridge's calls reach it and it calls the game back (purchases, offer-wall coins, sign-in). Without the
// flag no VM is started and libjvm is never opened.
class DesktopHost {
public:
    // False with a message naming the path when it does not exist or the VM does not start. A class path whose host
    // lacks some of the methods the game calls, or of the game's native entry points (or has no host at all), is a
    // warning naming what is missing, and the game runs on, skipping each missing method as with no host.
    static bool start(const std::string& classPath, std::string& error);
};
