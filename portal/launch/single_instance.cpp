#include "portal/launch/single_instance.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

#include <nlohmann/json.hpp>

namespace vestria::portal {
namespace {

constexpr qint64 kMaxMessage = 1 << 20;
constexpr int kAckTimeoutMs = 20000;

bool send_and_wait(const std::string &socket_path, const std::string &message) {
  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(socket_path));
  if (!socket.waitForConnected(1000)) return false;
  socket.write(message.data(), static_cast<qint64>(message.size()));
  if (!socket.waitForBytesWritten(5000)) return false;
  QByteArray reply;
  while (!reply.contains('\n')) {
    if (!socket.waitForReadyRead(kAckTimeoutMs)) return false;  // the running process is ending
    reply += socket.readAll();
    if (reply.size() > 64) return false;
  }
  return reply.startsWith("ok\n");
}

// The lock and socket names of one guarded folder.
std::string channel_path(const std::filesystem::path &key_dir, const std::filesystem::path &socket_dir,
                         const char *suffix) {
  const QByteArray key = QCryptographicHash::hash(QByteArray::fromStdString(key_dir.string()),
                                                  QCryptographicHash::Sha256)
                             .toHex()
                             .left(12);
  return (socket_dir / ("pexo-portal-" + key.toStdString() + suffix)).string();
}

const char *const kSessionEnd = "{\"end_session\":true}\n";
const char *const kWindowUp = "{\"window_up\":true}\n";

} // namespace

bool request_session_end(const std::filesystem::path &key_dir, const std::filesystem::path &socket_dir) {
  return send_and_wait(channel_path(key_dir, socket_dir, ".sock"), kSessionEnd);
}

bool portal_window_up(const std::filesystem::path &key_dir, const std::filesystem::path &socket_dir) {
  return send_and_wait(channel_path(key_dir, socket_dir, ".sock"), kWindowUp);
}

bool hand_over_to_running(const std::filesystem::path &key_dir, const std::filesystem::path &socket_dir,
                          const HandOver &request) {
  return send_and_wait(channel_path(key_dir, socket_dir, ".sock"), encode_hand_over(request));
}

std::string encode_hand_over(const HandOver &h) {
  nlohmann::json j;
  j["args"] = h.args;
  j["config_dir"] = h.config_dir.string();
  return j.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace) + "\n";
}

bool decode_hand_over(const std::string &line, HandOver &out) {
  const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return false;
  const auto args = j.find("args");
  const auto dir = j.find("config_dir");
  if (args == j.end() || !args->is_array() || dir == j.end() || !dir->is_string()) return false;
  HandOver h;
  for (const auto &a : *args) {
    if (!a.is_string()) return false;
    h.args.push_back(a.get<std::string>());
  }
  h.config_dir = dir->get<std::string>();
  out = std::move(h);
  return true;
}

PortalInstance::PortalInstance(const std::filesystem::path &key_dir, const std::filesystem::path &socket_dir)
    : socket_path_(channel_path(key_dir, socket_dir, ".sock")), lock_path_(channel_path(key_dir, socket_dir, ".lock")) {}

PortalInstance::~PortalInstance() {
  if (server_) server_->close();
  delete server_;
  delete exit_lock_;  // unlocks
}

void PortalInstance::release_for_exit() {
  if (!server_) return;
  if (!exit_lock_) {
    exit_lock_ = new QLockFile(QString::fromStdString(lock_path_));
    exit_lock_->setStaleLockTime(30000);
    (void)exit_lock_->tryLock(5000);
  }
  server_->close();
}

bool PortalInstance::listening() const { return server_ && server_->isListening(); }

bool PortalInstance::hand_over_or_claim(const HandOver &request) {
  const std::string message = encode_hand_over(request);
  // A running process that is just closing answers nothing; try again until it is gone.
  for (int attempt = 0; attempt < 20; ++attempt) {
    QLockFile lock(QString::fromStdString(lock_path_));
    lock.setStaleLockTime(30000);
    const bool locked = lock.tryLock(10000);
    if (send_and_wait(socket_path_, message)) return true;
    QLocalSocket probe;
    probe.connectToServer(QString::fromStdString(socket_path_));
    const bool someone_listens = probe.waitForConnected(300);
    probe.abort();
    if (someone_listens) {
      if (locked) lock.unlock();
      QThread::msleep(250);
      continue;
    }
    QLocalServer::removeServer(QString::fromStdString(socket_path_));
    auto *server = new QLocalServer;
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (server->listen(QString::fromStdString(socket_path_))) {
      server_ = server;
      connect(server_, &QLocalServer::newConnection, this, &PortalInstance::on_connection);
    } else {
      delete server;  // run alone without taking later starts
    }
    return false;
  }
  return false;
}

void PortalInstance::on_connection() {
  while (QLocalSocket *socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { on_ready(socket); });
    if (socket->bytesAvailable() > 0) on_ready(socket);
  }
}

void PortalInstance::on_ready(QLocalSocket *socket) {
  if (!socket->canReadLine()) {
    if (socket->bytesAvailable() > kMaxMessage) socket->abort();
    return;
  }
  const QByteArray line = socket->readLine(kMaxMessage);
  HandOver h;
  if (line == kSessionEnd) {
    if (end_handler_) end_handler_();
  } else if (line == kWindowUp) {
    // Answered from the event loop, which runs once the first window is up.
  } else if (!decode_hand_over(line.toStdString(), h)) {
    socket->abort();
    return;
  } else if (handler_) {
    handler_(h);
  }
  socket->write("ok\n");
  socket->flush();
  socket->disconnectFromServer();
}

} // namespace vestria::portal
