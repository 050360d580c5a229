#pragma once

#include "engine/base/Ref.h"

#include <rapidjson/document.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// A process-wide store of small JSON documents kept in files, addressed by a document name that is also the
// file name: loaded from the writable directory or the packaged folder "data/", read and written by typed
// members, saved back to the writable directory. A held document always has an object at its root.
//
// File format: UTF-8 JSON whose root is an object, no trailing newline; saved pretty (four spaces of indent) or
// compact. Members written by the typed setters: integers and booleans as JSON values, reals as a JSON string
// with exactly two decimals ("1.50"), texts as JSON strings.
//
// Files are written atomically (temporary file, then rename). A background save runs on the store's single
// worker thread, which finishes every queued save before the store is destroyed. Everything else runs on the
// caller's (main) thread.
class JsonUtils : public engine::Ref {
public:
    static JsonUtils* getInstance();
    // Destroys the store after the queued background saves have been written.
    static void deleteInstance();

    // Loads the document `name` from the writable directory (or "data/" + name among the packaged resources).
    // A missing file is logged and replaced by the default document (one member "description": name + " data"),
    // which is written to the writable directory. An empty or damaged file, or one whose root is no object, is
    // logged and the default document is held instead; the file is left as it is.
    void loadJson(const std::string& name, bool fromWritablePath = true);
    void unloadJson(const std::string& name);
    // Parses `text` and holds it under `name` in place of any earlier document. Text that is no JSON object
    // holds the default document instead and answers false.
    bool parseJson(const std::string& name, const std::string& text);
    // Writes the default document of `name` to the writable directory (it is not held).
    bool writeJson(const std::string& name);
    // Serialises `document` and writes it to the writable directory under `name`: now, or in background on the
    // worker thread (then the answer only says the save was queued).
    bool saveJson(const rapidjson::Document& document, const std::string& name, bool pretty, bool inBackground);
    // Saves the document held under `name`; false when none is held.
    bool saveJson(const std::string& name, bool pretty, bool inBackground);

    // Setters: when the member exists with the setter's type it takes the value, and the file is saved only
    // when `save` is true. A new member, or one of another type (which is replaced, never duplicated), is
    // written to the file at once whatever `save` says. A document that is not held is left alone (logged).
    void setValue(const std::string& name, const std::string& key, rapidjson::Value& value, bool save);
    void setIntegerForKey(const std::string& key, int value, const std::string& name, bool save);
    void setBooleanForKey(const std::string& key, bool value, const std::string& name, bool save);
    void setDoubleForKey(const std::string& key, float value, const std::string& name, bool save);
    void setStringForKey(const std::string& key, const std::string& value, const std::string& name, bool save);

    // Getters answer their default (0, false, 0, empty) when the document is not held, the member is absent
    // or of another type. A real is read from its text; a real stored as a JSON number is read too.
    int getIntegerForKey(const std::string& key, const std::string& name);
    bool getBooleanForKey(const std::string& key, const std::string& name);
    float getDoubleForKey(const std::string& key, const std::string& name);
    std::string getStringForKey(const std::string& key, const std::string& name);

    // The document held under `name`, or null.
    rapidjson::Document* getDoc(const std::string& name);
    // The member `key` of that document (a reference into it), or null.
    rapidjson::Value* getValue(const std::string& name, const std::string& key);

    // A self-test on "user.json", "test.json" and the packaged "data.json" that logs what it reads back.
    void testCode();

    ~JsonUtils() override;

private:
    JsonUtils() = default;
    enum class SetKind { SAME_TYPE, ADDED };
    // Puts `value` into the member `key` of the held document `name`. Answers false when no such document.
    bool setMember(const std::string& name, const std::string& key, rapidjson::Value& value, bool save,
                   bool (*sameType)(const rapidjson::Value&));
    static std::string serialise(const rapidjson::Value& root, bool pretty);
    static bool writablePathFor(const std::string& name, std::string& path);
    static bool writeText(const std::string& name, const std::string& text);
    static bool writePath(const std::string& path, const std::string& text);
    void holdDefault(const std::string& name);
    void startWorker();
    void stopWorker();

    std::map<std::string, std::unique_ptr<rapidjson::Document>> m_documents;

    struct PendingSave {
        std::string path; // full path, fixed when the save was asked for
        std::string text;
    };
    std::mutex m_queueMutex;
    std::condition_variable m_queueSignal;
    std::deque<PendingSave> m_queue;
    bool m_stopping = false;
    std::thread m_worker;

    static JsonUtils* sm_pInstance;
};

// Logs "CODE-ERROR <name> Does Not Exist, then create this, Method = <method> " to the engine log.
void File_Not_Exist(const std::string& name, const std::string& method);
