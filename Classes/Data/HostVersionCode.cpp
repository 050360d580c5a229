/*
 * Answers the version code from a replaceable function pointer, and asks AdsManager at each call
 * while none is set.
 */
#include "Data/HostVersionCode.h"

#include "SDK/Bridge/AdsManager.h"

namespace HostVersionCode {
namespace {
Source s_source = nullptr;
}

int current() {
    if (s_source) return s_source();
    return AdsManager::getInstance()->getCurrVersionCode();
}

Source setSource(Source source) {
    Source previous = s_source;
    s_source = source;
    return previous;
}
} // namespace HostVersionCode
