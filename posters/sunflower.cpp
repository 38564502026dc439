/*
 * Joins this poster's question boxes, description and pack files into one constant, from which the
 * shared posterForm template makes the window definition. The one function here, questpage, hands
 * the poster's own texts to the shared captionPage.
 */
#include "posters/sunflower.h"

#include "app/packfiles.h"
#include "posters/posterpage.h"
#include "posters/questions.h"

using namespace forms;

namespace {

constexpr posters::QuestionBoxes kQuestionBoxes = {{
    {.top = 1440, .width = 4020, .height = 1455},
    {.top = 4920, .width = 10935, .height = 855},
    {.top = 5520, .width = 8445, .height = 1095},
    {.top = 6120, .width = 10560, .height = 855},
    {.top = 6720, .width = 7455, .height = 1095},
    {.top = 7320, .width = 10545, .height = 495},
}};

constexpr posters::Described kPoster{
    .name = "Sunflower poster",
    .description = "A sunflower made of squares. Rings of coloured squares, each ring a little smaller than "
                   "the one outside it and turned half a step, spiral in towards a brown centre, with white "
                   "arrowhead shapes between the squares. Yellow petals stand all round the outside."};

// The empty array means that this page adds no controls of its own to those that posterControls
// makes.
constexpr auto kControls = posters::posterControls(std::array<ControlDef, 0>{}, kQuestionBoxes, kPoster);

void questpage(Form& me) {
    posters::captionPage(me, posters::kSunflowerPages);
}

constexpr posters::PosterPage kSunflower{
    .name = "Sunflower",
    .caption = "Sunflower",
    .mediumPicture = packfiles::kSunflower.mediumPicture,
    .smallPicture = packfiles::kSunflower.smallPicture,
    .pdf = packfiles::kSunflower.pdf,
    .teachersNotes = packfiles::kSunflower.teachersNotes,
    .questionsDocument = packfiles::kSunflower.questionsDocument,
    .lastPage = 3,
    .questpage = questpage,
    .controls = kControls,
};
// Pages count from 0, so a lastPage of 3 needs four entries in kSunflowerPages. A page added in
// only one of the two places stops the build here.
static_assert(std::size(posters::kSunflowerPages) == kSunflower.lastPage + 1);

} // namespace

const FormDef sunflowerForm = posters::posterForm<kSunflower>();
