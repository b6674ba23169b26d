// One portal process per web-view data folder: the browser runtime locks its storage per process, so a
// second process on the same folder would load late and lose what its pages store. A later start hands its
// command line to the running process, which opens another window.
#pragma once

#include <QObject>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace vestria::portal {

struct HandOver {
  std::vector<std::string> args;
  std::filesystem::path config_dir;
};

// Message of a hand-over: one JSON line. Parsing rejects anything but that shape.
std::string encode_hand_over(const HandOver &h);
bool decode_hand_over(const std::string &line, HandOver &out);

// The last argument of a hand-over that asks for the window of that start to come to the front (one is opened
// when none shows that page).
inline constexpr const char *kRaiseSwitch = "--raise";
// Hands `request` to the portal process guarding `key_dir`; false when none listens. Blocking: not on a UI thread.
bool hand_over_to_running(const std::filesystem::path &key_dir, const std::filesystem::path &socket_dir,
                          const HandOver &request);

// Whether a portal process guards `key_dir` and has its first window up: a process answers only once it has
// shown that window and runs its event loop. Blocking (at most a few seconds): not on a UI thread.
bool portal_window_up(const std::filesystem::path &key_dir, const std::filesystem::path &socket_dir);

// Asks the portal process guarding `key_dir` (if one runs) to drop the login from its windows and profile.
// Blocking (up to a few seconds while that process is busy); false when none runs or it did not confirm.
bool request_session_end(const std::filesystem::path &key_dir, const std::filesystem::path &socket_dir);

class PortalInstance : public QObject {
  Q_OBJECT
public:
  using Handler = std::function<void(const HandOver &)>;

  // `key_dir`: the folder the instance guards (the web-view data folder); `socket_dir`: private folder for the
  // lock and the socket.
  PortalInstance(const std::filesystem::path &key_dir, const std::filesystem::path &socket_dir);
  ~PortalInstance() override;

  // True when a running process took `request` (this process then has nothing to do); false when this
  // process is the one to run the windows (and listens for later starts when it could).
  bool hand_over_or_claim(const HandOver &request);
  void set_handler(Handler h) { handler_ = std::move(h); }
  void set_session_end_handler(std::function<void()> h) { end_handler_ = std::move(h); }
  bool listening() const;
  // At the end of the event loop: stop taking starts and keep later ones waiting until this process has gone
  // (the browser runtime still holds the storage while it shuts down).
  void release_for_exit();

private:
  void on_connection();
  void on_ready(QLocalSocket *socket);

  std::string socket_path_;
  std::string lock_path_;
  QLocalServer *server_ = nullptr;
  QLockFile *exit_lock_ = nullptr;
  Handler handler_;
  std::function<void()> end_handler_;
};

} // namespace vestria::portal
