#pragma once

#include <rapidjson/document.h>

#include <string>

namespace testing_support {

// The whole file as text ("" when it cannot be read).
std::string readFile(const std::string& path);

// Runs `command` through the shell with its standard output and error going to `logFile`. Answers its exit code
// (-1 when it did not exit) and leaves what it printed in `output`.
int runCommand(const std::string& command, const std::string& logFile, std::string& output);

// Runs the real program of the build headless on a script file, in English, from `workDir` (its screenshots and
// dumps go there too), with `dataDir` as its data directory. Answers its exit code (-1 when it did not exit) and
// leaves what it printed in `output`.
int runProgram(const std::string& workDir, const std::string& dataDir, const std::string& scriptFile,
               std::string& output);

// The first node of a dump's node tree, depth first, whose `key` is `value` (a string, or a whole number written
// in decimal). Null when there is none.
const rapidjson::Value* findDumpNode(const rapidjson::Value& node, const std::string& key, const std::string& value);

} // namespace testing_support
