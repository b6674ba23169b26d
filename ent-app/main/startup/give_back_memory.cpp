#include "ent-app/main/startup/give_back_memory.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace vestria {

bool is_read_only_font_mapping(std::string_view line) {
  // "start-end perms offset dev inode path"
  const std::size_t perms = line.find(' ');
  if (perms == std::string_view::npos || line.substr(perms + 1, 4) != "r--p") return false;
  const std::size_t slash = line.find('/');
  if (slash == std::string_view::npos) return false;
  std::string_view path = line.substr(slash);
  while (!path.empty() && (path.back() == ' ' || path.back() == '\n')) path.remove_suffix(1);
  auto ends_with = [&](std::string_view suffix) {
    if (path.size() < suffix.size()) return false;
    for (std::size_t i = 0; i < suffix.size(); ++i) {
      const char c = path[path.size() - suffix.size() + i];
      if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != suffix[i]) return false;
    }
    return true;
  };
  return ends_with(".ttc") || ends_with(".ttf") || ends_with(".otf") || ends_with(".otc");
}

void share_heaps() {
#ifdef __GLIBC__
  // By default each thread that allocates may get a heap of its own (up to eight per core). Workers come and go
  // with every page load; what they leave scattered over their heaps keeps whole pages resident after they end.
  mallopt(M_ARENA_MAX, 2);
#endif
}

void map_big_blocks_apart() {
#ifdef __GLIBC__
  // Blocks from 128 KiB up (an answer's buffer, a list's rows) are mapped apart and unmapped when freed. Left to
  // itself the heap raises this line to the largest block it has freed, and a 10,000-row page's blocks then
  // land among small lasting ones, keeping their pages resident after the page is gone.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

void give_back_memory() {
  malloc_trim(0);
#ifdef __linux__
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (!is_read_only_font_mapping(line)) continue;
    char *end = nullptr;
    const std::uintptr_t start = std::strtoull(line.c_str(), &end, 16);
    if (end == nullptr || *end != '-') continue;
    const std::uintptr_t stop = std::strtoull(end + 1, nullptr, 16);
    // A private read-only file mapping has no page of its own: dropping one only unmaps the file's page.
    if (stop > start) madvise(reinterpret_cast<void *>(start), stop - start, MADV_DONTNEED);
  }
#endif
}

} // namespace vestria
