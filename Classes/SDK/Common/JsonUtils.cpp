/*
 * Holds named JSON documents in memory, reads and changes top-level members by key, and writes
 * documents back to the writable directory. A document has to be loaded or parsed under its name
 * first: before that the getters answer 0, false or empty text, and the setters and saves by name
 * only log. The typed setters and setValue all go through setMember, which copies the value into
 * the document and decides whether to save. A save turns the document into text on the calling
 * thread, then writes it at once or queues it for one worker thread. That worker handles finished
 * text and paths, never the documents, so only the queue and its stop flag need the mutex.
 */
#include "SDK/Common/JsonUtils.h"

#include "SDK/Common/GameUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Number.h"
#include "engine/files/FileSystem.h"

#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

JsonUtils* JsonUtils::sm_pInstance = nullptr;

namespace {

const char* const kPackagedFolder = "data/";

// Text of the document used when no usable one exists: an object with one member, so "user.json"
// gives a "description" of "user.json data".
std::string defaultText(const std::string& name) {
    rapidjson::Document document;
    document.SetObject();
    // Passing the allocator makes the value copy the text; the joined string is a temporary that
    // is gone after this statement.
    rapidjson::Value description((name + " data").c_str(), document.GetAllocator());
    document.AddMember("description", description, document.GetAllocator());
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// A deep copy into `allocator` that copies every string, also the constant ones that a plain copy would
// only point at (the caller's text may be gone by the time the document is saved).
rapidjson::Value deepCopy(const rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) {
    rapidjson::Value copy;
    if (value.IsString()) {
        copy.SetString(value.GetString(), value.GetStringLength(), allocator);
    } else if (value.IsArray()) {
        copy.SetArray();
        for (const auto& item : value.GetArray())
            copy.PushBack(deepCopy(item, allocator), allocator);
    } else if (value.IsObject()) {
        copy.SetObject();
        for (const auto& member : value.GetObject())
            copy.AddMember(deepCopy(member.name, allocator), deepCopy(member.value, allocator), allocator);
    } else {
        // Null, booleans and numbers hold no text and no children, so a plain copy is already
        // complete.
        copy.CopyFrom(value, allocator);
    }
    return copy;
}

// These tests are handed to setMember as `sameType` and tell whether the member already there has
// the type being written.
bool isInt(const rapidjson::Value& v) { return v.IsInt(); }
bool isBool(const rapidjson::Value& v) { return v.IsBool(); }
bool isString(const rapidjson::Value& v) { return v.IsString(); }
// Makes setValue treat whatever it finds as the same type, so replacing an existing member always
// obeys the `save` flag.
bool isAny(const rapidjson::Value&) { return true; }

} // namespace

// Only logs; creating the file is left to the caller.
void File_Not_Exist(const std::string& name, const std::string& method) {
    engine::logWarning("CODE-ERROR %s Does Not Exist, then create this, Method = %s ", name.c_str(), method.c_str());
}

JsonUtils* JsonUtils::getInstance() {
    if (!sm_pInstance) sm_pInstance = new JsonUtils();
    return sm_pInstance;
}

void JsonUtils::deleteInstance() {
    if (!sm_pInstance) return;
    // The static pointer is cleared before the release, so getInstance cannot hand out the
    // instance that is going away.
    JsonUtils* instance = sm_pInstance;
    sm_pInstance = nullptr;
    instance->release();
}

// The worker uses this object's queue and mutex, and destroying a std::thread that is still
// joinable ends the process, so it is joined first.
JsonUtils::~JsonUtils() { stopWorker(); }

// Whatever happens, a document is held under `name` afterwards: the file's, or the default one. It
// replaces any document held before, so pointers got earlier from getDoc or getValue are no longer
// valid.
void JsonUtils::loadJson(const std::string& name, bool fromWritablePath) {
    auto& files = engine::FileSystem::getInstance();
    std::string path = fromWritablePath ? files.getWritablePath() + name : std::string(kPackagedFolder) + name;
    if (!files.isFileExist(path)) {
        File_Not_Exist(name, "JsonUtils::loadJson");
        // The default goes to the writable directory, also when the packaged folder was searched.
        // A failed write is only logged, and the document is still held in memory by the next
        // call.
        writeJson(name);
        parseJson(name, defaultText(name));
        return;
    }
    // A file that does not parse is left as it is on disk here; memory holds the default until
    // something saves over it.
    if (!parseJson(name, files.getStringFromFile(path)))
        engine::logWarning("JsonUtils: %s holds no JSON object; using its default document", path.c_str());
}

void JsonUtils::unloadJson(const std::string& name) { m_documents.erase(name); }

bool JsonUtils::parseJson(const std::string& name, const std::string& text) {
    auto document = std::make_unique<rapidjson::Document>();
    document->Parse(text.c_str(), text.size());
    // Valid JSON with another root, such as "[1,2]", is refused too, because the lookups by key
    // need an object. Empty text counts as a parse error.
    if (document->HasParseError() || !document->IsObject()) {
        if (document->HasParseError())
            engine::logWarning("JsonUtils: %s: %s at offset %zu", name.c_str(),
                               rapidjson::GetParseError_En(document->GetParseError()), document->GetErrorOffset());
        holdDefault(name);
        return false;
    }
    m_documents[name] = std::move(document);
    return true;
}

void JsonUtils::holdDefault(const std::string& name) {
    auto document = std::make_unique<rapidjson::Document>();
    document->Parse(defaultText(name).c_str());
    m_documents[name] = std::move(document);
}

bool JsonUtils::writeJson(const std::string& name) { return writeText(name, defaultText(name)); }

std::string JsonUtils::serialise(const rapidjson::Value& root, bool pretty) {
    rapidjson::StringBuffer buffer;
    if (pretty) {
        rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
        root.Accept(writer);
    } else {
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        root.Accept(writer);
    }
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Plain joining of directory and name, so the directory has to end with its separator. On failure
// `path` is left unchanged.
bool JsonUtils::writablePathFor(const std::string& name, std::string& path) {
    const std::string& root = engine::FileSystem::getInstance().getWritablePath();
    if (root.empty() || name.empty()) {
        engine::logWarning("JsonUtils: no writable directory to save %s", name.c_str());
        return false;
    }
    path = root + name;
    return true;
}

bool JsonUtils::writeText(const std::string& name, const std::string& text) {
    std::string path;
    return writablePathFor(name, path) && writePath(path, text);
}

bool JsonUtils::writePath(const std::string& path, const std::string& text) {
    std::string error;
    if (!engine::FileSystem::getInstance().writeStringAtomic(path, text, &error)) {
        engine::logWarning("JsonUtils: %s", error.c_str());
        return false;
    }
    return true;
}

// For a background save, true means queued, not written: a write that fails later is only logged
// by the worker.
bool JsonUtils::saveJson(const rapidjson::Document& document, const std::string& name, bool pretty, bool inBackground) {
    // Serialised before anything is queued, so later changes to the document cannot reach a save
    // that is already waiting.
    std::string text = serialise(document, pretty);
    if (!inBackground) return writeText(name, text);
    std::string path;
    if (!writablePathFor(name, path)) return false;
    startWorker();
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_queue.push_back(PendingSave{std::move(path), std::move(text)});
    }
    m_queueSignal.notify_one();
    return true;
}

bool JsonUtils::saveJson(const std::string& name, bool pretty, bool inBackground) {
    rapidjson::Document* document = getDoc(name);
    if (!document) {
        engine::logWarning("JsonUtils: %s is not loaded; nothing to save", name.c_str());
        return false;
    }
    return saveJson(*document, name, pretty, inBackground);
}

// Started by the first background save and kept for later ones; after stopWorker the thread is no
// longer joinable, so another call starts a new one.
void JsonUtils::startWorker() {
    if (m_worker.joinable()) return;
    // Set before the thread exists, so no lock is needed; a flag left true would make the new
    // worker return as soon as the queue was empty.
    m_stopping = false;
    m_worker = std::thread([this] {
        std::unique_lock<std::mutex> lock(m_queueMutex);
        for (;;) {
            // A stop request does not end the loop while saves are waiting: with two queued, both
            // are written before the empty queue lets it return.
            m_queueSignal.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty()) return; // stopping with nothing left to write
            PendingSave save = std::move(m_queue.front());
            m_queue.pop_front();
            // The lock is dropped during the write so that saveJson can queue more without waiting
            // for the disk, and taken again because the wait needs it held.
            lock.unlock();
            writePath(save.path, save.text);
            lock.lock();
        }
    });
}

// Blocks until the saves already queued have been attempted.
void JsonUtils::stopWorker() {
    if (!m_worker.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        // Changed under the mutex so the worker cannot miss it between testing its condition and
        // going to sleep.
        m_stopping = true;
    }
    m_queueSignal.notify_one();
    m_worker.join();
}

// Shared path of the setters. `save` counts only when the key exists with a matching type; a new
// key or a change of type is written to disk even when `save` is false. True means the member was
// set in memory, whether or not the file was written.
bool JsonUtils::setMember(const std::string& name, const std::string& key, rapidjson::Value& value, bool save,
                          bool (*sameType)(const rapidjson::Value&)) {
    rapidjson::Document* document = getDoc(name);
    if (!document) {
        engine::logWarning("JsonUtils: %s is not loaded; %s not set", name.c_str(), key.c_str());
        return false;
    }
    auto& allocator = document->GetAllocator();
    rapidjson::Value copy = deepCopy(value, allocator); // the caller's value may belong to another allocator
    // The caller's value is null after the call, so it cannot be used again.
    value.SetNull();
    auto member = document->FindMember(key.c_str());
    if (member != document->MemberEnd() && sameType(member->value)) {
        // Assigning a RapidJSON value moves it, which is why `copy` had to be built with this
        // document's allocator.
        member->value = copy;
        if (save) saveJson(*document, name, true, false);
        return true;
    }
    if (member != document->MemberEnd()) {
        member->value = copy; // another type: replaced in place, never a second member of the same name
    } else {
        document->AddMember(rapidjson::Value(key.c_str(), allocator), copy, allocator);
    }
    saveJson(*document, name, true, false);
    return true;
}

void JsonUtils::setValue(const std::string& name, const std::string& key, rapidjson::Value& value, bool save) {
    setMember(name, key, value, save, isAny);
}

void JsonUtils::setIntegerForKey(const std::string& key, int value, const std::string& name, bool save) {
    rapidjson::Value v(value);
    setMember(name, key, v, save, isInt);
}

void JsonUtils::setBooleanForKey(const std::string& key, bool value, const std::string& name, bool save) {
    rapidjson::Value v(value);
    setMember(name, key, v, save, isBool);
}

// Stored as text with two decimals, not as a JSON number: 1.56 becomes "1.56" and 0.125 becomes
// "0.12". A member that holds a real number therefore counts as another type and is replaced.
void JsonUtils::setDoubleForKey(const std::string& key, float value, const std::string& name, bool save) {
    std::string text = GameUtils::float2string(value);
    // StringRef only points at `text`, which lives until setMember has made its own copy.
    rapidjson::Value v(rapidjson::StringRef(text.c_str(), text.size()));
    setMember(name, key, v, save, isString);
}

void JsonUtils::setStringForKey(const std::string& key, const std::string& value, const std::string& name, bool save) {
    rapidjson::Value v(rapidjson::StringRef(value.c_str(), value.size()));
    setMember(name, key, v, save, isString);
}

rapidjson::Document* JsonUtils::getDoc(const std::string& name) {
    auto it = m_documents.find(name);
    return it == m_documents.end() ? nullptr : it->second.get();
}

// The pointer leads into the held document; adding a member, or reloading or unloading the
// document, can leave it dangling.
rapidjson::Value* JsonUtils::getValue(const std::string& name, const std::string& key) {
    rapidjson::Document* document = getDoc(name);
    if (!document) return nullptr;
    auto member = document->FindMember(key.c_str());
    return member == document->MemberEnd() ? nullptr : &member->value;
}

// A missing key, another type and a stored 0 all answer 0. So do 100.0, which parses as a double,
// and 2147483648, which does not fit an int.
int JsonUtils::getIntegerForKey(const std::string& key, const std::string& name) {
    rapidjson::Value* value = getValue(name, key);
    return value && value->IsInt() ? value->GetInt() : 0;
}

bool JsonUtils::getBooleanForKey(const std::string& key, const std::string& name) {
    rapidjson::Value* value = getValue(name, key);
    return value && value->IsBool() ? value->GetBool() : false;
}

// Takes both forms a real can have here: the text setDoubleForKey writes and a plain JSON number
// from a file or setValue.
float JsonUtils::getDoubleForKey(const std::string& key, const std::string& name) {
    rapidjson::Value* value = getValue(name, key);
    if (!value) return 0.0f;
    if (value->IsNumber()) return static_cast<float>(value->GetDouble());
    if (!value->IsString()) return 0.0f;
    // As strtod reads it, in any process locale; 0 when the text does not start with a number.
    const std::string_view text(value->GetString(), value->GetStringLength());
    return static_cast<float>(
        engine::parseNumber<double>(text, {.span = engine::NumberSpan::PREFIX, .blanks = true, .clamp = true})
            .value_or(0.0));
}

std::string JsonUtils::getStringForKey(const std::string& key, const std::string& name) {
    rapidjson::Value* value = getValue(name, key);
    return value && value->IsString() ? std::string(value->GetString(), value->GetStringLength()) : std::string();
}

// Exercise of the setters and getters that logs what it reads back. It changes real files:
// "user.json" and "test.json" are created when missing and saved.
void JsonUtils::testCode() {
    loadJson("user.json");
    loadJson("test.json");
    setIntegerForKey("aaa", 100, "user.json", false);
    setIntegerForKey("aaa", 100, "test.json", false);
    engine::logWarning("%d  %d ", getIntegerForKey("aaa", "user.json"), getIntegerForKey("aaa", "test.json"));
    setStringForKey("d", "dddddddd", "user.json", false);
    engine::logWarning("%s", getStringForKey("d", "user.json").c_str());
    // "d" is a string by now, so this changes memory only; the saveJson further down writes it.
    setStringForKey("d", "ffffffff", "user.json", false);
    engine::logWarning("%s", getStringForKey("d", "user.json").c_str());
    setBooleanForKey("bb", true, "user.json", false);
    setBooleanForKey("bb", true, "test.json", false);
    engine::logWarning("%d  %d ", getBooleanForKey("bb", "user.json"), getBooleanForKey("bb", "test.json"));
    setDoubleForKey("c", 1.56f, "user.json", false);
    engine::logWarning("%f     ", getDoubleForKey("c", "user.json"));
    saveJson("user.json", true, false);

    rapidjson::Value integer(12220);
    setValue("user.json", "qwer", integer, false);
    rapidjson::Value boolean(false);
    setValue("user.json", "bool", boolean, false);
    // Goes in through setValue as a JSON number, unlike "c" above, which is held as text.
    rapidjson::Value real(static_cast<double>(1.9966f));
    setValue("user.json", "float", real, false);
    rapidjson::Value constText("gggg");
    setValue("user.json", "ConstString", constText, false);
    std::string copied = "dd";
    rapidjson::Value copyText(rapidjson::StringRef(copied.c_str(), copied.size()));
    setValue("user.json", "CopyString", copyText, false);
    engine::logWarning("%s", getStringForKey("d", "user.json").c_str());

    // Read from the packaged folder instead of the writable directory.
    loadJson("data.json", false);
    engine::logWarning("data from ref/data %s", getStringForKey("description", "data.json").c_str());
}
