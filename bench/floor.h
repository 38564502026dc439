// The floors' plain Qt: nothing of the viewer's runtime, only what Qt itself needs to do the same work.
#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bench {

std::int64_t nowNs(); // the monotonic clock, as the runtime's first-paint line writes it

// Reads a picture as the floors do: the file the viewer names (backslashes for folders), decoded by
// QImageReader. Throws where it cannot be read.
QImage readWithQt(std::string_view viewerPath);

// The same where the screen scales (a device pixel ratio above 1): NAME@2x.EXT where it exists,
// shown at the size of NAME.EXT (device pixel ratio 2), as the viewer does.
QImage readForScreen(std::string_view viewerPath);

// A bare Qt window of the given client size showing each picture, read with readForScreen, in a
// QLabel at its place. Not shown yet.
std::unique_ptr<QWidget> bareWindow(QSize clientSize,
                                    const std::vector<std::pair<std::string, QPoint>>& pictures);

} // namespace bench
