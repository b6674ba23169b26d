// Hands memory the window no longer uses back to the system once a screen has settled.
#pragma once

#include <cstddef>
#include <string_view>

namespace vestria {

// Frees the heap's unused pages and drops the pages of the font files this process has mapped: glyphs already
// drawn live in the glyph caches, and a font page needed again comes back from the file cache on first use.
void give_back_memory();

// Lets all threads share two heaps; called before any thread starts.
void share_heaps();

// From here on, big blocks are mapped apart from the heap and unmapped when freed. Not from the start: a fresh
// mapping costs a page fault per page, and start-up, which frees and takes many big blocks before the first
// frame, is quicker reusing the heap's.
void map_big_blocks_apart();

// Whether a /proc/self/maps line is a font file mapped read-only (the only mappings whose pages are dropped).
bool is_read_only_font_mapping(std::string_view maps_line);

} // namespace vestria
