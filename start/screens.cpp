/*
 * Settles which screen the windows go on and which other one the class sees, from a list of Info
 * alone: nothing here asks the window system. setting picks the text in force, and choose turns it
 * into an index into the list or into a message that names the screens. Users count screens from
 * 1, while the indexes returned count from 0, so a caller must use them with the same list in the
 * same order.
 */
#include "start/screens.h"

#include <QByteArray>

#include <charconv>

namespace screens {

namespace {

// Folds A to Z alone, whatever the locale; other bytes, such as those of accented letters in
// UTF-8, must match exactly.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

std::string describe(const Info& s) {
    return std::to_string(s.geometry.width()) + " x " + std::to_string(s.geometry.height());
}

} // namespace

// An empty value from the command line still counts as given, and the variable does not replace
// it. A variable that holds only blanks counts as unset.
std::optional<std::string> setting(const std::optional<std::string>& commandLine) {
    if (commandLine)
        return commandLine;
    if (const QByteArray env = qgetenv("POSTERS_SCREEN"); !env.trimmed().isEmpty())
        return env.trimmed().toStdString();
    return std::nullopt;
}

// An empty list gives 0 too, so the result is an index only where the list has a screen.
std::size_t primaryOf(const std::vector<Info>& all) {
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].primary)
            return i;
    return 0;
}

// `windows` must be a valid index into the list. Areas are multiplied as qint64 so that large
// sizes cannot overflow an int, and the strict comparison keeps the first of equally large
// screens.
std::optional<std::size_t> audienceFor(const std::vector<Info>& all, std::size_t windows) {
    std::optional<std::size_t> largest;
    const auto area = [&](std::size_t i) {
        return qint64(all[i].geometry.width()) * all[i].geometry.height();
    };
    for (std::size_t i = 0; i < all.size(); ++i)
        // A screen showing the same place (a mirror) or holding the windows' screen is no other.
        if (i != windows && !all[i].geometry.intersects(all[windows].geometry) &&
            (!largest || area(i) > area(*largest)))
            largest = i;
    return largest;
}

Choice choose(const std::vector<Info>& all, std::string_view setting) {
    if (all.empty())
        return {std::nullopt, "The window system reports no screen to show the windows on."};
    // Tested before the names, so a screen that is itself called "projector" is not found by that
    // spelling, though its number still reaches it.
    if (setting == "projector") {
        const std::size_t primary = primaryOf(all);
        std::optional<std::size_t> largest;
        const auto area = [&](std::size_t i) {
            return qint64(all[i].geometry.width()) * all[i].geometry.height();
        };
        for (std::size_t i = 0; i < all.size(); ++i)
            if (i != primary && (!largest || area(i) > area(*largest)))
                largest = i;
        return {largest.value_or(primary), {}};
    }
    // A name as it is written first; the same letters in another case where no name is that.
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].name == setting)
            return {i, {}};
    for (std::size_t i = 0; i < all.size(); ++i)
        if (sameName(all[i].name, setting))
            return {i, {}};
    // Names were tried first, so a screen named "2" wins over the second in the list. Otherwise
    // "2" gives index 1, while "0" is out of range and "2x" fails because the number must use up
    // the whole text.
    std::size_t number = 0;
    const auto [end, error] = std::from_chars(setting.data(), setting.data() + setting.size(), number);
    if (!setting.empty() && error == std::errc() && end == setting.data() + setting.size() && number >= 1 &&
        number <= all.size())
        return {number - 1, {}};
    std::string message = "There is no screen \"" + std::string(setting) + "\". The screens are: ";
    for (std::size_t i = 0; i < all.size(); ++i) {
        message += (i ? ", " : "") + std::to_string(i + 1) + " " + all[i].name + " (" + describe(all[i]) +
                   (i == primaryOf(all) ? ", primary)" : ")");
    }
    return {std::nullopt, message + ". Name one by its name or number, or \"projector\"."};
}

std::string listing(const std::vector<Info>& all) {
    std::string out;
    for (std::size_t i = 0; i < all.size(); ++i)
        out += std::to_string(i + 1) + " " + all[i].name + " " + describe(all[i]) + " at " +
               std::to_string(all[i].geometry.x()) + "," + std::to_string(all[i].geometry.y()) +
               (i == primaryOf(all) ? " (primary)" : "") + "\n";
    return out;
}

} // namespace screens
