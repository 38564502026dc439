/*
 * Runs one window in two roles, the opening screen and the exit confirmation. The role is kept
 * nowhere but in Command1's caption: askToExit() changes it to "Cancel", and Form_KeyDown reads it
 * to decide whether Escape acts. In both roles Command1 goes on to "intro0" with menu 1 and
 * unloads this window, while Command2 and the unload event end the program. F1 hands the key table
 * to the help window.
 */
#include "app/titlefrm.h"

#include "app/colors.h"
#include "app/help.h"
#include "app/module1.h"
#include "app/packfiles.h"

using namespace forms;

namespace {

constexpr Font kTitleFont{"Times New Roman", 26.25, true};
constexpr Font kNoticeFont{"Arial", 6.75, false};
constexpr std::string_view kTitle = "Quorlin Posters Demo"; // also what a screen reader calls the window
// Goes only into the accessible name; on the screen, the sign of the changed role is the "Cancel"
// caption.
constexpr std::string_view kExitQuestion = "Quorlin Posters Demo: exit the program?";

// clang-format off
constexpr ControlDef kControls[] = {
    {.kind = Kind::Frame, .name = "Frame1", .left = -30, .top = -120, .width = 5510, .height = 6810,
     .backColor = 0x00C00000},
    {.kind = Kind::Label, .name = "Label4", .index = 0, .left = 120, .top = 180, .width = 5175, .height = 1455,
     .caption = kTitle, .foreColor = 0x000000FF, .backStyle = 0, .alignment = 2,
     .font = kTitleFont, .container = "Frame1", .heading = true},
    {.kind = Kind::Label, .name = "Label4", .index = 1, .left = 120, .top = 780, .width = 5175, .height = 735,
     .caption = "Tessellon", .foreColor = 0x0000FFFF, .backStyle = 0, .alignment = 2, .font = kTitleFont,
     .container = "Frame1"},
    {.kind = Kind::PictureBox, .name = "Picture1", .left = 600, .top = 1500, .width = 4260, .height = 4260,
     .borderStyle = 1, .autoSize = true, .container = "Frame1", .tabIndex = 2,
     .accessibleName = "Nine of the posters",
     .description = "Nine of the posters in three rows of three on a dark blue background. Top row: the "
                    "sunflower, the Baravelle spirals and the Fibonacci spiral. Middle row: Pascal's "
                    "triangle in twos, the fractal of squares on corners and the tiling of big and small "
                    "squares. Bottom row: twelve squares turning round a corner, the pentominoes on an "
                    "eight by eight board and the Islamic star pattern."},
    {.kind = Kind::Label, .name = "Label3", .left = 360, .top = 5370, .width = 4695, .height = 615,
     .caption = "Posters by the Tessellon team", .foreColor = 0x00FF0000, .backStyle = 0, .alignment = 2,
     .font = {"Times New Roman", 15.75, false}, .visible = false, .container = "Frame1"},
    {.kind = Kind::CommandButton, .name = "Command1", .left = 1320, .top = 5880, .width = 1335, .height = 375,
     .caption = "OK", .backColor = 0x00C0C0C0, .container = "Frame1", .tabIndex = 0},
    {.kind = Kind::CommandButton, .name = "Command2", .left = 2760, .top = 5880, .width = 1335, .height = 375,
     .caption = "Exit", .backColor = 0x00C0C0C0, .container = "Frame1", .tabIndex = 1},
    {.kind = Kind::Label, .name = "Label2", .left = 15, .top = 6330, .width = 5415, .height = 255,
     .caption = "A classroom set of 25 posters about squares", .foreColor = 0x0000FFFF, .backStyle = 0,
     .alignment = 2, .font = kNoticeFont, .container = "Frame1"},
    {.kind = Kind::Label, .name = "Label1", .left = 0, .top = 6540, .width = 5415, .height = 255,
     .caption = "Free to use in schools; the posters remain the property of their authors",
     .foreColor = 0x0000FFFF, .backStyle = 0, .alignment = 2, .font = kNoticeFont, .container = "Frame1"},
};
// clang-format on

// As a sighted reader takes it: the title, the picture, the buttons, the notices.
constexpr ReadingItem kReadingOrder[] = {{"Label4"},   {"Picture1"}, {"Label3"}, {"Command1"},
                                         {"Command2"}, {"Label2"},   {"Label1"}};

// Both the first attempt and the failure handler in Form_Load load this same file.
constexpr std::string_view kOpening = packfiles::kOpening;

void Form_Load(Form& me) {
    // Steps done before a failure stay done: when the picture cannot be loaded, the frame is
    // already recoloured and the window centred. The handler then applies the content window
    // set-up, which sets a size of 12000 x 9000 and centres again, brings the frame forward and
    // tries the picture once more.
    withFailureHandler(
        [&] {
            // Replaces the colour 0x00C00000 that kControls gives the frame.
            me.ctl("Frame1").setBackColor(colors::kDeepBlue);
            me.setTop(Screen::height() / 2 - me.height() / 2);
            me.setLeft(Screen::width() / 2 - me.width() / 2);
            me.ctl("Picture1").setPicture(loadPicture(kOpening));
        },
        [&] {
            Module1::setupform(me);
            me.ctl("Frame1").zOrder(0);
            me.ctl("Picture1").setPicture(loadPicture(kOpening));
        });
}

// "OK", or "Cancel" when the window confirms the end.
void Command1_Click(Form& me, int) {
    // Set before "intro0" is shown, so the new menu number is in place by then. "Cancel" takes
    // this path too, so coming back from the exit confirmation selects menu 1, whichever menu was
    // chosen before.
    Module1::menuno = 1;
    show("intro0");
    me.unload();
}

// Also handles QueryUnload, so that event ends the program just as "Exit" does, in either role.
void Command2_Click(Form&, int) {
    end();
}

// Escape takes the exit confirmation's way back, "Cancel". On the opening window it does nothing: it
// would end the program, and ending is no step back that a stray key (a remote's start and stop
// button sends Escape) should take.
constexpr help::KeyRow kKeyRows[] = {
    {"Escape", "on the exit confirmation, \"Cancel\"; on the opening window nothing"},
    {"F1", "this help"},
};

void Form_KeyDown(Form& me, int, int& keyCode, int shift) {
    // The text must match the caption askToExit() sets, letter for letter, or Escape stops working
    // on the confirmation. Ctrl, Alt and Shift are not tested here, unlike for F1 below.
    if (keyCode == key::Escape && me.ctl("Command1").caption() == "Cancel") {
        keyCode = 0;
        Command1_Click(me, -1);
    } else if (keyCode == key::F(1) && !(shift & (kCtrlMask | kAltMask))) {
        keyCode = 0;
        // The name completes the heading "Keys on the title window". The help window keeps only a
        // view of kKeyRows, which is possible because the table is a constant that lasts as long
        // as the program.
        help::open(me, {"title window", kKeyRows});
    }
}

constexpr HandlerDef kHandlers[] = {
    {.control = "Command1", .event = Event::Click, .fn = Command1_Click},
    {.control = "Command2", .event = Event::Click, .fn = Command2_Click},
    {.control = "", .event = Event::KeyDown, .key = Form_KeyDown},
    {.control = "", .event = Event::QueryUnload, .fn = Command2_Click},
};

} // namespace

// The caption is a single space, so the window's name for a screen reader comes from
// accessibleName. Frame1 spans -30 to 5480 across and -120 to 6690 down, so it covers the whole
// 5430 x 6660 client area and its edges fall outside.
const FormDef titlefrmForm{
    .name = "Titlefrm",
    .caption = " ",
    .clientWidth = 5430,
    .clientHeight = 6660,
    .left = 2640,
    .top = 1260,
    .backColor = 0x00C0C0C0,
    .foreColor = 0x00FF0000,
    .borderStyle = BorderStyle::FixedSingle,
    .controlBox = false,
    .maxButton = false,
    .minButton = false,
    .moveable = false,
    .useProgramIcon = true,
    .focus = "Command1",
    .keyPreview = true,
    .accessibleName = kTitle,
    .readingOrder = kReadingOrder,
    .controls = kControls,
    .load = Form_Load,
    .handlers = kHandlers,
};

namespace titlefrm {

// Works on the window by name, so "Titlefrm" has to be loaded before the call. Nothing here turns
// the caption back to "OK"; Command1_Click unloads the window instead.
void askToExit() {
    Form me = form("Titlefrm");
    me.ctl("Command1").setCaption("Cancel");
    me.setAccessibleName(kExitQuestion);
}

} // namespace titlefrm
