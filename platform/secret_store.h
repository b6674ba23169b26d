// The desktop's secret store (Secret Service: GNOME Keyring, KWallet) through QtKeychain, for small secrets
// that must not lie on disk next to the data they protect.
#pragma once

#include <optional>
#include <string>

namespace vestria::platform {

enum class SecretStatus { Ok, NotFound, Unreachable };

struct SecretResult {
  SecretStatus status = SecretStatus::Unreachable;
  std::string value;
};

// Each call waits a bounded time (a few seconds) and never hangs. Without a session bus the store counts as
// unreachable at once. A store that refuses (locked, the user said no) counts as unreachable for the rest of
// the run, with one line on stderr. Safe from any thread: the exchange runs on the application's thread.
SecretResult read_secret(const std::string &name);
bool write_secret(const std::string &name, const std::string &value);
bool delete_secret(const std::string &name);

// Whether a store was unreachable at some point of this run (later calls then skip it).
bool secret_store_given_up();

} // namespace vestria::platform
