// Hands memory the window no longer uses back to the system once a screen has settled.
#pragma once

class QTimer;

namespace vestria {

class App;

// Frees the heap's unused pages. Font files' mapped pages are left alone: they are the page cache's, shared and
// clean, so dropping them frees nothing and only makes the next new glyph fault them back in.
void give_back_memory();

// Every page's load ends by writing its status line: from then on, `timer` (whose timeout gives back memory) is
// started by each, so that what a page's answer, its parse and the rows it replaced freed goes back too; at
// 10,000 rows, tens of megabytes the heap would otherwise keep.
void give_back_memory_after_page_loads(App &app, QTimer &timer);

// Lets all threads share two heaps; called before any thread starts.
void share_heaps();

// From here on, big blocks are mapped apart from the heap and unmapped when freed. Not from the start: a fresh
// mapping costs a page fault per page, and start-up, which frees and takes many big blocks before the first
// frame, is quicker reusing the heap's.
void map_big_blocks_apart();

} // namespace vestria
