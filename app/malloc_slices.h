// The text view keeps a long listing in many small blocks (lines, segments, tags). Before 2.76,
// GLib takes them from its slice allocator, which never hands memory back to the system, so a
// window that once showed half a million lines kept that memory for the rest of its run. With
// G_SLICE=always-malloc they come from malloc, whose free pages the result area gives back
// after clearing a long listing.
#pragma once

// The variable is read as GLib starts, before main, so the program starts itself once more with
// it set. Returns at once when G_SLICE is set already (by the user, or by the first start) or
// GLib is 2.76 or newer; also returns when the new start could not be made.
void restartWithMallocSlices(char** argv);
