#include <gtest/gtest.h>

#include <QTimer>

#include <dlfcn.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/pages.h"
#include "ent-app/main/startup/give_back_memory.h"

namespace vestria {
namespace {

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

// A page's load ends with its status line: every page's, not the cockpit's busy flag alone, asks for the heap's
// free pages back, or a 10,000-row page's freed answer stays resident.
TEST(GiveBackMemory, EveryPagesLoadEndAsksForTheFreedMemoryBack) {
  App &app = App::instance();
  QTimer timer;
  timer.setSingleShot(true);
  timer.setInterval(3600 * 1000);
  give_back_memory_after_page_loads(app, timer);
  int pages = 0;
  for (const Page &page : page_table()) {
    if (page.status_property.empty()) continue;
    ++pages;
    const std::string name(page.status_property);
    const QVariant kept = app.property(name.c_str());
    timer.stop();
    ASSERT_TRUE(app.setProperty(name.c_str(), kept.toString() + QStringLiteral("（已载入）"))) << name;
    EXPECT_TRUE(timer.isActive()) << name;
    app.setProperty(name.c_str(), kept);
  }
  EXPECT_GT(pages, 1);
}

} // namespace
} // namespace vestria
