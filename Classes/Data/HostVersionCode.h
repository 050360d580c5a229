#pragma once

// The application's current version code as the host reports it (AdsManager; 153051 when no host answers).
// The game data compares it with the stored data version. Tests replace the source to play other versions.
namespace HostVersionCode {
int current();
using Source = int (*)();
// Replaces the source; null restores the host. Answers the previous source.
Source setSource(Source source);
} // namespace HostVersionCode
