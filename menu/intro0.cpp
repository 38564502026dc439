#include "menu/intro0.h"

#include "app/colors.h"
#include "app/help.h"
#include "app/module1.h"
#include "app/packfiles.h"
#include "app/titlefrm.h"
#include "menu/catalogue.h"

using namespace forms;

namespace {

using colors::kBlack;
using colors::kBlue;
using colors::kWhite;
using colors::kYellow;

constexpr Font kHintFont{"Arial", 9, true};
constexpr Font kNoticeFont{"Arial", 6.75, false};
constexpr Font kTitleFont{"Arial", 15.75, true};
constexpr Font kHostButtonFont{"Arial", 12, true};

// Definition rows are kept a few lines each, to be read beside the layout they transcribe.
// clang-format off
// An entry's title: disabled until the menu switch enables the entries that have a poster window.
// Tab order: the menu buttons, each entry (its title, with its icon a part of it), the two linking
// logos, the two book icons, "Hide Desktop", "Exit".
constexpr int kEntriesTab = 1, kLogosTab = 11, kBooksTab = 13, kCheckTab = 15, kExitTab = 16;
constexpr ControlDef title(int index, Twips top, Twips width, std::string_view caption) {
    return {.kind = Kind::Label, .name = "Label3", .index = index, .left = 6360, .top = top, .width = width,
            .height = 495, .caption = caption, .backColor = kSystemWindowBackground, .foreColor = kYellow,
            .backStyle = 0, .alignment = 0, .font = kTitleFont, .enabled = false,
            .tabIndex = kEntriesTab + 2 * index};
}
constexpr ControlDef icon(int index, Twips top) {
    return {.kind = Kind::Image, .name = "Image1", .index = index, .left = 10320, .top = top, .width = 1020,
            .height = 1020, .borderStyle = 1, .enabled = false, .tabIndex = kEntriesTab + 2 * index + 1,
            .partOf = "Label3"};
}

// The book icons' hints, also what a screen reader calls them.
constexpr std::string_view kIntroductoryHint = "Introductory Notes";
constexpr std::string_view kFrameworkHint = "Numeracy Framework References";

// From front to back. Each menu label comes before its plate so that its caption shows on it.
constexpr ControlDef kControls[] = {
    {.kind = Kind::CheckBox, .name = "Check1", .left = 120, .top = 240, .width = 1935, .height = 375,
     .caption = "Hide Desktop", .backColor = kBlue, .foreColor = kYellow, .alignment = 1,
     .font = {"Arial", 12, true}, .value = 0, .tabIndex = kCheckTab},
    {.kind = Kind::Image, .name = "Image6", .left = 11040, .top = 120, .width = 540, .height = 540,
     .borderStyle = 1, .tabIndex = kBooksTab + 1, .accessibleName = kFrameworkHint},
    {.kind = Kind::Label, .name = "Label9", .left = 120, .top = 7440, .width = 3735, .height = 1035,
     .caption = "Twenty-five posters about squares. Two of them, Sunflower and Baravelle Spirals, come with "
                "a printable copy, teachers' notes and questions to work through in class.",
     .foreColor = kYellow, .backStyle = 0, .alignment = 2, .font = {"Arial", 9, false}},
    {.kind = Kind::Label, .name = "Label8", .left = 1680, .top = 7080, .width = 1860, .height = 225,
     .caption = POSTERS_PARTNER_HOST, .foreColor = kYellow, .backStyle = 0, .alignment = 2, .font = kHintFont,
     .visible = false, .autoSize = true},
    {.kind = Kind::Label, .name = "Label7", .left = 120, .top = 7080, .width = 2070, .height = 225,
     .caption = POSTERS_PUBLISHER_HOST, .foreColor = kYellow, .backStyle = 0, .alignment = 2,
     .font = kHintFont, .visible = false, .autoSize = true},
    // The institution's logo opens nothing and shows no hint; a screen reader still names it.
    {.kind = Kind::Image, .name = "Image2", .index = 2, .left = 1650, .top = 5460, .width = 1860, .height = 495,
     .borderStyle = 1, .tabStop = false, .accessibleName = "Aldwick logo"}, // opens nothing: no Tab stop
    {.kind = Kind::Image, .name = "Image2", .index = 1, .left = 1650, .top = 6105, .width = 1860, .height = 930,
     .borderStyle = 1, .tabIndex = kLogosTab + 1, .accessibleName = POSTERS_PARTNER_HOST},
    {.kind = Kind::Label, .name = "Label2", .index = 8, .left = 10320, .top = 7920, .width = 1515, .height = 495,
     .caption = "Exit", .backColor = kBlack, .foreColor = kYellow, .backStyle = 1, .alignment = 2,
     .borderStyle = 1, .font = {"Arial", 17.25, true}, .tabIndex = kExitTab},
    {.kind = Kind::Label, .name = "Label6", .left = 4440, .top = 8310, .width = 5775, .height = 315,
     .caption = "Posters and notes: copyright their authors. Copy for classroom use only.",
     .foreColor = kYellow, .backStyle = 0, .alignment = 0, .font = kNoticeFont},
    {.kind = Kind::Label, .name = "Label2", .index = 7, .left = 120, .top = 2880, .width = 2955, .height = 375,
     .caption = POSTERS_PARTNER_HOST, .backColor = kBlack, .foreColor = kYellow, .backStyle = 1, .alignment = 2,
     .borderStyle = 1, .font = kHostButtonFont, .visible = false},
    // Its MousePointer 99 comes with no MouseIcon of its own: the window's pointer shows over it.
    {.kind = Kind::Image, .name = "Image5", .left = 10080, .top = 120, .width = 540, .height = 540,
     .borderStyle = 1, .tabIndex = kBooksTab, .accessibleName = kIntroductoryHint},
    {.kind = Kind::Label, .name = "Label5", .left = 9810, .top = 690, .width = 2070, .height = 465,
     .caption = kFrameworkHint, .foreColor = kYellow, .backStyle = 0, .alignment = 2,
     .font = kHintFont, .visible = false},
    icon(4, 6540),
    title(4, 6840, 3975, "Sunflower"),
    icon(3, 5220),
    title(3, 5520, 3495, "Tøvrin's Squares"),
    icon(2, 3900),
    title(2, 4200, 3495, "Square Legs"),
    icon(1, 2580),
    title(1, 2880, 3975, "Factor Squares"),
    title(0, 1560, 3975, "Kellendorp's Squares"),
    icon(0, 1260),
    {.kind = Kind::Label, .name = "Label2", .index = 6, .left = 120, .top = 2400, .width = 3315, .height = 375,
     .caption = POSTERS_PUBLISHER_HOST, .backColor = kBlack, .foreColor = kYellow, .backStyle = 1,
     .alignment = 2, .borderStyle = 1, .font = kHostButtonFont, .visible = false},
    {.kind = Kind::Image, .name = "Image2", .index = 0, .left = 360, .top = 5460, .width = 1140, .height = 1575,
     .borderStyle = 1, .tabIndex = kLogosTab, .accessibleName = POSTERS_PUBLISHER_HOST},
    {.kind = Kind::Label, .name = "Label4", .left = 120, .top = 8310, .width = 4215, .height = 315,
     .caption = "Viewer software by the Tessellon team; free for schools.", .foreColor = kYellow,
     .backStyle = 0, .alignment = 0, .font = kNoticeFont},
    {.kind = Kind::Label, .name = "Label2", .index = 0, .left = 435, .top = 1500, .width = 1755, .height = 495,
     .caption = "Menu 1", .backColor = kBlue, .foreColor = kWhite, .backStyle = 0, .alignment = 2,
     .font = {"Arial", 18, true}, .visible = false, .tabIndex = 0,
     .checkedForeColor = kWhite}, // the menu shown is white
    {.kind = Kind::Label, .name = "Label1", .left = 2160, .top = 120, .width = 7980, .height = 825,
     .caption = "Tessellon Demo", .backColor = kBlack, .foreColor = kYellow, .backStyle = 0, .alignment = 2,
     .font = {"Arial", 27.75, true}, .heading = true},
    {.kind = Kind::Image, .name = "Image4", .index = 0, .left = 510, .top = 1455, .width = 1605, .height = 510,
     .tabStop = false, .partOf = "Label2"}, // under its menu button, which does the same
    // Described by the menu shown.
    {.kind = Kind::Image, .name = "Image3", .left = 1920, .top = 1560, .width = 4335, .height = 5655,
     .accessibleName = "Tree of squares"},
};

// As a sighted reader takes it: the heading, the menu buttons and the tree beside them, the entries,
// the book icons at the top right, the logos, the texts, then the check box and "Exit".
constexpr ReadingItem kReadingOrder[] = {
    {"Label1"}, {"Label2", 0}, {"Label2", 1}, {"Label2", 2}, {"Label2", 3}, {"Label2", 4}, {"Image3"},
    {"Label3"}, {"Image5"},    {"Image6"},    {"Label5"},    {"Image2", 0}, {"Label2", 6}, {"Label7"},
    {"Image2", 2}, {"Image2", 1}, {"Label2", 7}, {"Label8"}, {"Label9"},  {"Check1"},    {"Label2", 8},
    {"Label4"}, {"Label6"},
};

// clang-format on

constexpr int kMenuButtons = 5; // Label2(0) to Label2(4) over Image4(0) to Image4(4)
constexpr int kExit = 8;        // Label2(8)
constexpr Twips kMenuButtonGap = 300;

constexpr std::string_view kHand = packfiles::kHandCursor;
constexpr std::string_view kPublisherAddress = "http://" POSTERS_PUBLISHER_HOST;
constexpr std::string_view kPartnerAddress = "http://" POSTERS_PARTNER_HOST;
constexpr std::string_view kIntroductoryNotes = packfiles::kIntroductoryNotes;
constexpr std::string_view kFrameworkReferences = packfiles::kFrameworkReferences;

// Read from the file at every movement that sets it: the window holds the only copy.
void hand(Form& me) {
    me.setMouseIcon(loadPicture(kHand));
}
void arrow(Form& me) {
    me.setMouseIcon(loadPicture(""));
}

void Label2_Click(Form& me, int index);

void Form_Load(Form& me) {
    Module1::setupform(me);
    me.setBackColor(colors::kDeepBlue);
    me.ctl("Check1").setBackColor(me.backColor());
    // Raises Check1's Click, which shows the backdrop and this window before Load goes on.
    if (Module1::deskhidden == 1)
        me.ctl("Check1").setValue(1);

    me.ctl("Image2", 0).setPicture(loadPicture(packfiles::kPublisherLogo));
    me.ctl("Image2", 1).setPicture(loadPicture(packfiles::kPartnerLogo));
    me.ctl("Image2", 2).setPicture(loadPicture(packfiles::kInstitutionLogo));
    me.ctl("Image4", 0).setPicture(loadPicture(packfiles::kMenuPlate));
    me.ctl("Image5").setPicture(loadPicture(packfiles::kBookIcon));
    me.ctl("Image6").setPicture(me.ctl("Image5").picture());

    const Control firstLabel = me.ctl("Label2", 0);
    const Control firstPlate = me.ctl("Image4", 0);
    for (int i = 1; i < kMenuButtons; ++i) {
        me.loadElement("Label2", i);
        Control label = me.ctl("Label2", i);
        label.setForeColor(qbColor(14));
        me.loadElement("Image4", i);
        Control plate = me.ctl("Image4", i);
        // Plates step by the label's height too, so each stays under its label.
        const Twips step = (firstLabel.height() + kMenuButtonGap) * i;
        label.setLeft(firstLabel.left());
        label.setTop(firstLabel.top() + step);
        plate.setLeft(firstPlate.left());
        plate.setTop(firstPlate.top() + step);
        plate.setVisible(true);
    }
    me.ctl("Image3").zOrder(1);

    me.ctl("Label2", 1).setCaption("Menu 2");
    me.ctl("Label2", 2).setCaption("Menu 3");
    me.ctl("Label2", 3).setCaption("Menu 4");
    me.ctl("Label2", 4).setCaption("Menu 5");
    for (int i = 0; i < kMenuButtons; ++i)
        me.ctl("Label2", i).setVisible(true);

    Label2_Click(me, std::int16_t(Module1::menuno - 1));
    // The keyboard starts on the menu shown.
    me.ctl("Label2", Module1::menuno - 1).setFocus();
}

// ---------------------------------------------------------------- the menu switch

// A menu button (index 0 to 4) shows its menu; "Exit" (index 8) hands over to the title window.
void Label2_Click(Form& me, int index) {
    for (int i = 0; i < kMenuButtons; ++i)
        me.ctl("Label2", i).setForeColor(qbColor(14));
    me.ctl("Label2", index).setForeColor(qbColor(15));
    // The last two slots are cleared before a menu enables its own, so no poster of the previous
    // menu stays enabled under another title.
    me.ctl("Label3", 4).setEnabled(false);
    me.ctl("Image1", 4).setEnabled(false);
    me.ctl("Label3", 3).setEnabled(false);
    me.ctl("Image1", 3).setEnabled(false);

    if (index == kExit) {
        titlefrm::askToExit();
        show("Titlefrm");
        me.unload();
        return;
    }

    // Every selection reads its pictures again, also of the menu already shown.
    const catalogue::Menu& menu = catalogue::menus().at(std::size_t(index));
    me.ctl("Image3").setPicture(loadPicture(menu.tree));
    me.ctl("Image3").setDescription(menu.treeDescription);
    for (int e = 0; e < catalogue::kEntriesPerMenu; ++e)
        me.ctl("Label3", e).setCaption(menu.entries[e].title);
    for (int e = 0; e < catalogue::kEntriesPerMenu; ++e) {
        me.ctl("Image1", e).setPicture(loadPicture(menu.entries[e].icon));
        me.ctl("Image1", e).setDescription(menu.entries[e].iconDescription);
    }
    for (int e = 0; e < catalogue::kEntriesPerMenu; ++e)
        if (!menu.entries[e].posterWindow.empty()) {
            me.ctl("Label3", e).setEnabled(true);
            me.ctl("Image1", e).setEnabled(true);
        }
    Module1::menuno = std::int16_t(index + 1);
}

void Image4_Click(Form& me, int index) {
    Label2_Click(me, index);
}

// ---------------------------------------------------------------- entry activation

// Only entries with a poster window are ever enabled, so only they get here.
void activate(Form& me, int index) {
    arrow(me);
    const catalogue::Menu& menu = catalogue::menus().at(std::size_t(Module1::menuno - 1));
    const std::string_view poster = menu.entries.at(std::size_t(index)).posterWindow;
    if (!poster.empty())
        show(poster);
    me.unload();
}

void Label3_Click(Form& me, int index) {
    activate(me, index);
}
void Image1_Click(Form& me, int index) {
    activate(me, index);
}

// ---------------------------------------------------------------- links

void Image2_Click(Form& me, int index) {
    if (index == 0)
        shellOpen(me, kPublisherAddress);
    else if (index == 1)
        shellOpen(me, kPartnerAddress);
    // The institution's logo (index 2) opens nothing.
}

void Image5_Click(Form& me, int) {
    shellOpen(me, kIntroductoryNotes);
}
void Image6_Click(Form& me, int) {
    shellOpen(me, kFrameworkReferences);
}

// ---------------------------------------------------------------- hover feedback

void Form_MouseMove(Form& me, int) {
    arrow(me);
    me.ctl("Label5").setVisible(false);
    me.ctl("Label7").setVisible(false);
    me.ctl("Label8").setVisible(false);
    me.ctl("Label2", 6).setBackStyle(0);
    me.ctl("Label2", 7).setBackStyle(0);
    me.ctl("Label2", 8).setBackStyle(0);
}

// The heading and the tree turn the arrow back but leave the hints for the background to clear.
void Label1_MouseMove(Form& me, int) {
    arrow(me);
}
void Image3_MouseMove(Form& me, int) {
    arrow(me);
}

void Label3_MouseMove(Form& me, int) {
    hand(me);
}
void Image1_MouseMove(Form& me, int) {
    hand(me);
}

void Label2_MouseMove(Form& me, int index) {
    hand(me);
    if (index > 5)
        me.ctl("Label2", index).setBackStyle(1);
}

void Image2_MouseMove(Form& me, int index) {
    if (index == 2)
        return;
    hand(me);
    if (index == 0) {
        me.ctl("Label8").setVisible(false);
        me.ctl("Label7").setVisible(true);
    } else {
        me.ctl("Label7").setVisible(false);
        me.ctl("Label8").setVisible(true);
    }
}

void Image5_MouseMove(Form& me, int) {
    hand(me);
    me.ctl("Label5").setCaption(kIntroductoryHint);
    me.ctl("Label5").setVisible(true);
}

void Image6_MouseMove(Form& me, int) {
    hand(me);
    me.ctl("Label5").setCaption(kFrameworkHint);
    me.ctl("Label5").setVisible(true);
}

// A close request from the window manager asks to leave, as "Exit" does.
void Form_QueryUnload(Form& me, int) {
    Label2_Click(me, kExit);
}

// ---------------------------------------------------------------- the backdrop

void Check1_MouseMove(Form& me, int) {
    hand(me);
}

void Check1_Click(Form& me, int) {
    if (me.ctl("Check1").value() != 0) {
        Module1::deskhidden = 1;
        show("Grey");
    } else {
        Module1::deskhidden = 0;
        // Only ever unchecked after a check showed it; unloading must not load it first.
        if (isLoaded("Grey"))
            form("Grey").unload();
    }
    // Back in front of the backdrop.
    me.show();
}

// ---------------------------------------------------------------- keys

// Picks a menu as its button does, and takes the focus there.
void pickMenu(Form& me, int index) {
    Label2_Click(me, index);
    me.ctl("Label2", index).setFocus();
}

constexpr help::KeyRow kKeyRows[] = {
    {"1 to 5", "that menu, as its button does"},
    {"Up, Down", "the menu above or below; nothing above menu 1 or below menu 5"},
    {"Escape", "\"Exit\": the exit confirmation"},
    {"F1", "this help"},
};
constexpr help::WindowKeys kKeys{"main menu", kKeyRows};

// 1 to 5 pick that menu; Up and Down the one above or below (none above the first or below the last);
// Escape does what "Exit" does.
void Form_KeyDown(Form& me, int, int& keyCode, int shift) {
    const int current = Module1::menuno - 1;
    if (shift & (kCtrlMask | kAltMask))
        return;
    for (int i = 0; i < kMenuButtons; ++i)
        if (keyCode == key::digit(i + 1) || keyCode == key::numpad(i + 1)) {
            keyCode = 0;
            pickMenu(me, i);
            return;
        }
    if (keyCode == key::Up || keyCode == key::Down) {
        const int to = current + (keyCode == key::Up ? -1 : 1);
        keyCode = 0;
        if (to >= 0 && to < kMenuButtons)
            pickMenu(me, to);
    } else if (keyCode == key::Escape) {
        keyCode = 0;
        Label2_Click(me, kExit);
    } else if (keyCode == key::F(1)) {
        keyCode = 0;
        help::open(me, kKeys);
    }
}

constexpr HandlerDef kHandlers[] = {
    {.control = "", .event = Event::KeyDown, .key = Form_KeyDown},
    {.control = "Label2", .event = Event::Click, .fn = Label2_Click},
    {.control = "Image4", .event = Event::Click, .fn = Image4_Click},
    {.control = "Label3", .event = Event::Click, .fn = Label3_Click},
    {.control = "Image1", .event = Event::Click, .fn = Image1_Click},
    {.control = "Image2", .event = Event::Click, .fn = Image2_Click},
    {.control = "Image5", .event = Event::Click, .fn = Image5_Click},
    {.control = "Image6", .event = Event::Click, .fn = Image6_Click},
    {.control = "", .event = Event::MouseMove, .fn = Form_MouseMove},
    {.control = "Label1", .event = Event::MouseMove, .fn = Label1_MouseMove},
    {.control = "Image3", .event = Event::MouseMove, .fn = Image3_MouseMove},
    {.control = "Label3", .event = Event::MouseMove, .fn = Label3_MouseMove},
    {.control = "Image1", .event = Event::MouseMove, .fn = Image1_MouseMove},
    {.control = "Label2", .event = Event::MouseMove, .fn = Label2_MouseMove},
    {.control = "Image2", .event = Event::MouseMove, .fn = Image2_MouseMove},
    {.control = "Image5", .event = Event::MouseMove, .fn = Image5_MouseMove},
    {.control = "Image6", .event = Event::MouseMove, .fn = Image6_MouseMove},
    {.control = "Check1", .event = Event::Click, .fn = Check1_Click},
    {.control = "Check1", .event = Event::MouseMove, .fn = Check1_MouseMove},
    {.control = "", .event = Event::QueryUnload, .fn = Form_QueryUnload},
};

} // namespace

const FormDef intro0Form{
    .name = "intro0",
    .caption = "Vendaro",
    .clientWidth = 11910,
    .clientHeight = 8655,
    .left = 45,
    .top = 330,
    .backColor = 0x00FF8080,
    .borderStyle = BorderStyle::FixedSingle,
    .controlBox = false,
    .maxButton = false,
    .minButton = false,
    .mousePointer = 99,
    .keyPreview = true,
    .readingOrder = kReadingOrder,
    .controls = kControls,
    .load = Form_Load,
    .handlers = kHandlers,
};
