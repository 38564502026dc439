/*
 * Builds one shared help window for whichever window asks. help::open() stores the asking window's
 * name and key table in file-level variables, then shows "Help"; Form_Load reads them and lays out
 * a pair of labels per key, adding the rows from alsoEverywhere() and the facts about the pack.
 * The button, Escape and the unload event all end in close(), which brings the asking window back
 * to the front.
 */
#include "app/help.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/colors.h"

using namespace forms;

namespace {

constexpr std::string_view kProgram = POSTERS_DISPLAY_NAME;
constexpr Font kHeadingFont{"Arial", 12, true};
constexpr Font kTextFont{"Arial", 9, false};
constexpr Font kKeyFont{"Arial", 9, true};
// The columns keep to the edges of the full-width labels: keys run from 240 to 2280, then a gap of
// 120, and the descriptions from 2400 to 8760, which is also 240 + 8520.
constexpr Twips kLeft = 240, kKeysWidth = 2040, kDoesLeft = 2400, kDoesWidth = 6360, kRowGap = 90;

// clang-format off
constexpr ControlDef kControls[] = {
    {.kind = Kind::Label, .name = "Label1", .left = kLeft, .top = 180, .width = 8520, .height = 360,
     .caption = "Keys", .backStyle = 0, .font = kHeadingFont, .heading = true},
    {.kind = Kind::Label, .name = "Label4", .left = kLeft, .top = 600, .width = 8520, .height = 420,
     .caption = "Tab and Shift+Tab move the focus from control to control; Enter or Space presses the "
                "focused control, as a click does.",
     .backStyle = 0, .font = kTextFont, .autoSize = true, .wordWrap = true},
    {.kind = Kind::Label, .name = "Label2", .index = 0, .left = kLeft, .top = help::kRowsTop,
     .width = kKeysWidth, .height = 240, .backStyle = 0, .font = kKeyFont, .visible = false,
     .autoSize = true, .wordWrap = true},
    {.kind = Kind::Label, .name = "Label3", .index = 0, .left = kDoesLeft, .top = help::kRowsTop,
     .width = kDoesWidth, .height = 240, .backStyle = 0, .font = kTextFont, .visible = false,
     .autoSize = true, .wordWrap = true},
    {.kind = Kind::Label, .name = "Label5", .left = kLeft, .top = 6480, .width = 8520, .height = 1200,
     .backStyle = 0, .font = kTextFont},
    {.kind = Kind::CommandButton, .name = "Command1", .left = 7560, .top = 7740, .width = 1200, .height = 375,
     .caption = "Close"},
};
// clang-format on

// A row at a time, each key before what it does; the heading and the first row as it opens.
constexpr ReadingItem kReadingOrder[] = {
    {"Label1"}, {"Label4"}, {.name = "Label2", .rows = true}, {.name = "Label3", .rows = true}, {"Label5"},
};
constexpr ReadingItem kOpening[] = {{"Label1"}, {"Label2", 0}, {"Label3", 0}};

std::string g_fromName;
// Holds views, not copies, so the table and texts behind it must still exist when Form_Load reads
// them, as a constexpr table does.
help::WindowKeys g_keys;
std::span<const help::KeyRow> g_everywhere;

std::string facts() {
    return "The pack: " + resolvePath(".") + "\n" + std::string(kProgram) + ", version " + POSTERS_VERSION +
           "\nTo check a pack before a lesson, with no display needed: posters --check FOLDER (it names each "
           "missing or damaged file; status 0 when the pack is whole).";
}

void Form_Load(Form& me) {
    me.ctl("Label1").setCaption("Keys on the " + std::string(g_keys.window));
    Twips top = help::kRowsTop;
    int i = 0;
    std::vector<help::KeyRow> rows(g_keys.rows.begin(), g_keys.rows.end());
    rows.insert(rows.end(), g_everywhere.begin(), g_everywhere.end());
    for (const help::KeyRow& row : rows) {
        // Element 0 of both label arrays is already in kControls; with no rows at all it stays
        // invisible.
        if (i > 0) {
            me.loadElement("Label2", i);
            me.loadElement("Label3", i);
        }
        Control keys = me.ctl("Label2", i), does = me.ctl("Label3", i);
        keys.setCaption(row.keys);
        does.setCaption(row.does);
        keys.setTop(top);
        does.setTop(top);
        keys.setVisible(true);
        does.setVisible(true);
        // Read after the captions are set, because both labels autosize and wrapped text makes
        // them taller. The taller one decides the step: from 1080, two labels 240 high lead to
        // 1410, a description 480 high to 1650.
        top += std::max(keys.height(), does.height()) + kRowGap;
        ++i;
    }
    me.ctl("Label5").setCaption(facts());
    me.setLeft(Screen::width() / 2 - me.width() / 2);
    me.setTop(Screen::height() / 2 - me.height() / 2);
}

// The window it was opened from comes back in front, as it was.
void close(Form& me) {
    // Copied before the unload, so the rest does not depend on the global. A window that has since
    // been unloaded or hidden is not brought back.
    const std::string from = g_fromName;
    me.unload();
    if (isLoaded(from) && form(from).state() == State::Shown)
        show(from);
}

void Command1_Click(Form& me, int) {
    close(me);
}

// Shift+Escape closes too; Ctrl or Alt leaves the key alone.
void Form_KeyDown(Form& me, int, int& keyCode, int shift) {
    if (keyCode == key::Escape && !(shift & (kCtrlMask | kAltMask))) {
        keyCode = 0;
        close(me);
    }
}

void Form_QueryUnload(Form& me, int) {
    close(me);
}

constexpr HandlerDef kHandlers[] = {
    {.control = "Command1", .event = Event::Click, .fn = Command1_Click},
    {.control = "", .event = Event::KeyDown, .key = Form_KeyDown},
    {.control = "", .event = Event::QueryUnload, .fn = Form_QueryUnload},
};

} // namespace

namespace help {

// Replaces the earlier rows rather than adding to them; Form_Load picks them up at its next run.
void alsoEverywhere(std::span<const KeyRow> rows) {
    g_everywhere = rows;
}

void open(Form& from, const WindowKeys& keys) {
    if (isLoaded("Help"))
        form("Help").unload();
    // Both globals must be set before show(), since Form_Load fills the window from them.
    g_fromName = std::string(from.name());
    g_keys = keys;
    show("Help");
}

} // namespace help

const FormDef helpForm{
    .name = "Help",
    .caption = POSTERS_DISPLAY_NAME ": help",
    .clientWidth = 9000,
    .clientHeight = 8340,
    .backColor = colors::kWhite,
    .borderStyle = BorderStyle::FixedSingle,
    .controlBox = true,
    .maxButton = false,
    .minButton = false,
    .font = {"Arial", 9, false},
    .focus = "Command1",
    .keyPreview = true,
    .readingOrder = kReadingOrder,
    .opening = kOpening,
    .dialog = true,
    .controls = kControls,
    .load = Form_Load,
    .handlers = kHandlers,
};
