// Feeds arbitrary bytes to the headless-script parser, and splits them into words for the command-line parser.
#include "app/Script.h"
#include "app/CommandLine.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

// Runs both parsers on one input and ignores their results, so a crash is what counts as a
// finding. The program name plus at most 15 input words make up the arguments; words is complete
// before argv points into its strings, because growing it could move them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    app::Script script;
    std::string error;
    app::Script::parse(text, "fuzz.txt", script, error);

    std::vector<std::string> words{"ostrovel"};
    std::istringstream in(text);
    for (std::string word; in >> word && words.size() < 16;)
        words.push_back(word);
    std::vector<const char*> argv;
    for (const std::string& word : words)
        argv.push_back(word.c_str());
    app::LaunchOptions options;
    app::parseCommandLine(static_cast<int>(argv.size()), argv.data(), options, error);
    return 0;
}
