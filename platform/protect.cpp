#include "platform/protect.h"

#include <QByteArray>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <memory>
#include <system_error>

#include "platform/file_io.h"
#include "platform/known_folders.h"
#include "platform/secret_store.h"

namespace fs = std::filesystem;

namespace vestria::platform {
namespace {

// Layout: magic, 12-byte nonce, ciphertext, 16-byte tag.
constexpr std::string_view kMagic = "VPD1";
constexpr std::size_t kNonce = 12;
constexpr std::size_t kTag = 16;
constexpr std::size_t kKey = 32;
// Binds the sealed data to this use; a blob of another purpose does not open.
constexpr std::string_view kPurpose = "VestriaEnterprise/user-data";
// Marks a text member that holds protected data (base64 after the prefix).
constexpr std::string_view kProtectedPrefix = "vpd1:";

using Key = std::array<unsigned char, kKey>;

std::optional<Key> read_key(const fs::path &path) {
  auto bytes = read_file(path);
  if (!bytes || bytes->size() != kKey) return std::nullopt;
  Key k;
  std::copy(bytes->begin(), bytes->end(), k.begin());
  return k;
}

// The existing key, or a new one created without ever replacing a key another process made meanwhile.
std::optional<Key> load_or_create_key() {
  auto path = protect_key_path();
  if (!path) return std::nullopt;
  if (auto k = read_key(*path)) return k;
  if (!ensure_dir(path->parent_path())) return std::nullopt;
  ::chmod(path->parent_path().c_str(), 0700);
  Key k;
  if (RAND_bytes(k.data(), static_cast<int>(k.size())) != 1) return std::nullopt;
  const fs::path tmp = path->string() + ".new-" + std::to_string(::getpid());
  // The name is guessable: whatever stands there (a link planted to a file elsewhere, or the leftover of a run
  // that died) is removed, never written through.
  constexpr int kCreate = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(tmp.c_str(), kCreate, 0600);
  if (fd < 0 && errno == EEXIST && ::unlink(tmp.c_str()) == 0) fd = ::open(tmp.c_str(), kCreate, 0600);
  if (fd < 0) return std::nullopt;
  bool ok = ::fchmod(fd, 0600) == 0 && ::write(fd, k.data(), k.size()) == static_cast<ssize_t>(k.size()) &&
            ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  // link() fails when the key exists: then the other key wins and ours is dropped.
  if (ok && ::link(tmp.c_str(), path->c_str()) != 0) ok = false;
  ::unlink(tmp.c_str());
  if (ok) return k;
  return read_key(*path);
}

// Name of the key in the desktop's secret store.
constexpr const char *kStoreName = "protect-key";

std::optional<Key> key_of(const std::string &bytes) {
  if (bytes.size() != kKey) return std::nullopt;
  Key k;
  std::copy(bytes.begin(), bytes.end(), k.begin());
  return k;
}

// The key from the secret store when one is reachable: a key still in the old file moves into the store (the
// file goes once the store holds it); with `create`, a missing key is made there. nullopt: use the key file.
std::optional<Key> store_key(bool create, bool &store_reachable) {
  store_reachable = false;
  const SecretResult found = read_secret(kStoreName);
  if (found.status == SecretStatus::Unreachable) return std::nullopt;
  store_reachable = true;
  const auto path = protect_key_path();
  if (found.status == SecretStatus::Ok) {
    if (auto k = key_of(found.value)) {
      // A migration that stopped before removing the file; a file with another key is left alone.
      if (path && read_key(*path) == k) ::unlink(path->c_str());
      return k;
    }
  }
  if (path) {
    if (auto old = read_key(*path)) {
      if (write_secret(kStoreName, std::string(old->begin(), old->end()))) ::unlink(path->c_str());
      return old;
    }
  }
  if (!create) return std::nullopt;
  Key k;
  if (RAND_bytes(k.data(), static_cast<int>(k.size())) != 1) return std::nullopt;
  if (write_secret(kStoreName, std::string(k.begin(), k.end()))) return k;
  store_reachable = false;  // it refused the write: the key file serves this run
  return std::nullopt;
}

std::optional<Key> encryption_key() {
  bool reachable = false;
  if (auto k = store_key(true, reachable)) return k;
  return load_or_create_key();
}

// The keys a blob may be sealed under: the store's, and the key file's (a login made while the store refused
// is sealed under the file's key although the store holds another).
struct DecryptionKeys {
  std::optional<Key> store;
  std::optional<Key> file;
  bool store_reachable = false;
  bool file_found = false;  // the key file holds a key (maybe the store's own)
};

DecryptionKeys decryption_keys() {
  DecryptionKeys keys;
  keys.store = store_key(false, keys.store_reachable);
  if (const auto path = protect_key_path()) {
    keys.file = read_key(*path);
    keys.file_found = keys.file.has_value();
    if (keys.file == keys.store) keys.file.reset();
  }
  return keys;
}

struct CtxFree {
  void operator()(EVP_CIPHER_CTX *c) const { EVP_CIPHER_CTX_free(c); }
};

} // namespace

std::optional<fs::path> protect_key_path() {
  auto base = local_app_data();
  if (!base) return std::nullopt;
  return *base / "VestriaEnterprise" / "protect.key";
}

bool is_protected(std::string_view blob) {
  return blob.size() >= kMagic.size() + kNonce + kTag && blob.substr(0, kMagic.size()) == kMagic;
}

std::optional<std::string> protect(std::string_view plain) {
  const auto key = encryption_key();
  if (!key) return std::nullopt;
  std::string out(kMagic);
  unsigned char nonce[kNonce];
  if (RAND_bytes(nonce, kNonce) != 1) return std::nullopt;
  out.append(reinterpret_cast<const char *>(nonce), kNonce);

  std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key->data(), nonce) != 1) return std::nullopt;
  int len = 0;
  if (EVP_EncryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char *>(kPurpose.data()),
                        static_cast<int>(kPurpose.size())) != 1)
    return std::nullopt;
  std::string cipher(plain.size() + 16, '\0');
  if (EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(cipher.data()), &len,
                        reinterpret_cast<const unsigned char *>(plain.data()), static_cast<int>(plain.size())) != 1)
    return std::nullopt;
  int total = len;
  if (EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(cipher.data()) + total, &len) != 1)
    return std::nullopt;
  total += len;
  cipher.resize(static_cast<std::size_t>(total));
  unsigned char tag[kTag];
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTag, tag) != 1) return std::nullopt;
  out += cipher;
  out.append(reinterpret_cast<const char *>(tag), kTag);
  return out;
}

namespace {

std::optional<std::string> open_with(const Key &key, std::string_view sealed) {
  const auto *nonce = reinterpret_cast<const unsigned char *>(sealed.data() + kMagic.size());
  const std::string_view cipher = sealed.substr(kMagic.size() + kNonce, sealed.size() - kMagic.size() - kNonce - kTag);
  std::string tag(sealed.substr(sealed.size() - kTag));

  std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) != 1) return std::nullopt;
  int len = 0;
  if (EVP_DecryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char *>(kPurpose.data()),
                        static_cast<int>(kPurpose.size())) != 1)
    return std::nullopt;
  std::string plain(cipher.size() + 16, '\0');
  if (EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(plain.data()), &len,
                        reinterpret_cast<const unsigned char *>(cipher.data()), static_cast<int>(cipher.size())) != 1)
    return std::nullopt;
  int total = len;
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTag, tag.data()) != 1) return std::nullopt;
  if (EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(plain.data()) + total, &len) != 1)
    return std::nullopt;
  total += len;
  plain.resize(static_cast<std::size_t>(total));
  return plain;
}

} // namespace

Unprotected unprotect_detailed(std::string_view sealed) {
  Unprotected out;
  if (!is_protected(sealed)) return out;
  const DecryptionKeys keys = decryption_keys();
  // A store that answered had every key tried. Without one, the key file (a machine without a store seals with
  // it) decides, unless the store refused (locked: its key may be the one). With neither, no key was tried at
  // all: the store that sealed it is away now (no session bus, the service gone), which is "not now".
  out.final = keys.store_reachable || (keys.file_found && !secret_store_refused());
  out.store_away = !keys.store_reachable && !secret_store_refused();
  if (keys.store) out.plain = open_with(*keys.store, sealed);
  if (!out.plain && keys.file) {
    out.plain = open_with(*keys.file, sealed);
    out.reseal = out.plain.has_value() && keys.store.has_value();
  }
  return out;
}

std::optional<std::string> unprotect(std::string_view sealed) { return unprotect_detailed(sealed).plain; }

void retire_key_file() {
  bool reachable = false;
  const auto store = store_key(false, reachable);
  const auto path = protect_key_path();
  if (store && path && ::access(path->c_str(), F_OK) == 0) ::unlink(path->c_str());
}

std::optional<std::string> protect_token(const std::string &token) {
  const auto sealed = protect(token);
  if (!sealed) return std::nullopt;
  const QByteArray b64 = QByteArray(sealed->data(), static_cast<qsizetype>(sealed->size())).toBase64();
  return std::string(kProtectedPrefix) + b64.toStdString();
}

namespace {

// The sealed blob a member holds; none for any other text.
std::optional<std::string> sealed_blob_of(const std::string &member) {
  if (member.rfind(kProtectedPrefix, 0) != 0) return std::nullopt;
  const std::string b64 = member.substr(kProtectedPrefix.size());
  const auto decoded = QByteArray::fromBase64Encoding(QByteArray(b64.data(), static_cast<qsizetype>(b64.size())),
                                                      QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  std::string sealed(decoded.decoded.constData(), static_cast<std::size_t>(decoded.decoded.size()));
  if (!is_protected(sealed)) return std::nullopt;
  return sealed;
}

} // namespace

bool is_sealed_member(const std::string &member) { return sealed_blob_of(member).has_value(); }

OpenedToken open_token_member(const std::string &member) {
  OpenedToken out;
  out.token = member;
  const auto sealed = sealed_blob_of(member);
  if (!sealed) return out;
  out.sealed = true;
  Unprotected opened = unprotect_detailed(*sealed);
  // Protected data that does not open (another user's key, altered) is no token at all.
  out.token = opened.plain.value_or(std::string());
  out.opened = opened.plain.has_value();
  out.reseal = opened.reseal;
  out.final = opened.final;
  out.store_away = opened.store_away;
  return out;
}

std::string token_from_member(const std::string &member) { return open_token_member(member).token; }

} // namespace vestria::platform
