// The pack's check: every file the viewer can ever read, read as the viewer reads it.
#pragma once

#include <string>
#include <vector>

struct PackCheck {
    int files = 0;                     // files checked, twins included
    std::vector<std::string> problems; // one line each, naming the file and what is wrong
    std::vector<std::string> notes;    // what is shown otherwise than stored, the pack still usable
};

// Checks the pack in the working directory: each picture decoded by the windows' own loader (one
// larger than its place is a note: it is shown reduced), the cursor with its hot spot, each NAME@2x
// twin beside a picture at exactly twice its size, each document and printable poster for existence,
// readability and as much of its format as can be checked without its program, and no two names in a
// folder that differ only in letter case where the viewer looks for one of them.
PackCheck checkPack();
