// Feeds every file of the given folders (or the given files) through the named fuzz target once: the seed corpus
// stays accepted by the normal build without libFuzzer.
//   fuzz_replay <target> <folder or file>...
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_targets.h"

int main(int argc, char **argv) {
  namespace fs = std::filesystem;
  const vestria::fuzz::Target *target = nullptr;
  for (const auto &t : vestria::fuzz::targets()) {
    if (argc > 1 && t.name == argv[1]) target = &t;
  }
  if (target == nullptr) {
    std::fprintf(stderr, "usage: %s <target> <folder or file>...; targets:", argv[0]);
    for (const auto &t : vestria::fuzz::targets()) std::fprintf(stderr, " %s", t.name.c_str());
    std::fprintf(stderr, "\n");
    return 2;
  }
  std::vector<fs::path> files;
  for (int i = 2; i < argc; ++i) {
    if (fs::is_directory(argv[i])) {
      for (const auto &e : fs::recursive_directory_iterator(argv[i]))
        if (e.is_regular_file()) files.push_back(e.path());
    } else {
      files.emplace_back(argv[i]);
    }
  }
  for (const fs::path &f : files) {
    std::ifstream in(f, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "cannot read %s\n", f.c_str());
      return 1;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    target->entry(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
  }
  std::printf("%s: %zu inputs\n", target->name.c_str(), files.size());
  return files.empty() ? 1 : 0;
}
