// The windows' part (see parts.h).
#include "platform/forms.h"
#include "start/allwindows.h"
#include "start/parts.h"

const parts::Viewer* posters_viewer_part() {
    static const parts::Viewer table{
        .keepFromOpenedPrograms = &forms::keepFromOpenedPrograms,
        .useScreen = &forms::useScreen,
        .failBeforeStart = &forms::failBeforeStart,
        .handedToRunningViewer = &forms::handedToRunningViewer,
        .checkPack = &checkPack,
        .registerAllWindows = &registerAllWindows,
        .run = &forms::run,
    };
    return &table;
}
