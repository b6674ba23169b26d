// TLS: only the built-in roots are trusted; a server certificate outside them fails before any answer.
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <vestria/settings.h>

#include "ent-app/api/api_client.h"
#include "tests/sample_platform/sample_platform.h"

namespace vestria {
namespace {

namespace fs = std::filesystem;

// A throw-away self-signed certificate for 127.0.0.1, written as PEM files into `dir`.
struct SelfSigned {
  // Handed to a client as extra trust, while `files` gives the server the same certificate with
  // its key.
  std::string cert_pem;
  sample::TlsFiles files;
};

std::string bio_text(BIO *bio) {
  char *data = nullptr;
  const long n = BIO_get_mem_data(bio, &data);
  // The memory belongs to the BIO and has no terminating zero, so it is copied by length and must
  // be read before BIO_free.
  return std::string(data, static_cast<std::size_t>(n));
}

SelfSigned make_self_signed(const fs::path &dir) {
  EVP_PKEY *key = EVP_EC_gen("P-256");
  X509 *x = X509_new();
  // Versions count from zero, so 2 means X.509 v3, the version that allows extensions.
  X509_set_version(x, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(x), 4711);
  // Valid from a minute ago, so a small clock difference cannot make it "not yet valid", and for
  // one hour from now.
  X509_gmtime_adj(X509_getm_notBefore(x), -60);
  X509_gmtime_adj(X509_getm_notAfter(x), 3600);
  X509_set_pubkey(x, key);
  X509_NAME *name = X509_get_subject_name(x);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("127.0.0.1"), -1, -1,
                             0);
  // Issuer and subject are the same name, which together with signing by its own key makes the
  // certificate self-signed.
  X509_set_issuer_name(x, name);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, x, x, nullptr, nullptr, 0);
  // The client connects by address, so the address has to appear as an IP entry in the alternative
  // names. CA:TRUE lets the certificate act as its own trust anchor.
  for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"}, std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    X509_add_ext(x, ext, -1);
    // X509_add_ext stores a copy, so the extension is still ours to free.
    X509_EXTENSION_free(ext);
  }
  // Signed last, because the signature covers the fields and extensions set above.
  X509_sign(x, key, EVP_sha256());

  SelfSigned out;
  BIO *cert_bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(cert_bio, x);
  out.cert_pem = bio_text(cert_bio);
  BIO *key_bio = BIO_new(BIO_s_mem());
  // No cipher is given, so the key is written unencrypted and the server needs no passphrase.
  PEM_write_bio_PrivateKey(key_bio, key, nullptr, nullptr, 0, nullptr, nullptr);
  const std::string key_pem = bio_text(key_bio);
  BIO_free(cert_bio);
  BIO_free(key_bio);
  X509_free(x);
  EVP_PKEY_free(key);

  out.files.cert_pem_path = (dir / "cert.pem").string();
  out.files.key_pem_path = (dir / "key.pem").string();
  std::ofstream(out.files.cert_pem_path) << out.cert_pem;
  std::ofstream(out.files.key_pem_path) << key_pem;
  return out;
}

class TlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = ::testing::TempDir() + "vestria-tls-XXXXXX";
    // mkdtemp writes the final name over the X's in place, so `tmpl` is the real path only after
    // this call.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    cert_ = make_self_signed(dir_);
    platform_ = std::make_unique<sample::SamplePlatform>(cert_.files);
    ASSERT_GT(platform_->start(), 0);
  }
  void TearDown() override {
    platform_->stop();
    // The error_code overload does not throw if the directory cannot be removed.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  ApiResult login(const ClientOptions &base) {
    ClientOptions o = base;
    o.base_url = platform_->base_url();
    // The handshake may be slow on a loaded machine or under the sanitizers; the verdict does not depend on it.
    o.connect_timeout = std::chrono::seconds(60);
    auto cl = build_api_client(o);
    return api_request(*cl, "POST", "/api/ent/auth/login",
                       nlohmann::ordered_json{{"access_code", settings::kDemoAccessCode}}, false);
  }

  fs::path dir_;
  SelfSigned cert_;
  std::unique_ptr<sample::SamplePlatform> platform_;
};

TEST_F(TlsTest, CertificateOutsideTheBuiltInRootsFails) {
  ApiResult r = login({});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().status, 0);
  EXPECT_FALSE(r.error().message.empty());
  EXPECT_TRUE(platform_->requests().empty()) << "nothing may reach an untrusted server";
}

TEST_F(TlsTest, SystemStoreAndCaVariablesAreNotConsulted) {
  // Point every CA variable curl and OpenSSL know at the server's own certificate: still refused.
  const std::string cert = cert_.files.cert_pem_path;
  // login() builds its client after this, so variables read at construction are covered too. They
  // are removed before the first assertion that could return early.
  for (const char *v : {"CURL_CA_BUNDLE", "SSL_CERT_FILE", "SSL_CERT_DIR"}) ::setenv(v, cert.c_str(), 1);
  ApiResult r = login({});
  for (const char *v : {"CURL_CA_BUNDLE", "SSL_CERT_FILE", "SSL_CERT_DIR"}) ::unsetenv(v);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().status, 0);
}

TEST_F(TlsTest, TrustedCertificateConnects) {
  ClientOptions o;
  // The only difference from the refused logins. Success here shows that those failed over trust
  // and not over a faulty certificate or server.
  o.extra_trust_pem = cert_.cert_pem;
  ApiResult r = login(o);
  ASSERT_TRUE(r.ok()) << r.error().message;
  EXPECT_TRUE(r.value()["token"].is_string());
}

TEST(TrustAnchors, BuiltInAtBuildTime) {
  const std::string_view pem = builtin_trust_pem();
  EXPECT_GE(builtin_trust_anchor_count(), 100);
  EXPECT_EQ(pem.substr(0, 27), "-----BEGIN CERTIFICATE-----");
  // Every anchor parses.
  BIO *bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  int parsed = 0;
  // Reading stops at the first block that does not parse as well as at the end, so a damaged
  // anchor shows up as a count that is too low.
  while (X509 *x = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
    ++parsed;
    X509_free(x);
  }
  BIO_free(bio);
  EXPECT_EQ(parsed, builtin_trust_anchor_count());
}

} // namespace
} // namespace vestria
