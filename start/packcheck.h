// The pack's check: every file the viewer can ever read, read as the viewer reads it.
#pragma once

#include <string>
#include <vector>

struct PackCheck {
    int files = 0;                     // files checked, twins included
    std::vector<std::string> problems; // one line each, naming the file and what is wrong
};

// Checks the pack in the working directory: each picture decoded by the windows' own loader, the
// cursor with its hot spot, each NAME@2x twin beside a picture at exactly twice its size, and each
// document and printable poster for existence and readability.
PackCheck checkPack();
