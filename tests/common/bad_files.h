// Damaged and hostile configuration files for the tests of the file readers and writers (standard library only,
// so that every test program can use it).
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace vestria::test {

struct BadFile {
  const char *what;
  std::string bytes;
  std::uintmax_t sparse_size = 0;  // when set, the file is extended to this size without writing it
};

// The malformed, truncated, huge (100 MB), duplicate-key and binary forms of a file whose good text is `good`;
// `duplicate` is the good text with one key given twice.
inline std::vector<BadFile> bad_files(const std::string &good, const std::string &duplicate) {
  std::string binary;
  for (int i = 0; i < 512; ++i) binary.push_back(static_cast<char>((i * 167) & 0xff));
  return {
      {"malformed", "{" + good},
      {"truncated", good.substr(0, good.size() / 2)},
      {"empty", ""},
      {"huge", good, 100u * 1000u * 1000u},
      {"duplicate key", duplicate},
      {"binary", binary},
      {"good text behind a NUL", std::string(1, '\0') + good},
  };
}

inline void write_bad_file(const std::filesystem::path &path, const BadFile &file) {
  std::filesystem::remove(path);
  std::ofstream(path, std::ios::binary) << file.bytes;
  if (file.sparse_size > 0) {
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(file.sparse_size)), 0);
  }
}

inline std::string file_bytes(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs `write` while each of `links` (names in `dir`: the target, a temporary name the writer uses) is a symbolic
// link to a file outside `dir`: the outside file must stay as it was.
inline void expect_write_stays_inside(const std::filesystem::path &dir, const std::vector<std::string> &links,
                                      const std::function<void()> &write) {
  namespace fs = std::filesystem;
  const fs::path outside = dir.parent_path() / (dir.filename().string() + "-outside.txt");
  const std::string original = "not yours";
  fs::create_directories(dir);
  std::ofstream(outside, std::ios::binary | std::ios::trunc) << original;
  for (const std::string &name : links) {
    fs::remove(dir / name);
    fs::create_symlink(outside, dir / name);
  }
  write();
  EXPECT_EQ(file_bytes(outside), original) << "written through a link in " << dir;
  for (const std::string &name : links)
    if (fs::is_symlink(dir / name)) fs::remove(dir / name);
  fs::remove(outside);
}

} // namespace vestria::test
