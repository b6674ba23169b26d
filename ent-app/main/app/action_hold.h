// How long a press's key stays held at the least (kActionHoldMs in the program). Tests of other behaviour that
// press one target again and again, each press a deliberate one, shorten it; the press tests keep it.
#pragma once

namespace vestria {

int action_hold_floor_ms();
void set_action_hold_floor_ms(int ms);

} // namespace vestria
