// Hands memory the window no longer uses back to the system once a screen has settled.
#pragma once

namespace vestria {

// Frees the heap's unused pages. Font files' mapped pages are left alone: they are the page cache's, shared and
// clean, so dropping them frees nothing and only makes the next new glyph fault them back in.
void give_back_memory();

// Lets all threads share two heaps; called before any thread starts.
void share_heaps();

// From here on, big blocks are mapped apart from the heap and unmapped when freed. Not from the start: a fresh
// mapping costs a page fault per page, and start-up, which frees and takes many big blocks before the first
// frame, is quicker reusing the heap's.
void map_big_blocks_apart();

} // namespace vestria
