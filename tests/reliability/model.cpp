#include "model.h"

namespace reliability {

namespace {
// One click on the printer icon opens the poster's PDF once: two identical requests in a row would
// open the same document twice.
constexpr int kPdfRequestsPerClick = 1;
} // namespace

std::string_view windowName(Win w) {
    switch (w) {
    case Win::Title:
        return "Titlefrm";
    case Win::Menu:
        return "intro0";
    case Win::Sunflower:
        return "Sunflower";
    case Win::Baravelle:
        return "BaravelleSpirals";
    }
    return "";
}

const std::array<std::array<Entry, 5>, 5> kCatalogue = {{
    {{{"Kellendorp's Squares", "Images\\1 Kellendorp - icon.jpg"},
      {"Factor Squares", "Images\\2 Factor Squares - icon.jpg"},
      {"Square Legs", "Images\\3 Square Legs - icon.jpg"},
      {"T\xC3\xB8vrin's Squares", "Images\\4 Tovrin's Squares - icon.jpg"},
      {"Sunflower", "Images\\5 Sunflower - icon.jpg"}}},
    {{{"Pascal in Twos", "Images\\6 Pascal in Twos - icon.jpg"},
      {"Whirling Squares", "Images\\7 Whirling Squares - icon.jpg"},
      {"Squares as Kolams", "Images\\8 Squares as Kolams - icon.jpg"},
      {"Cloned Square Turning", "Images\\9 Cloned square turning - icon.jpg"},
      {"Polysquares", "Images\\10 Polysquares - icon.jpg"}}},
    {{{"Square Parts", "Images\\11 Square Parts - icon.jpg"},
      {"Fractalising Squares", "Images\\12 Fractalising Squares - icon.jpg"},
      {"Ostrano", "Images\\13 Ostrano - icon.jpg"},
      {"Baravelle Spirals", "Images\\14 Baravelle - icon.jpg"},
      {"Squares Getting Bigger", "Images\\15 Squares getting bigger - icon.jpg"}}},
    {{{"Squiris", "Images\\16 Squiris - icon.jpg"},
      {"Malvena's Squares", "Images\\17 Malvena Squares - icon.jpg"},
      {"Islamic Squares", "Images\\18 Islamic Squares - icon.jpg"},
      {"Tiling Squares", "Images\\19 Tiling Squares - icon.jpg"},
      {"Chomping", "Images\\20 Chomping - icon.jpg"}}},
    {{{"Growing Squares", "Images\\21 Growing Squares - icon.jpg"},
      {"Overlapping Squares", "Images\\22 Overlapping Squares - icon.jpg"},
      {"Not Quite", "Images\\23 Not Quite - icon.jpg"},
      {"Fibbing Spiral", "Images\\24 Fibbing Spiral - icon.jpg"},
      {"Translating Squares", "Images\\25 Translating Squares - icon.jpg"}}},
}};

void Model::start() {
    *this = Model{.publisherUrl = publisherUrl, .partnerUrl = partnerUrl};
    front = Win::Title;
    titleLoaded = true;
    command1 = "OK";
}

void Model::loadMenu() {
    // Every load starts from the window's definition.
    questno = 0;
    checked = false;
    hand = false;
    bookHint = publisherHint = partnerHint = false;
    bookHintCaption = "Numeracy Framework References";
    exitBackStyle = 1;
    if (deskhidden == 1)
        checkClick(true);
    menuSwitch(menuno - 1);
}

void Model::checkClick(bool nowChecked) {
    checked = nowChecked;
    deskhidden = nowChecked ? 1 : 0;
    backdrop = nowChecked;
}

void Model::menuSwitch(int index) {
    if (index == 8) {
        // The title window confirms the end; touching it loads it, fresh, where it was unloaded.
        if (!titleLoaded)
            titleLoaded = true;
        command1 = "Cancel";
        front = Win::Title;
        return;
    }
    menuno = index + 1;
}

void Model::openPoster(Win w) {
    // The page's set-up reads the title window's icon, which loads that window hidden.
    if (!titleLoaded) {
        titleLoaded = true;
        command1 = "OK";
    }
    front = w;
    questno = 0;
    questions = false;
    folding = nested = false;
    pdfHint = bookHintPoster = false;
    posterHintCaption = "Open Questions Document";
}

void Model::questpage() {
    if (front != Win::Baravelle)
        return;
    switch (questno) {
    case 0:
        folding = true;
        break;
    case 1:
        folding = false;
        break;
    case 2:
        nested = false;
        break;
    case 3:
        nested = true;
        break;
    case 4:
        nested = false;
        break;
    default:
        break;
    }
}

void Model::click(Win w, std::string_view control, int index) {
    if (ended || w != front)
        return;
    switch (w) {
    case Win::Title:
        if (control == "Command1") {
            menuno = 1;
            front = Win::Menu;
            loadMenu();
            titleLoaded = false;
        } else if (control == "Command2") {
            ended = true;
            backdrop = false;
            titleLoaded = false;
        }
        break;
    case Win::Menu:
        if (control == "Label2" || control == "Image4") {
            menuSwitch(index);
        } else if (control == "Check1") {
            checkClick(!checked);
        } else if ((control == "Label3" || control == "Image1") && entryEnabled(index)) {
            hand = false;
            openPoster(index == 4 ? Win::Sunflower : Win::Baravelle);
        } else if (control == "Image2" && index == 0) {
            opened.push_back({w, publisherUrl});
        } else if (control == "Image2" && index == 1) {
            opened.push_back({w, partnerUrl});
        } else if (control == "Image5") {
            opened.push_back({w, "Notes\\Introductory Notes.doc"});
        } else if (control == "Image6") {
            opened.push_back({w, "Notes\\Numeracy Framework References.doc"});
        }
        break;
    case Win::Sunflower:
    case Win::Baravelle: {
        const bool sun = w == Win::Sunflower;
        if (control == "Label3" && index == 0) {
            front = Win::Menu;
            loadMenu();
        } else if (control == "Label3" && index == 1) {
            if (!questions) {
                questions = true;
                questpage();
            } else {
                questions = false;
                questno = 0;
            }
        } else if (control == "Label3" && index == 2) {
            ++questno;
            questpage();
        } else if (control == "Label3" && index == 3) {
            --questno;
            questpage();
        } else if (control == "Image2") {
            const std::string pdf = sun ? "pdfs\\5 Sunflower.pdf" : "pdfs\\14 Baravelle.pdf";
            for (int i = 0; i < kPdfRequestsPerClick; ++i)
                opened.push_back({w, pdf});
        } else if (control == "Image3") {
            opened.push_back({w, sun ? "Notes\\5 SunflowerTN.doc" : "Notes\\14 BaravelleSpiralsTN.doc"});
        } else if (control == "Image4") {
            opened.push_back({w, sun ? "Notes\\5 SunflowerQ.doc" : "Notes\\14 BaravelleSpiralsQ.doc"});
        }
        break;
    }
    }
}

void Model::move(Win w, std::string_view control, int index) {
    if (ended || w != front)
        return;
    if (w == Win::Menu) {
        if (control.empty()) {
            hand = false;
            bookHint = publisherHint = partnerHint = false;
            exitBackStyle = 0;
        } else if (control == "Label1" || control == "Image3") {
            hand = false;
        } else if (control == "Label3" || control == "Image1" || control == "Check1") {
            hand = true;
        } else if (control == "Label2") {
            hand = true;
            if (index > 5)
                exitBackStyle = 1;
        } else if (control == "Image2" && index == 0) {
            hand = true;
            partnerHint = false;
            publisherHint = true;
        } else if (control == "Image2" && index == 1) {
            hand = true;
            publisherHint = false;
            partnerHint = true;
        } else if (control == "Image5") {
            hand = true;
            bookHintCaption = "Introductory Notes";
            bookHint = true;
        } else if (control == "Image6") {
            hand = true;
            bookHintCaption = "Numeracy Framework References";
            bookHint = true;
        }
    } else if (w == Win::Sunflower || w == Win::Baravelle) {
        if (control.empty()) {
            pdfHint = bookHintPoster = false;
        } else if (control == "Image2") {
            pdfHint = true;
        } else if (control == "Image3") {
            posterHintCaption = "Open Teachers' Notes";
            bookHintPoster = true;
        } else if (control == "Image4") {
            posterHintCaption = "Open Questions Document";
            bookHintPoster = true;
        }
    }
}

} // namespace reliability
