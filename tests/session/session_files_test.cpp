// "session.json", "portal-session.json" and the protection of the stored token.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ent-app/api/session.h"
#include "platform/file_io.h"
#include "platform/known_folders.h"
#include "platform/protect.h"
#include "tests/common/bad_files.h"

namespace vestria {
namespace {

namespace fs = std::filesystem;

// Follows a login from a Session to its two files and back: the exact text, the strict reader, the
// sealing of the token, the file modes and the handling of files that cannot be used. Writing
// seals the token and puts the result into the text; read_stored_session parses the text and opens
// the token again. The tests share one key file, so a test that removes or damages it must put the
// saved bytes back at its end, or data sealed before would no longer open. Folders are separate,
// one name per test.
Session sample_session() {
  return Session{"tok-123", "t-9", "岚序示范科技", "enterprise", "admin", {"agents.run", "kb.read"}, 1767225600};
}

// Clears what an earlier run left but does not create the folder, so the writers have to make it
// themselves. A missing folder is no error here.
fs::path fresh_dir(const std::string &name) {
  const fs::path dir = fs::path(platform::roaming_app_data().value()) / ("files-" + name);
  std::error_code ec;
  fs::remove_all(dir, ec);
  return dir;
}

unsigned mode_of(const fs::path &p) {
  // Starts as zero, so a path that does not exist gives mode 0 and fails the comparison with 0600
  // or 0700.
  struct stat st{};
  ::stat(p.c_str(), &st);
  return st.st_mode & 0777;
}

TEST(SessionFile, ExactBytes) {
  // The token member is a separate argument and replaces the session's own "tok-123" in the text.
  // That lets the caller pass the sealed form without changing the session. The text ends at the
  // brace, with no line break.
  EXPECT_EQ(session_file_text(sample_session(), "MEMBER"),
            "{\n"
            "  \"token\": \"MEMBER\",\n"
            "  \"tenant_id\": \"t-9\",\n"
            "  \"tenant_name\": \"岚序示范科技\",\n"
            "  \"plan\": \"enterprise\",\n"
            "  \"role\": \"admin\",\n"
            "  \"permissions\": [\n"
            "    \"agents.run\",\n"
            "    \"kb.read\"\n"
            "  ],\n"
            "  \"saved_at\": 1767225600\n"
            "}");
  Session empty;
  // An empty list stays on one line as [], unlike the filled one above.
  EXPECT_EQ(session_file_text(empty, ""),
            "{\n  \"token\": \"\",\n  \"tenant_id\": \"\",\n  \"tenant_name\": \"\",\n  \"plan\": \"\",\n"
            "  \"role\": \"\",\n  \"permissions\": [],\n  \"saved_at\": 0\n}");
  Session odd;
  odd.tenant_name = "引号\"与\\斜杠\n换行";
  // The largest value must come out as unsigned: read as signed it would be -1, and a double would
  // lose its last digits.
  odd.saved_at = UINT64_MAX;
  const std::string text = session_file_text(odd, "");
  EXPECT_NE(text.find("\"tenant_name\": \"引号\\\"与\\\\斜杠\\n换行\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"saved_at\": 18446744073709551615\n}"), std::string::npos);
}

TEST(PortalSessionFile, ExactBytes) {
  // The portal's form differs from session.json: keys in alphabetical order, the tenant id under
  // "tenant", no permissions, and a fixed "token_type".
  EXPECT_EQ(portal_session_file_text(sample_session(), "demo@vestria.example", "tok-123"),
            "{\n"
            "  \"email\": \"demo@vestria.example\",\n"
            "  \"plan\": \"enterprise\",\n"
            "  \"role\": \"admin\",\n"
            "  \"saved_at\": 1767225600,\n"
            "  \"tenant\": \"t-9\",\n"
            "  \"tenant_name\": \"岚序示范科技\",\n"
            "  \"token\": \"tok-123\",\n"
            "  \"token_type\": \"tenant\"\n"
            "}");
}

TEST(SessionFile, StrictReader) {
  struct Case {
    const char *name;
    std::string text;
    bool readable;
  };
  // A missing key is fine, but a key that is present must have its exact type, so null is refused
  // where absence is not. 18446744073709551616 is one more than 64 bits hold and is refused, not
  // wrapped to 0. A repeated key is refused even when its name is unknown, and only white space
  // may follow the object.
  const Case cases[] = {
      {"written form", session_file_text(sample_session(), "tok-123"), true},
      {"token only", R"({"token":"abc"})", true},
      {"empty object", "{}", true},
      {"unknown keys ignored", R"({"token":"a","extra":[1,{"x":null}],"saved_at":5})", true},
      {"trailing white space", "{\"token\":\"a\"}\n\t \r\n", true},
      {"permissions null", R"({"token":"a","permissions":null})", false},
      {"permissions a string", R"({"token":"a","permissions":"agents.run"})", false},
      {"permission not a text", R"({"token":"a","permissions":["a",1]})", false},
      {"token a number", R"({"token":123})", false},
      {"tenant_name null", R"({"token":"a","tenant_name":null})", false},
      {"saved_at negative", R"({"token":"a","saved_at":-1})", false},
      {"saved_at fraction", R"({"token":"a","saved_at":1.5})", false},
      {"saved_at a text", R"({"token":"a","saved_at":"1"})", false},
      {"saved_at beyond 64 bits", R"({"token":"a","saved_at":18446744073709551616})", false},
      {"duplicate key", R"({"token":"a","token":"b"})", false},
      {"duplicate unknown key", R"({"token":"a","x":1,"x":2})", false},
      {"text after the object", R"({"token":"a"} {})", false},
      {"not an object", R"(["token"])", false},
      {"empty file", "", false},
      {"broken", R"({"token":"a")", false},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(parse_session_file_text(c.text).has_value(), c.readable) << c.name;
  }
  // The parser returns the token member as it stands in the text; opening a sealed one is a
  // separate step, done by token_from_member.
  const auto s = parse_session_file_text(session_file_text(sample_session(), "tok-123"));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->token, "tok-123");
  EXPECT_EQ(s->tenant_name, "岚序示范科技");
  EXPECT_EQ(s->permissions, (std::vector<std::string>{"agents.run", "kb.read"}));
  EXPECT_EQ(s->saved_at, 1767225600u);
  const auto only = parse_session_file_text(R"({"token":"abc"})");
  EXPECT_EQ(only->tenant_id, "");
  EXPECT_TRUE(only->permissions.empty());
  EXPECT_EQ(only->saved_at, 0u);
}

TEST(Protect, RoundTripAndTampering) {
  const auto sealed = platform::protect("secret-token");
  ASSERT_TRUE(sealed);
  EXPECT_EQ(sealed->find("secret-token"), std::string::npos);
  EXPECT_EQ(platform::unprotect(*sealed).value_or("?"), "secret-token");
  EXPECT_NE(*platform::protect("secret-token"), *sealed) << "a fresh nonce every time";
  // An empty text can be sealed too. The "?" fallback keeps its empty result apart from a failed
  // opening.
  EXPECT_EQ(platform::unprotect(*platform::protect("")).value_or("?"), "");

  std::string flipped = *sealed;
  // A single changed bit in the middle must make the opening fail, not return altered text.
  flipped[flipped.size() / 2] ^= 0x01;
  EXPECT_FALSE(platform::unprotect(flipped));
  EXPECT_FALSE(platform::unprotect("secret-token"));
  EXPECT_FALSE(platform::unprotect(""));

  const auto key = platform::protect_key_path();
  ASSERT_TRUE(key);
  // The key opens the stored tokens, so only the owner may read the file or enter its folder.
  EXPECT_EQ(mode_of(*key), 0600u);
  EXPECT_EQ(mode_of(key->parent_path()), 0700u);
}

TEST(Protect, AnotherKeyDoesNotOpen) {
  const auto sealed = platform::protect("secret-token");
  ASSERT_TRUE(sealed);
  const fs::path key = *platform::protect_key_path();
  // Keeps the key's bytes before the file is removed; without them the blob sealed above could not
  // be opened again at the end.
  const auto saved = platform::read_file(key);
  ASSERT_TRUE(saved);
  fs::remove(key);
  // A new key is made on the next protect; the old blob no longer opens.
  ASSERT_TRUE(platform::protect("other"));
  EXPECT_FALSE(platform::unprotect(*sealed));
  // Sealing and opening both work under the new key, so the failure just above comes from the
  // changed key alone.
  EXPECT_EQ(token_from_member(*protect_token("x")), "x");
  // Restore the first key for the other tests.
  ASSERT_TRUE(platform::write_file_atomic(key, *saved, true));
  EXPECT_EQ(platform::unprotect(*sealed).value_or("?"), "secret-token");
}

TEST(SessionFile, TokenMember) {
  const auto member = protect_token("ent_abc");
  ASSERT_TRUE(member);
  EXPECT_EQ(member->rfind("vpd1:", 0), 0u);
  EXPECT_EQ(member->find("ent_abc"), std::string::npos);
  EXPECT_EQ(token_from_member(*member), "ent_abc");
  // A member that is not protected data is the token as issued.
  EXPECT_EQ(token_from_member("ent_plain_token"), "ent_plain_token");
  // The prefix alone does not make a member protected data. When what follows is not base64, the
  // whole member comes back, prefix included.
  EXPECT_EQ(token_from_member("vpd1:not base64!"), "vpd1:not base64!");
  // Valid base64 is not enough either: these eight characters hold only five bytes, and the member
  // is again taken as the token itself.
  EXPECT_EQ(token_from_member("vpd1:aGVsbG8="), "vpd1:aGVsbG8=");
  EXPECT_EQ(token_from_member(""), "");
  // Protected data that does not open is no token.
  std::string broken = *member;
  // Six from the end lies before the last group of four, the only one that can hold padding, so
  // the changed character surely alters a decoded byte.
  char &c = broken[broken.size() - 6];  // inside the tag
  // Picks a letter that differs from the present one, whatever the fresh nonce made of it, and
  // stays within the base64 alphabet.
  c = c == 'A' ? 'B' : 'A';
  EXPECT_EQ(token_from_member(broken), "");
}

TEST(SessionFile, WrittenAtomicallyOwnerOnlyAndReadBack) {
  // Neither this folder nor its parent exists yet, so the first write has to create both.
  const fs::path dir = fresh_dir("write") / "nested";
  ASSERT_TRUE(write_session_file(dir, sample_session()));
  ASSERT_TRUE(write_portal_session_file(dir, sample_session(), "a@b.cn"));
  EXPECT_EQ(mode_of(dir / "session.json"), 0600u);
  EXPECT_EQ(mode_of(dir / "portal-session.json"), 0600u);
  const std::string text = platform::read_file(dir / "session.json").value();
  EXPECT_EQ(text.find("tok-123"), std::string::npos) << "the token is stored protected";
  // The portal's file: the same bytes but for its token, which is sealed too and opens for this user.
  const std::string portal = platform::read_file(dir / "portal-session.json").value();
  EXPECT_EQ(portal.find("tok-123"), std::string::npos) << "the token is stored protected";
  // The text searched for is 10 characters long, so this is the first character of the value.
  // "token_type" does not match, because its name goes on where the quote is expected.
  const std::size_t at = portal.find("\"token\": \"") + 10;
  // Base64 contains no quote, so the next one ends the value.
  const std::string member = portal.substr(at, portal.find('"', at) - at);
  EXPECT_EQ(token_from_member(member), "tok-123");
  // Sealing gives other bytes each time, so the expected text is built with the member just read
  // from the file.
  EXPECT_EQ(portal, portal_session_file_text(sample_session(), "a@b.cn", member));
  const auto back = read_stored_session(dir).session;
  ASSERT_TRUE(back);
  EXPECT_EQ(back->token, "tok-123");
  EXPECT_EQ(back->role, "admin");

  // Replacing leaves no temporary files behind.
  Session other = sample_session();
  other.token = "tok-456";
  ASSERT_TRUE(write_session_file(dir, other));
  EXPECT_EQ(read_stored_session(dir).session->token, "tok-456");
  int files = 0;
  for (const auto &e : fs::directory_iterator(dir)) {
    (void)e;
    ++files;
  }
  // One file for the session and one for the portal; a temporary file left by the second write
  // would make it three.
  EXPECT_EQ(files, 2);

  // A plain token written by an earlier version is read as it stands.
  std::ofstream(dir / "session.json", std::ios::trunc) << R"({"token":"ent_plain","role":"member"})";
  EXPECT_EQ(read_stored_session(dir).session->token, "ent_plain");

  delete_session_file(dir);
  delete_portal_session_file(dir);
  EXPECT_FALSE(fs::exists(dir / "session.json"));
  EXPECT_FALSE(fs::exists(dir / "portal-session.json"));
  delete_session_file(dir);  // missing: ignored
  // A missing folder is ignored like a missing file.
  delete_session_file(fresh_dir("never-made"));
  EXPECT_FALSE(read_stored_session(dir).session);
}

TEST(ConfigFiles, ReaderRefusesWhatIsNotASmallRegularFile) {
  const fs::path dir = fresh_dir("readers");
  ASSERT_TRUE(platform::ensure_dir(dir / "sub"));
  // New folders hold the session files and the key: owner-only.
  EXPECT_EQ(mode_of(dir), 0700u);
  EXPECT_EQ(mode_of(dir / "sub"), 0700u);

  // A FIFO would block the open and the read forever; a device never ends.
  ASSERT_EQ(::mkfifo((dir / "session.json").c_str(), 0600), 0);
  // Must come before read_stored_session, which may delete a file it cannot use; a refusal after
  // that could simply mean that the file is gone.
  EXPECT_FALSE(platform::read_file(dir / "session.json"));
  EXPECT_FALSE(read_stored_session(dir).session);
  // Frees the name for the link below. It is no error if the reader has already removed the file.
  fs::remove(dir / "session.json");
  fs::create_symlink("/dev/zero", dir / "session.json");
  EXPECT_FALSE(read_stored_session(dir).session);
  fs::remove(dir / "session.json");

  // At most 1 MiB: one byte more is malformed even when the text would parse.
  const std::string head = R"({"token":"ent_plain","role":"member"})";
  // Padding with blanks brings the file to exactly the limit while keeping it valid, since the
  // parser accepts white space after the object.
  std::ofstream(dir / "session.json", std::ios::binary)
      << head << std::string(platform::kMaxReadBytes - head.size(), ' ');
  EXPECT_EQ(read_stored_session(dir).session.value_or(Session{}).token, "ent_plain");
  // One more blank changes only the size, so the refusals below cannot come from the content.
  std::ofstream(dir / "session.json", std::ios::binary | std::ios::app) << ' ';
  EXPECT_FALSE(platform::read_file(dir / "session.json"));
  EXPECT_FALSE(read_stored_session(dir).session);
}

TEST(ConfigFiles, BadFilesAreNoSession) {
  const fs::path dir = fresh_dir("bad");
  ASSERT_TRUE(store_login_files(dir, sample_session(), "a@b.cn"));
  std::string twice = test::file_bytes(dir / "session.json");
  // Goes in before the closing brace and repeats "role", which the file already has. The result is
  // well-formed JSON that only the rule against repeated keys refuses.
  twice.insert(twice.rfind('}'), ",\"role\":\"member\"");
  // Unreadable like a token that no key opens: the user is told, and the portal's file, whose token is live,
  // goes with it.
  const std::string portal = test::file_bytes(dir / "portal-session.json");
  // An empty text here would mean that the rounds below put back a portal file without content.
  ASSERT_FALSE(portal.empty());
  for (const test::BadFile &bad : test::bad_files(test::file_bytes(dir / "session.json"), twice)) {
    test::write_bad_file(dir / "session.json", bad);
    // Written again in each round, because the read in the round before deleted it together with
    // session.json.
    std::ofstream(dir / "portal-session.json", std::ios::binary) << portal;
    const StoredSession stored = read_stored_session(dir);
    EXPECT_FALSE(stored.session) << bad.what;
    EXPECT_TRUE(stored.unreadable) << bad.what;
    // An unusable file is reported as unreadable and not as locked; the two are separate outcomes.
    EXPECT_FALSE(stored.locked) << bad.what;
    EXPECT_FALSE(fs::exists(dir / "session.json")) << bad.what;
    EXPECT_FALSE(fs::exists(dir / "portal-session.json")) << bad.what;
  }
  // No file at all is no login, and nothing to say.
  const StoredSession none = read_stored_session(dir);
  EXPECT_FALSE(none.session);
  EXPECT_FALSE(none.unreadable);
}

TEST(ConfigFiles, WritesNeverFollowALinkOutOfTheFolder) {
  const fs::path dir = fresh_dir("links");
  // The helper gets the folder, the names under which a link could lie, and the writes to run.
  test::expect_write_stays_inside(dir, {"session.json", "portal-session.json"}, [&] {
    EXPECT_TRUE(write_session_file(dir, sample_session()));
    EXPECT_TRUE(write_portal_session_file(dir, sample_session(), "a@b.example"));
  });
  // After the write the name must hold a file of its own, not a link that leads elsewhere.
  EXPECT_FALSE(fs::is_symlink(dir / "session.json"));
  EXPECT_EQ(read_stored_session(dir).session.value_or(Session{}).token, "tok-123");
  EXPECT_NE(test::file_bytes(dir / "portal-session.json").find("a@b.example"), std::string::npos);

  // A new key file goes through a temporary name another program could have planted as a link.
  const fs::path key = *platform::protect_key_path();
  const auto saved = platform::read_file(key);
  ASSERT_TRUE(saved);
  // With the key gone, the next protect has to create one, which is the write under test.
  fs::remove(key);
  // The name is built from the key's file name, ".new-" and the process id. It has to match the
  // one used when the key is written, or the test would watch a name that is not in use.
  test::expect_write_stays_inside(key.parent_path(), {key.filename().string() + ".new-" + std::to_string(::getpid())},
                                  [] { EXPECT_TRUE(platform::protect("x")); });
  // symlink_status looks at the name itself, so a link to a regular file would not pass.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(key)));
  EXPECT_EQ(platform::read_file(key).value_or("").size(), 32u);
  ASSERT_TRUE(platform::write_file_atomic(key, *saved, true));
}

TEST(Protect, BadKeyFileIsNeitherUsedNorReplaced) {
  const auto sealed = platform::protect("secret-token");
  ASSERT_TRUE(sealed);
  const fs::path key = *platform::protect_key_path();
  const auto saved = platform::read_file(key);
  ASSERT_TRUE(saved);
  // The doubled bytes give a key file of 64 bytes instead of 32: readable, but of the wrong
  // length.
  for (const test::BadFile &bad : test::bad_files(*saved, *saved + *saved)) {
    test::write_bad_file(key, bad);
    // Taken after the bad file is written and compared at the end of the round, to show that
    // neither call has replaced it.
    const std::uintmax_t size = fs::file_size(key);
    // Data sealed under the key it should hold must stay recoverable: nothing seals under a new key meanwhile.
    EXPECT_FALSE(platform::unprotect(*sealed)) << bad.what;
    // A missing key is made anew, but a bad one makes protect fail. Otherwise a fresh key would
    // take its place and older data could not be opened even after the right key came back.
    EXPECT_FALSE(platform::protect("other")) << bad.what;
    EXPECT_EQ(fs::file_size(key), size) << bad.what;
  }
  ASSERT_TRUE(platform::write_file_atomic(key, *saved, true));
  // The old blob opens once the right bytes are back, so the failed calls did it no harm.
  EXPECT_EQ(platform::unprotect(*sealed).value_or("?"), "secret-token");
}

TEST(SessionFile, TokenWithControlCharactersIsNoSession) {
  const fs::path dir = fresh_dir("control");
  ASSERT_TRUE(platform::ensure_dir(dir));
  // The token is sent in the Authorization header, where a line break would start another header.
  // The fourth text needs its length of 5, because a plain C string would end at the zero byte.
  const std::vector<std::string> tokens = {"ent\r\nX-Injected: yes", "ent\nx", "ent\tx", std::string("ent\0x", 5),
                                           "ent\x7fx"};
  for (const std::string &token : tokens) {
    Session s = sample_session();
    s.token = token;
    // Writing accepts such a token; it is the reader that refuses it. Once sealed, the characters
    // are hidden in base64, so the check has to follow the opening.
    ASSERT_TRUE(write_session_file(dir, s));
    EXPECT_FALSE(read_stored_session(dir).session) << token;
    // The same token unsealed: JSON escapes its control characters, so the text parses and the
    // refusal comes from the token's value.
    std::ofstream(dir / "session.json", std::ios::trunc) << session_file_text(s, token);
    EXPECT_FALSE(read_stored_session(dir).session) << "plain " << token;
  }
  EXPECT_TRUE(valid_token("ent_abc.DEF-123~+/="));
  EXPECT_FALSE(valid_token(""));
  EXPECT_FALSE(valid_token("a b\r"));
}

TEST(RoleLabel, Table) {
  EXPECT_EQ(role_label_for("owner"), "管理员");
  EXPECT_EQ(role_label_for("admin"), "管理员");
  EXPECT_EQ(role_label_for("member"), "成员");
  EXPECT_EQ(role_label_for("manager"), "部门经理");
  // Roles are compared exactly, with no change of case and no trimming. Anything outside the four
  // known names, the empty text included, gets the general label, which differs from that of
  // "member".
  EXPECT_EQ(role_label_for("Admin"), "企业成员");
  EXPECT_EQ(role_label_for(" admin"), "企业成员");
  EXPECT_EQ(role_label_for(""), "企业成员");
  EXPECT_EQ(role_label_for("auditor"), "企业成员");
}

} // namespace
} // namespace vestria
