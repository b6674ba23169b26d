// The result actions of the sample platform and its artifact files, shared with the tests that compare bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vestria::sample {

// Served under /api/ent/task-runs/{run}/artifacts/{name} (tenant) and /public/artifacts/{name} (no login):
// "report.md", "report.json" (texts), "chart.bin" (every byte value), "empty.txt" (0 bytes), "large.bin"
// (kLargeArtifactBytes). "broken.bin" announces kBrokenArtifactBytes and drops the connection half-way.
// "moved.md" answers 302 to the address in its "to" query parameter. "announced.bin?length=N" announces N bytes,
// sends 64 KiB and drops the connection; "unannounced.bin" sends the bytes of "large.bin" without a length.
inline constexpr std::size_t kLargeArtifactBytes = 12u * 1024u * 1024u;
inline constexpr std::size_t kBrokenArtifactBytes = 1024u * 1024u;
std::optional<std::string> sample_artifact_bytes(std::string_view name);

} // namespace vestria::sample
