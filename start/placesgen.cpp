// Writes places.h's table (the file named by its argument) from the windows' own definitions: each
// window that registerAllWindows makes known, with its client area, and of its controls those that
// the pack's list shows a picture in, with what their places are made of. Run by the build; the file
// is written only where it changes. A place of the list that no window defines fails the build.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

#include "start/allwindows.h"
#include "start/packlist.h"

namespace {

// A name as C++ spells it; only names that need no escaping are written.
std::string quoted(std::string_view name) {
    for (const char c : name)
        if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20)
            throw std::runtime_error("a window or control name that needs escaping: " + std::string(name));
    std::string out = "\"";
    out += name;
    out += '"';
    return out;
}

std::string number(double value) {
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end);
}

bool listed(const forms::FormDef& window, const forms::ControlDef& control) {
    for (const packlist::File& f : packlist::files())
        if (f.window == window.name && f.control == control.name && f.index == control.index)
            return true;
    return false;
}

std::string table() {
    std::ostringstream out;
    out << "// Written by the build from the windows' definitions (start/placesgen.cpp): not to be edited.\n"
           "#include \"start/places.h\"\n\nnamespace {\n\nusing forms::ControlDef;\n";
    const auto windows = allWindows();
    for (std::size_t w = 0; w < windows.size(); ++w) {
        std::string rows;
        for (const forms::ControlDef& c : windows[w]->controls)
            if (listed(*windows[w], c))
                rows += "    {.name = " + quoted(c.name) + ", .index = " + std::to_string(c.index) +
                        ", .width = " + number(c.width) + ", .height = " + number(c.height) +
                        ", .borderStyle = " + std::to_string(c.borderStyle) +
                        ", .stretch = " + (c.stretch ? "true" : "false") + "},\n";
        if (!rows.empty())
            out << "\nconstexpr ControlDef kPlaces" << w << "[] = {\n" << rows << "};\n";
        else
            out << "\nconstexpr std::span<const ControlDef> kPlaces" << w << ";\n";
    }
    out << "\nconstexpr forms::FormDef kWindows[] = {\n";
    for (std::size_t w = 0; w < windows.size(); ++w)
        out << "    {.name = " << quoted(windows[w]->name)
            << ", .clientWidth = " << number(windows[w]->clientWidth)
            << ", .clientHeight = " << number(windows[w]->clientHeight)
            << ", .fullScreen = " << (windows[w]->fullScreen ? "true" : "false") << ", .controls = kPlaces"
            << w << "},\n";
    out << "};\n\n} // namespace\n\nstd::span<const forms::FormDef> places::windows() {\n    return "
           "kWindows;\n}\n";
    return out.str();
}

// Every place of the list is a control of a window, as the viewer shows it there.
std::string missingPlace() {
    for (const packlist::File& f : packlist::files()) {
        if (f.control.empty())
            continue;
        bool found = false;
        for (const forms::FormDef* w : allWindows())
            if (w->name == f.window)
                for (const forms::ControlDef& c : w->controls)
                    found = found || (c.name == f.control && c.index == f.index);
        if (!found)
            return "the window " + std::string(f.window) + " has no control " + std::string(f.control) + "(" +
                   std::to_string(f.index) + ") for \"" + std::string(f.path) + "\"";
    }
    return {};
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: posters_placesgen FILE\n");
        return 2;
    }
    try {
        if (const std::string missing = missingPlace(); !missing.empty()) {
            std::fprintf(stderr, "posters_placesgen: %s\n", missing.c_str());
            return 1;
        }
        const std::string text = table();
        std::ifstream before(argv[1], std::ios::binary);
        if (before && std::string(std::istreambuf_iterator<char>(before), {}) == text)
            return 0;
        before.close();
        std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out) {
            std::fprintf(stderr, "posters_placesgen: cannot write %s\n", argv[1]);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "posters_placesgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
