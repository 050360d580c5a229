/*
 * Runs shell commands for tests and reads back what they leave: runProgram builds the command
 * line, runCommand runs it and loads its log through readFile, and findDumpNode searches a parsed
 * dump.
 */
#include "support/ProgramRun.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace testing_support {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int runCommand(const std::string& command, const std::string& logFile, std::string& output) {
    // The parentheses make the redirection cover the whole command; without them, in "cd ... &&
    // program" only the program's output would reach the log.
    const int status = std::system(("(" + command + ") > '" + logFile + "' 2>&1").c_str());
    output = readFile(logFile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int runProgram(const std::string& workDir, const std::string& dataDir, const std::string& scriptFile,
               std::string& output) {
    const std::string command = "cd '" + workDir + "' && '" + std::string(OSTROVEL_BUILD_DIR) +
                                "/ostrovel' --headless --lang en --data-dir '" + dataDir + "' --screenshot-dir '" +
                                workDir + "' --script '" + scriptFile + "'";
    return runCommand(command, workDir + "/output.txt", output);
}

const rapidjson::Value* findDumpNode(const rapidjson::Value& node, const std::string& key, const std::string& value) {
    if (node.HasMember(key.c_str())) {
        const rapidjson::Value& v = node[key.c_str()];
        // The wanted value "5" matches both the string "5" and the integer 5. The node itself is
        // tested before its children.
        if ((v.IsString() && value == v.GetString()) || (v.IsInt() && std::to_string(v.GetInt()) == value))
            return &node;
    }
    if (!node.HasMember("children")) return nullptr;
    for (const auto& child : node["children"].GetArray()) {
        if (const rapidjson::Value* found = findDumpNode(child, key, value)) return found;
    }
    return nullptr;
}

} // namespace testing_support
