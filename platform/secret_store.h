// The desktop's secret store (Secret Service: GNOME Keyring, KWallet) through QtKeychain, for small secrets
// that must not lie on disk next to the data they protect.
#pragma once

#include <functional>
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
// the run, with one line on stderr. Safe from any thread: the exchange runs on a thread of its own, so no
// caller's event loop runs inside the call; still, the UI thread should leave the calls to workers.
SecretResult read_secret(const std::string &name);
bool write_secret(const std::string &name, const std::string &value);
bool delete_secret(const std::string &name);

// Called on the store's thread when the store serves again after refusing: a read that had timed out (a locked
// keyring whose prompt was answered late) finds its secret after all, or the keyring's default collection is
// unlocked after a refusal (its prompt cancelled, then opened from another program). When that happened while
// no handler was installed, the next one installed is called at once. Installing again replaces it.
void set_late_secret_handler(std::function<void()> handler);

// Whether a store was unreachable at some point of this run (later calls then skip it).
bool secret_store_given_up();
// Whether a store was there but refused or did not answer (a locked keyring), so its key may still exist.
bool secret_store_refused();

} // namespace vestria::platform
