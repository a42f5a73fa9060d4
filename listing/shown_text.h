// Texts as the result area and the text formats show them. A text is read by the program's
// text rule (UTF-8, else Windows-1252) and then made unable to act on anything around it: a
// control character or a bidirectional control would reorder, break or blank the line, or
// speak to the terminal, and a pile of combining marks would stack over the lines above.
#pragma once

#include <string>
#include <string_view>

// The most combining marks one character keeps; later ones are dropped.
constexpr int kMostMarksPerCharacter = 4;

// `text` (one run) read by the text rule, as UTF-8, with U+FFFD in place of each character that
// would not show as itself:
//  - the control characters (C0, DEL, C1) other than tab and "\n", which a run may end with;
//  - the line and paragraph separators U+2028 and U+2029;
//  - the bidirectional controls U+061C, U+200E, U+200F, U+202A-U+202E and U+2066-U+2069;
//  - a combining mark with no character of its own run to sit on (at the start of the run, or
//    after a tab or "\n"), so that it cannot join the run before.
// A character keeps at most kMostMarksPerCharacter combining marks (format characters such as
// U+200D between them count with them). The result is the same again when shown once more, and
// shown runs joined show as themselves: written ahead, runs may reach a text sink joined.
std::string shownText(std::string_view text);

// Appends shownText(text) to `out`.
void appendShownText(std::string& out, std::string_view text);

// True when shownText(text) is `text` because it holds only printable ASCII, tabs and "\n": the
// common case, which needs no copy.
bool showsAsItIs(std::string_view text);
