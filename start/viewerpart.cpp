// The windows' part (see parts.h).
#include "start/parts.h"

const parts::Viewer* posters_viewer_part() {
    static const parts::Viewer table{.main = &viewerMain};
    return &table;
}
