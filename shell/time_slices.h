// How the system's scheduler shares a core between the game and what else runs there.
#pragma once

// Asks the scheduler for short turns on the core for the calling thread and the threads it
// starts after: a game that wakes for a timed step then takes the core from a busy program at
// once instead of at the end of that program's turn. The game's passes take a fraction of a
// millisecond, so short turns cost it nothing. Where the scheduler knows no such request (before
// Linux 6.12), nothing changes.
void AskForShortTimeSlices();
