// Scheduling of background threads.
#pragma once

namespace vestria::platform {

// Lowers the calling thread's scheduling priority below the UI and render threads: with few cores, a worker
// parsing a large answer then takes the time frames leave over instead of holding frames back. Best effort.
void lower_this_thread_priority();

} // namespace vestria::platform
