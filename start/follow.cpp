#include "start/follow.h"

#include <cmath>

#include "start/zoom.h"

namespace follow {

Where decide(const std::vector<screens::Info>& all, std::optional<std::size_t> screen,
             const std::optional<std::string>& zoom, double inForce) {
    Where where{.screen = screen && *screen < all.size() ? *screen : screens::primaryOf(all),
                .factor = inForce};
    if (!zoom || all.empty())
        return where;
    const screens::Info& s = all[where.screen];
    const zoom::Factor f =
        zoom::factorFor(*zoom, {.available = s.available, .desktopRatio = s.desktopRatio, .name = s.name});
    where.factor = f.factor;
    where.reduced = f.reduced;
    // Factors go in hundredths; a difference below that is the same factor written otherwise.
    where.restart = std::abs(f.factor - inForce) >= 0.005;
    return where;
}

} // namespace follow
