// The names of the pack's files that the windows read, other than the main menu's catalogue: one
// home for each, so that the windows, the pack's check and the asset generator name the same file.
// Paths are relative to the pack's folder, with backslashes, as the windows open them. Standard
// library only.
#pragma once

#include <string_view>

namespace packfiles {

inline constexpr std::string_view kOpening = "Images\\opening.jpg";
inline constexpr std::string_view kHandCursor = "Images\\H_POINT.cur";
inline constexpr std::string_view kPublisherLogo = "Images\\logo3.jpg";
inline constexpr std::string_view kPartnerLogo = "Images\\quorlin.gif";
inline constexpr std::string_view kInstitutionLogo = "Images\\aldwicklogo2.jpg";
inline constexpr std::string_view kMenuPlate = "Images\\plate5.bmp";
inline constexpr std::string_view kBookIcon = "Images\\BOOK02.ICO";
inline constexpr std::string_view kPrinterIcon = "Images\\Canon BJC 610.gif";
inline constexpr std::string_view kIntroductoryNotes = "Notes\\Introductory Notes.doc";
inline constexpr std::string_view kFrameworkReferences = "Notes\\Numeracy Framework References.doc";

// What one poster page reads.
struct PosterFiles {
    std::string_view mediumPicture;     // the picture view
    std::string_view smallPicture;      // the question view
    std::string_view pdf;               // the printable poster
    std::string_view teachersNotes;     // the teachers' notes
    std::string_view questionsDocument; // the questions to print
};

inline constexpr PosterFiles kSunflower{
    .mediumPicture = "Images\\5 Sunflower - medium.jpg",
    .smallPicture = "Images\\5 Sunflower - small.jpg",
    .pdf = "pdfs\\5 Sunflower.pdf",
    .teachersNotes = "Notes\\5 SunflowerTN.doc",
    .questionsDocument = "Notes\\5 SunflowerQ.doc",
};

inline constexpr PosterFiles kBaravelleSpirals{
    .mediumPicture = "Images\\14 Baravelle - medium.jpg",
    .smallPicture = "Images\\14 Baravelle - small.jpg",
    .pdf = "pdfs\\14 Baravelle.pdf",
    .teachersNotes = "Notes\\14 BaravelleSpiralsTN.doc",
    .questionsDocument = "Notes\\14 BaravelleSpiralsQ.doc",
};

// The worksheets' diagrams as pictures for a class to see (the presenter view shows them; the poster
// pages do not read them): the question page of the poster window each goes with.
struct WorksheetDiagram {
    std::string_view poster; // the poster page's window name
    int page;                // its question page, from 0
    std::string_view picture;
};
inline constexpr WorksheetDiagram kWorksheetDiagrams[] = {
    {"Sunflower", 2, "Images\\5 Sunflower - arrowhead.gif"},
    {"BaravelleSpirals", 3, "Images\\14 Baravelle - nested squares.gif"},
};

} // namespace packfiles
