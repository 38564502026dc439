// The one list of the files the viewer reads, against the pack's files as the windows' definitions
// name them (an independent copy: the test pack's pictures, and the eight documents).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "pack.h"
#include "start/packlist.h"

namespace {

TEST(PackList, NamesEveryPictureAndDocumentOnceWithItsKind) {
    std::set<std::string> pictures, cursors, documents, pdfs;
    for (const packlist::File& f : packlist::files()) {
        auto& into = f.kind == packlist::Kind::Picture  ? pictures
                     : f.kind == packlist::Kind::Cursor ? cursors
                     : f.kind == packlist::Kind::Pdf    ? pdfs
                                                        : documents;
        EXPECT_TRUE(into.insert(std::string(f.path)).second) << f.path << " is listed twice";
    }
    std::set<std::string> expectedPictures;
    for (const fixture::PackFile& f : fixture::packPictures())
        if (f.path != "Images\\H_POINT.cur")
            expectedPictures.insert(f.path);
    EXPECT_EQ(pictures, expectedPictures);
    EXPECT_EQ(cursors, std::set<std::string>{"Images\\H_POINT.cur"});
    EXPECT_EQ(pdfs, (std::set<std::string>{"pdfs\\5 Sunflower.pdf", "pdfs\\14 Baravelle.pdf"}));
    EXPECT_EQ(documents, (std::set<std::string>{
                             "Notes\\Introductory Notes.doc", "Notes\\Numeracy Framework References.doc",
                             "Notes\\5 SunflowerTN.doc", "Notes\\5 SunflowerQ.doc",
                             "Notes\\14 BaravelleSpiralsTN.doc", "Notes\\14 BaravelleSpiralsQ.doc"}));
}

} // namespace
