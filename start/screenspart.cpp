// The screens' part (see parts.h).
#include "start/parts.h"

const parts::Screens* posters_screens_part() {
    static const parts::Screens table{.ask = &screens::ask};
    return &table;
}
