// The pack's check's part (see parts.h).
#include "start/parts.h"

const parts::Check* posters_check_part() {
    static const parts::Check table{.main = &checkMain};
    return &table;
}
