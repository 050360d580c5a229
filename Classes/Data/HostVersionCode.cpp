#include "Data/HostVersionCode.h"

namespace HostVersionCode {
namespace {
Source s_source = nullptr;
}

int current() {
    if (s_source) return s_source();
    return kWithoutHost;
}

Source setSource(Source source) {
    Source previous = s_source;
    s_source = source;
    return previous;
}
} // namespace HostVersionCode
