#pragma once

#include "Classes/Data/DataTestSupport.h"
#include "Classes/SDK/Bridge/HostForTest.h"
#include "SDK/Bridge/AdsManager.h"

#include <string>
#include <vector>

namespace progress_test {

// The shipped game data loaded into a fresh player database (optionally changed by extra SQL), a fresh settings
// store, and the Java host recording what the game reports to it.
class ProgressDataTest : public data_test::DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (HasFatalFailure()) return;
        if (extraSql().empty()) {
            installShipped();
        } else {
            std::string path = dir.file("extra.sql");
            std::ofstream(path) << extraSql();
            data_test::buildFromContent(resourceDatabase(), {path});
        }
        manager = loadAll();
        ASSERT_FALSE(manager->isLoadFailed()) << manager->getLoadError();
        OSTROVEL_START_HOST();
    }

    // SQL run on the shipped content before the player's database is made from it.
    virtual std::string extraSql() const { return ""; }

    // The host calls since the last take, each as "method arg,arg" (the JNI signature left out).
    static std::vector<std::string> hostCalls() {
        std::vector<std::string> calls;
        for (const std::string& call : testing_support::takeHostCalls()) {
            size_t open = call.find('(');
            size_t space = call.find(' ');
            calls.push_back(open == std::string::npos || space == std::string::npos || space < open
                                ? call
                                : call.substr(0, open) + call.substr(space));
        }
        return calls;
    }

    // Shorthands for the rows under test.
    TaskBaseInfo task(int type, int taskID) const { return manager->getTaskBaseInfo(type, taskID); }
    void setTask(int type, int taskID, int count, int status) {
        manager->setTaskBaseInfo(type, taskID, "currCount", count);
        manager->setTaskBaseInfo(type, taskID, "finishStatus", status);
    }
    UserInfo user() const { return manager->getUserInfo(); }
    int storedInt(const std::string& sql) { return queryInt(sql); }

    GameDataBaseManager* manager = nullptr;
};

} // namespace progress_test
