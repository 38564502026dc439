/*
 * Turns the argument list into either Options to go on with, or no Options and the status to end
 * with. Parse errors are settled first, then help, version and the number of folders, and the
 * first that applies ends the parsing. The zoom and screen values are passed on as text, unjudged
 * here. The name and version must be set beforehand, since the messages read them from the
 * application object.
 */
#include "start/commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

#include "platform/forms.h"

void nameTheProgram() {
    QCoreApplication::setApplicationName(QStringLiteral("posters"));
    QCoreApplication::setApplicationVersion(QStringLiteral(POSTERS_VERSION));
}

Parsed parseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    // "-platform" is one unknown option, not eight letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral(
        "A classroom pack of 25 posters about squares.\n\n"
        "The pack is the folder named here; else POSTERS_PACK; else the working directory, where its "
        "Images folder holds the pack's pictures; else the pack installed with the program."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption check(QStringLiteral("check"),
                                   QStringLiteral("Read every file of the pack as the viewer does, print one "
                                                  "line per problem and a summary, and end: status 0 only "
                                                  "when the pack is usable (whole, or with pictures shown "
                                                  "reduced to fit). Needs no display."));
    parser.addOption(check);
    // The value name given last makes the option take a value: in "--zoom 1.5 A" the 1.5 goes to
    // zoom and only A counts as a folder, while "--zoom" as the last argument is a parse error.
    const QCommandLineOption zoom(
        QStringLiteral("zoom"),
        QStringLiteral("Show every window FACTOR times its size (such as 1.5), or as large as the screen "
                       "allows with \"fit\". POSTERS_ZOOM does the same; without either the desktop's own "
                       "scale stays."),
        QStringLiteral("FACTOR|fit"));
    parser.addOption(zoom);
    const QCommandLineOption screen(
        QStringLiteral("screen"),
        QStringLiteral("Show the windows on that screen, by its name or number, or on \"projector\": the "
                       "largest screen that is not the primary one. \"list\" prints the screens and ends. "
                       "POSTERS_SCREEN does the same; without either the primary screen."),
        QStringLiteral("NAME|NUMBER|projector|list"));
    parser.addOption(screen);
    const QCommandLineOption present(
        QStringLiteral("present"),
        QStringLiteral("Present to a class: the windows on the laptop (the primary screen, or --screen) as "
                       "ever, beside them the presenter's window with the answers and the time, and the "
                       "class's view full screen on the largest other screen (the projector)."));
    parser.addOption(present);
    // This only feeds the usage text; the parser sets no limit on folders, so they are counted
    // below.
    parser.addPositionalArgument(QStringLiteral("PACK"), QStringLiteral("The folder of the poster pack."),
                                 QStringLiteral("[PACK]"));

    // The mistake quotes the argument: its control characters escaped, not written to the terminal.
    const auto mistake = [&](const QString& what) {
        std::fprintf(stderr, "%s: %s\n\n%s", qPrintable(QCoreApplication::applicationName()),
                     forms::escapedControls(what.toStdString()).c_str(), qPrintable(parser.helpText()));
        return Parsed{std::nullopt, 2};
    };
    // Unlike process(), parse() neither prints nor exits, so the caller gets a status back for
    // every outcome.
    if (!parser.parse(arguments))
        return mistake(parser.errorText());
    // Reached only once every option is known: "--help --bogus" ends as a mistake with 2, but
    // "--help A B" prints the help and ends with 0.
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return {std::nullopt, 0};
    }
    if (parser.isSet(version)) {
        std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()),
                    qPrintable(QCoreApplication::applicationVersion()));
        return {std::nullopt, 0};
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1)
        return mistake(QStringLiteral("one pack folder at most, not %1").arg(positional.size()));
    Options options;
    // Without a folder value(0) gives an empty string, not an error.
    options.pack = positional.value(0);
    options.check = parser.isSet(check);
    // Asks isSet rather than testing for an empty value, so an option given with an empty value
    // still differs from one left out. When repeated, the last value counts.
    if (parser.isSet(zoom))
        options.zoom = parser.value(zoom).toStdString();
    if (parser.isSet(screen))
        options.screen = parser.value(screen).toStdString();
    options.present = parser.isSet(present);
    return {options, 0};
}
