#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ent-app/main/startup/give_back_memory.h"

namespace vestria {
namespace {

TEST(GiveBackMemory, OnlyReadOnlyFontFilesCount) {
  struct Case {
    const char *line;
    bool font;
  };
  const Case cases[] = {
      {"7f00-7f10 r--p 00000000 08:01 42  /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", true},
      {"7f00-7f10 r--p 00000000 08:01 42  /usr/share/fonts/truetype/dejavu/DejaVuSans.TTF", true},
      {"7f00-7f10 r--p 00000000 08:01 42  /home/u/.fonts/a b.otf\n", true},
      {"7f00-7f10 rw-p 00000000 08:01 42  /usr/share/fonts/x.ttf", false},   // written pages are its own
      {"7f00-7f10 r--s 00000000 08:01 42  /usr/share/fonts/x.ttf", false},   // shared
      {"7f00-7f10 r-xp 00000000 08:01 42  /usr/lib/libfreetype.so.6", false},
      {"7f00-7f10 r--p 00000000 08:01 42  /var/cache/fontconfig/abc-le64.cache-8", false},
      {"7f00-7f10 r--p 00000000 00:00 0 ", false},
      {"7f00-7f10 r--p 00000000 08:01 42  /tmp/ttf", false},
      {"", false},
  };
  for (const Case &c : cases) EXPECT_EQ(is_read_only_font_mapping(c.line), c.font) << c.line;
}

// Resident kilobytes of the mapping that starts at `at`, from /proc/self/smaps.
long resident_kb(const void *at) {
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool in = false;
  char start[32];
  std::snprintf(start, sizeof start, "%lx-", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(at)));
  while (std::getline(smaps, line)) {
    if (line.rfind(start, 0) == 0) in = true;
    else if (in && line.rfind("Rss:", 0) == 0) return std::atol(line.c_str() + 4);
  }
  return -1;
}

// A font file's pages leave the process and come back unchanged on the next read; a writable private mapping
// of one keeps what was written into it.
TEST(GiveBackMemory, DropsReadOnlyFontPagesAndKeepsWrittenOnes) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("give-back-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "Face.ttf";
  const std::size_t size = 1 << 20;
  {
    std::ofstream out(file, std::ios::binary);
    for (std::size_t i = 0; i < size; ++i) out.put(static_cast<char>(i * 7));
  }
  const int fd = open(file.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  auto *font = static_cast<const unsigned char *>(mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0));
  const int wfd = open(file.c_str(), O_RDONLY);
  auto *copy = static_cast<unsigned char *>(mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE, wfd, 0));
  ASSERT_NE(font, MAP_FAILED);
  ASSERT_NE(copy, MAP_FAILED);
  unsigned sum = 0;
  for (std::size_t i = 0; i < size; i += 4096) sum += font[i];
  for (std::size_t i = 0; i < size; i += 4096) copy[i] = 0xAB;
  EXPECT_GE(resident_kb(font), 1000);

  give_back_memory();
  EXPECT_LT(resident_kb(font), 100);
  unsigned again = 0;
  for (std::size_t i = 0; i < size; i += 4096) again += font[i];
  EXPECT_EQ(again, sum);
  for (std::size_t i = 0; i < size; i += 4096) ASSERT_EQ(copy[i], 0xAB) << i;

  munmap(const_cast<unsigned char *>(font), size);
  munmap(copy, size);
  close(fd);
  close(wfd);
  std::filesystem::remove_all(dir);
}

#if defined(__GLIBC__)
// What a fresh process sees of its big blocks once the heap is set up: 0 when the 256 KiB block was mapped apart
// and unmapped again after an 8 MiB one had been freed.
[[noreturn]] void check_big_blocks_mapped_apart() {
  share_heaps();
  map_big_blocks_apart();
  auto mapped_blocks = [] { return mallinfo2().hblks; };
  void *answer = std::malloc(8u << 20);
  if (answer == nullptr) std::_Exit(2);
  static_cast<volatile char *>(answer)[0] = 1;
  std::free(answer);
  const std::size_t before = mapped_blocks();
  void *rows = std::malloc(256u << 10);
  if (rows == nullptr) std::_Exit(2);
  const std::size_t with_rows = mapped_blocks();
  std::free(rows);
  const std::size_t after = mapped_blocks();
  std::fprintf(stderr, "mapped blocks: %zu, with the block %zu, after it %zu\n", before, with_rows, after);
  std::_Exit(with_rows == before + 1 && after == before ? 0 : 1);
}

// Left alone, glibc raises the size from which a block is mapped apart to the largest such block freed; after a
// 10,000-row answer's buffer went, a page's next big blocks would come from the heap and leave its pages resident.
// It runs in a process of its own: the free chunks other tests leave in this one's heap would serve any block.
TEST(GiveBackMemory, BigBlocksStayMappedApartAfterABiggerOneWasFreed) {
  if (dlsym(RTLD_DEFAULT, "__asan_init") != nullptr) GTEST_SKIP() << "the sanitizer's heap, not glibc's, is in use";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(check_big_blocks_mapped_apart(), ::testing::ExitedWithCode(0), "");
}
#endif

} // namespace
} // namespace vestria
