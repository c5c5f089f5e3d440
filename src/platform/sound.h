// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Desktop event sounds from the freedesktop.org sound theme, through libcanberra.

namespace brim {

// Plays the theme's sound for an event id such as "trash-empty" on a thread of its own and
// returns at once. Without a sound server, sound card or theme entry nothing is heard and
// nothing is reported. False when the sound was dropped because the previous one still plays.
bool PlayEventSound(const char* eventId, const char* description);

// Waits at most `milliseconds` for a sound still playing to end (a program about to end, whose
// end would cut it off).
void WaitForEventSound(int milliseconds);

}  // namespace brim
