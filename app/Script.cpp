/*
 * Turns script text into a list of commands and plays them against the director. Script::parse
 * splits each line into words and parseWords checks them, so a malformed line is reported before
 * the runner has done anything. ScriptRunner::run then passes the commands in order to execute,
 * stopping at the first failure or at quit. Each frame a command needs goes through
 * ScriptRunner::frame, where the frame limit and the beforeFrame hook apply; input is queued first
 * and the frame follows. Problems travel back as message strings, to which parse and run add the
 * file name and line.
 */
#include "Script.h"

#include "SceneDump.h"

#include "engine/app/Backend.h"
#include "engine/app/Director.h"
#include "engine/base/Number.h"
#include "engine/files/FileSystem.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/time/ActionManager.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string_view>

namespace app {

using namespace engine;

namespace {

constexpr unsigned long kMaxCount = 100000000;
constexpr unsigned long kDefaultDragMoves = 10;

// The whole word is the number (a design coordinate, a count, a tag); the value is left alone otherwise.
template <class T> bool parseWord(const std::string& text, T& out, const engine::NumberRules<T>& rules = {}) {
    std::optional<T> value = engine::parseNumber<T>(text, rules);
    if (value) out = *value;
    return value.has_value();
}

bool parseNumber(const std::string& text, float& out) { return parseWord(text, out); }
// Only the upper bound is set; the other rules keep their defaults.
bool parseCount(const std::string& text, unsigned long& out) { return parseWord(text, out, {.max = kMaxCount}); }
bool parseTag(const std::string& text, int& out) { return parseWord(text, out); }

// A file name without any path: letters, digits, '_', '-', '.', not starting with '.'.
bool isPlainName(const std::string& name) {
    // With '/' refused below and a leading '.' refused here, a name can't be "..", nor lead out of
    // the directory it is joined to.
    if (name.empty() || name[0] == '.' || name.size() > 100) return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                  c == '.';
        if (!ok) return false;
    }
    return true;
}

// Parses one line's words into `command`; answers an empty string or what is wrong.
std::string parseWords(const std::vector<std::string>& w, ScriptCommand& command) {
    using Kind = ScriptCommand::Kind;
    // Needs at least one word; Script::parse skips lines that have none.
    const std::string& verb = w[0];
    // Reads w[at] and w[at + 1] without a check, so each caller tests the number of words first.
    auto point = [&](size_t at, Vec2& out) { return parseNumber(w[at], out.x) && parseNumber(w[at + 1], out.y); };
    if (verb == "frames") {
        command.kind = Kind::FRAMES;
        if (w.size() != 2 || !parseCount(w[1], command.count))
            return "usage: frames N (a whole number from 0 to " + std::to_string(kMaxCount) + ")";
        return "";
    }
    if (verb == "touch") {
        static const std::pair<const char*, Kind> phases[] = {
            {"down", Kind::TOUCH_DOWN}, {"move", Kind::TOUCH_MOVE}, {"up", Kind::TOUCH_UP}};
        if (w.size() != 4) return "usage: touch down|move|up X Y";
        for (const auto& [name, kind] : phases) {
            if (w[1] == name) command.kind = kind;
        }
        // QUIT is the kind a fresh command starts with, so finding it here means that no phase
        // name matched. This relies on the caller passing a new ScriptCommand for every line.
        if (command.kind == Kind::QUIT) return "touch needs down, move or up, not '" + w[1] + "'";
        if (!point(2, command.from)) return "touch needs two numbers X Y";
        return "";
    }
    if (verb == "drag") {
        command.kind = Kind::DRAG;
        if (w.size() != 5 && w.size() != 6) return "usage: drag X1 Y1 X2 Y2 [FRAMES]";
        if (!point(1, command.from) || !point(3, command.to)) return "drag needs four numbers X1 Y1 X2 Y2";
        command.count = kDefaultDragMoves;
        // Zero is refused because execute divides by the count to place the moves.
        if (w.size() == 6 && (!parseCount(w[5], command.count) || command.count == 0)) {
            return "drag FRAMES must be a whole number from 1 to " + std::to_string(kMaxCount);
        }
        return "";
    }
    if (verb == "back" || verb == "quit") {
        command.kind = verb == "back" ? Kind::BACK : Kind::QUIT;
        if (w.size() != 1) return verb + " takes no arguments";
        return "";
    }
    if (verb == "screenshot") {
        command.kind = Kind::SCREENSHOT;
        if (w.size() != 2 || !isPlainName(w[1])) {
            return "usage: screenshot NAME (letters, digits, '_', '-', '.'; no path)";
        }
        command.text = w[1];
        return "";
    }
    if (verb == "expect") {
        if (w.size() == 3 && w[1] == "scene") {
            command.kind = Kind::EXPECT_SCENE;
            if (!parseTag(w[2], command.tag)) return "expect scene needs a whole-number tag";
            return "";
        }
        if (w.size() == 3 && w[1] == "visible") {
            command.kind = Kind::EXPECT_VISIBLE;
            command.text = w[2];
            return "";
        }
        return "usage: expect scene TAG | expect visible NODENAME";
    }
    if (verb == "battle") {
        command.kind = Kind::BATTLE;
        unsigned long map = 0;
        // The word is parsed as an unsigned count first, and the bound of 999 makes the later cast
        // to int lossless.
        if (w.size() != 2 || !parseCount(w[1], map) || map > 999) return "usage: battle MAP (a map id, 0 to 999)";
        command.tag = static_cast<int>(map);
        return "";
    }
    if (verb == "tap") {
        command.kind = Kind::TAP;
        // For tap the count is a position among the matching nodes, starting at 1, so zero is
        // refused below.
        command.count = 1;
        if (w.size() != 2 && w.size() != 3) return "usage: tap NODENAME [N]";
        command.text = w[1];
        if (w.size() == 3 && (!parseCount(w[2], command.count) || command.count == 0)) {
            return "tap N must be a whole number from 1 to " + std::to_string(kMaxCount);
        }
        return "";
    }
    if (verb == "autoplay") {
        command.kind = Kind::AUTOPLAY;
        if (w.size() != 2 || (w[1] != "on" && w[1] != "off")) return "usage: autoplay on|off";
        command.tag = w[1] == "on" ? 1 : 0;
        return "";
    }
    if (verb == "dump") {
        command.kind = Kind::DUMP;
        if (w.size() != 2 || !isPlainName(w[1])) return "usage: dump NAME (letters, digits, '_', '-', '.'; no path)";
        command.text = w[1];
        return "";
    }
    return "unknown command '" + verb + "'";
}

// The shown nodes named `name` under `node` (itself included), in drawing order: the children of negative z,
// the node, then the other children.
void shownNamed(Node* node, const std::string& name, std::vector<Node*>& out) {
    // A hidden node ends the walk for its whole subtree. The nodes collected from the root
    // therefore have only visible ancestors, with no separate check for them.
    if (!node->isVisible()) return;
    const auto& children = node->getChildren();
    // Both loops share the index: the first stops at the first child whose z is not negative, and
    // the second goes on from there. With children of z -2, 0 and 3, the order is the first child,
    // the node, then the other two. This needs the child list to be sorted by z.
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        shownNamed(children[i], name, out);
    if (node->getName() == name) out.push_back(node);
    for (; i < children.size(); ++i)
        shownNamed(children[i], name, out);
}

// Counts the nodes named `name` in the tree under `node` (itself included) and those of them shown.
void countNamed(const Node* node, const std::string& name, int& found, int& shown) {
    // Unlike shownNamed, this walks into hidden subtrees too, so that "expect visible" can tell a
    // hidden node from one that does not exist.
    if (node->getName() == name) {
        ++found;
        if (node->isVisibleInTree()) ++shown;
    }
    for (const Node* child : node->getChildren())
        countNamed(child, name, found, shown);
}

} // namespace

bool Script::read(const std::string& path, std::string& text, std::string& error) {
    if (FileSystem::readStream(path, kMaxBytes, text, error)) return true;
    error = "--script: " + error + "; a script is a text of commands, one a line";
    return false;
}

bool Script::parse(const std::string& text, const std::string& fileName, Script& out, std::string& error) {
    out.fileName = fileName;
    // Commands of an earlier parse are dropped. On a bad line the commands parsed before it stay
    // in out, so use the list only when the answer is true.
    out.commands.clear();
    // Editors on some systems start a UTF-8 file with a byte-order mark; it is not part of the first line.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // rfind with position 0 can match only at the very start, so it serves as a prefix test
    // without searching the whole text.
    std::istringstream lines(text.rfind(kByteOrderMark, 0) == 0 ? text.substr(kByteOrderMark.size()) : text);
    std::string line;
    // The number grows for blank and comment lines too, so it matches the line an editor shows.
    for (int number = 1; std::getline(lines, line); ++number) {
        // A '#' cuts the line wherever it stands, even inside a word, so a node name holding one
        // can't be written in a script.
        if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream in(line);
        std::vector<std::string> words;
        // Extraction splits at any white space, which includes the '\r' left at the end of a line
        // with Windows line endings.
        for (std::string word; in >> word;)
            words.push_back(word);
        if (words.empty()) continue;
        ScriptCommand command;
        command.line = number;
        std::string problem = parseWords(words, command);
        if (!problem.empty()) {
            error = fileName + ":" + std::to_string(number) + ": " + problem;
            return false;
        }
        out.commands.push_back(command);
    }
    return true;
}

ScriptRunner::ScriptRunner(Director& director, Options options, std::function<bool()> stepFrame)
    : m_director(director), m_options(std::move(options)), m_stepFrame(std::move(stepFrame)) {}

bool ScriptRunner::run(const Script& script, std::string& error) {
    for (const ScriptCommand& command : script.commands) {
        std::string message;
        if (!execute(command, message)) {
            error = script.fileName + ":" + std::to_string(command.line) + ": " + message;
            return false;
        }
        // quit is an ordinary command that succeeds and sets the flag; the check comes after
        // execute, so the commands behind it are not run and the answer is still true.
        if (m_quit) break;
    }
    return true;
}

// The limit is tested before the frame is counted: with a limit of 5, five frames run and the
// sixth call fails. The count covers the whole run, including frames that touches, taps and battle
// starts use. A frame in which stepFrame answers false has already been counted.
bool ScriptRunner::frame(std::string& message) {
    if (m_options.frameLimit && m_frames >= m_options.frameLimit) {
        message = "the frame limit of " + std::to_string(m_options.frameLimit) + " frames (--frames) is reached";
        return false;
    }
    ++m_frames;
    if (m_options.beforeFrame) m_options.beforeFrame();
    if (!m_stepFrame()) {
        message = "the game stopped";
        return false;
    }
    return true;
}

bool ScriptRunner::touch(int phase, const Vec2& at, std::string& message) {
    // The event must be in the queue before the frame runs, or that frame would pass without it.
    // One frame for each event keeps the phases of a touch in separate frames.
    m_director.getEventDispatcher().queueTouch(static_cast<TouchPhase>(phase), at, 0);
    return frame(message);
}

// On failure message holds the reason alone, without file and line, and run adds those. A command
// that runs several frames gives up at the first one that fails.
bool ScriptRunner::execute(const ScriptCommand& c, std::string& message) {
    using Kind = ScriptCommand::Kind;
    switch (c.kind) {
    case Kind::FRAMES:
        // "frames 0" runs nothing and succeeds.
        for (unsigned long i = 0; i < c.count; ++i) {
            if (!frame(message)) return false;
        }
        return true;
    case Kind::TOUCH_DOWN:
        return touch(static_cast<int>(TouchPhase::BEGAN), c.from, message);
    case Kind::TOUCH_MOVE:
        return touch(static_cast<int>(TouchPhase::MOVED), c.from, message);
    case Kind::TOUCH_UP:
        return touch(static_cast<int>(TouchPhase::ENDED), c.from, message);
    case Kind::DRAG: {
        if (!touch(static_cast<int>(TouchPhase::BEGAN), c.from, message)) return false;
        // Counting from 1 to count makes the last t exactly 1, so the final move reaches the end
        // point before the touch is lifted there. From (100, 100) to (200, 100) in 4 moves, x is
        // 125, 150, 175 and 200. Down and up take a frame each, so the default of 10 moves uses 12
        // frames.
        for (unsigned long i = 1; i <= c.count; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(c.count);
            if (!touch(static_cast<int>(TouchPhase::MOVED), c.from + (c.to - c.from) * t, message)) return false;
        }
        return touch(static_cast<int>(TouchPhase::ENDED), c.to, message);
    }
    case Kind::BACK:
        // Press and release are both queued before the one frame runs.
        m_director.getEventDispatcher().queueKey(KeyCode::BACK, true);
        m_director.getEventDispatcher().queueKey(KeyCode::BACK, false);
        return frame(message);
    case Kind::SCREENSHOT: {
        Backend* backend = m_director.getBackend();
        if (!backend) {
            message = "screenshot: no backend to take it";
            return false;
        }
        std::string dir = m_options.screenshotDir.empty() ? "." : m_options.screenshotDir;
        std::string name = c.text;
        // "shot" becomes "shot.png" and "shot.png" stays as it is. The length test must come
        // first: for a shorter name size() - 4 would wrap around and compare would throw.
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".png") != 0) name += ".png";
        std::string why;
        // A backend that draws nothing says so itself; no directory is made for it.
        if (backend->renderer() && !FileSystem::getInstance().createDirectories(dir, &why)) {
            message = "screenshot: " + why;
            return false;
        }
        if (!backend->saveScreenshot(dir + "/" + name, why)) {
            message = "screenshot: " + why;
            return false;
        }
        return true;
    }
    case Kind::EXPECT_SCENE: {
        Scene* scene = m_director.getRunningScene();
        // Tested before the tag is read, since there may be no running scene to ask.
        if (!scene) {
            message = "expected scene tag " + std::to_string(c.tag) + ", but no scene is running";
            return false;
        }
        if (scene->getTag() != c.tag) {
            message = "expected scene tag " + std::to_string(c.tag) + ", the running scene has tag " +
                      std::to_string(scene->getTag());
            return false;
        }
        return true;
    }
    case Kind::EXPECT_VISIBLE: {
        int found = 0, shown = 0;
        // Without a running scene both counts stay 0, so the failure is reported as a missing
        // node.
        if (Scene* scene = m_director.getRunningScene()) countNamed(scene, c.text, found, shown);
        if (found == 0) {
            message = "expected a visible node '" + c.text + "', but the running scene has no node of that name";
            return false;
        }
        if (shown == 0) {
            message = "node '" + c.text + "' is hidden (it or an ancestor is not visible)";
            return false;
        }
        return true;
    }
    case Kind::BATTLE: {
        // An empty std::function throws when called, so a run that supplies none is turned away
        // here with a message.
        if (!m_options.startBattle) {
            message = "battle: this run has no game to start a battle in";
            return false;
        }
        // One scene change per frame: a change still pending (the first scene of the run) goes first.
        for (int waited = 0; m_director.hasPendingSceneChange() && waited < 10; ++waited) {
            // These frames count towards the frame limit like others. The wait ends after ten of
            // them even if a change is still pending, and the battle is then requested anyway.
            if (!frame(message)) return false;
        }
        std::string why;
        if (!m_options.startBattle(c.tag, why)) {
            message = "battle " + std::to_string(c.tag) + ": " + why;
            return false;
        }
        // startBattle comes first and one frame follows, so the next command already finds that
        // frame done.
        return frame(message);
    }
    case Kind::TAP: {
        std::vector<Node*> shown;
        if (Scene* scene = m_director.getRunningScene()) shownNamed(scene, c.text, shown);
        if (shown.size() < c.count) {
            message = "tap: the running scene has " + std::to_string(shown.size()) + " shown node(s) named '" + c.text +
                      "'" + (c.count > 1 ? ", not " + std::to_string(c.count) : "");
            return false;
        }
        // Parsing made sure that count is at least 1, and the size check above that it is not past
        // the end: "tap Button 2" takes shown[1].
        const Node* node = shown[c.count - 1];
        const Size& size = node->getContentSize();
        // The centre is taken in the node's own space and then converted, so it stays the centre
        // when the node or an ancestor is moved, scaled or rotated. It is worked out before the
        // frame, which may change the tree.
        const Vec2 at = node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
        m_director.getEventDispatcher().queueTouch(TouchPhase::BEGAN, at, 0);
        m_director.getEventDispatcher().queueTouch(TouchPhase::ENDED, at, 0);
        return frame(message);
    }
    case Kind::DUMP: {
        const std::string dir = m_options.screenshotDir.empty() ? "." : m_options.screenshotDir;
        std::string why;
        FileSystem& files = FileSystem::getInstance();
        if (!files.createDirectories(dir, &why)) {
            message = "dump: " + why;
            return false;
        }
        // A hook that is not set counts as an empty state, and dumpScene leaves the key out for an
        // empty string.
        const std::string battle = m_options.battleState ? m_options.battleState() : std::string();
        const std::string guide = m_options.guideState ? m_options.guideState() : std::string();
        const std::string text = dumpScene(m_director.getRunningScene(), m_director.getActionManager(), battle, guide);
        // ".json" is added whatever the name ends in, unlike the ".png" of a screenshot: "dump
        // a.json" writes a.json.json. No frame runs here, so the dump shows the tree as the
        // previous command left it.
        if (!files.writeStringAtomic(dir + "/" + c.text + ".json", text, &why)) {
            message = "dump: " + why;
            return false;
        }
        return true;
    }
    case Kind::AUTOPLAY: {
        if (!m_options.setAutoplay) {
            message = "autoplay: this run has no game to play";
            return false;
        }
        std::string why;
        // The parser stored "on" as 1 and "off" as 0 in tag.
        if (!m_options.setAutoplay(c.tag == 1, why)) {
            message = "autoplay: " + why;
            return false;
        }
        return true;
    }
    case Kind::QUIT:
        m_quit = true;
        return true;
    }
    // Each case above returns, so this is reached only by a kind outside the enumeration.
    return true;
}

} // namespace app
