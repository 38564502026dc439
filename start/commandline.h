// The viewer's command line: posters [--check] [--zoom FACTOR|fit] [--screen NAME|NUMBER|projector|list]
// [--present] [PACK], --help, --version.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <string>

struct Options {
    QString pack;                      // the folder named on the command line; "" for none
    bool check = false;                // check the pack and end instead of showing the windows
    std::optional<std::string> zoom;   // --zoom's value as given (see zoom.h); none without --zoom
    std::optional<std::string> screen; // --screen's value as given (see screens.h); none without it
    bool present = false;              // the class's view on the largest other screen, the presenter's here
};

struct Parsed {
    std::optional<Options> options; // where the program goes on
    int exitStatus = 0;             // where it ends here: after --help or --version 0, on a mistake 2
};

// Names the application object: the program's name and version, as --version prints them.
void nameTheProgram();

// Parses the arguments (the program's name first). --help and --version print to standard output;
// an unknown option or a surplus argument prints the mistake and the usage to standard error. Needs
// a QCoreApplication (for the program's name and version), and no display.
Parsed parseCommandLine(const QStringList& arguments);
