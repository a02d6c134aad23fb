#pragma once
// How a reader tells how far it has come while it reads a large file: the
// characters it has gone through of all it will go through (a reader that
// walks the file more than once counts every walk), and the records it has
// put into the grid so far. The readers call it now and then, not for every
// record; the caller decides what to show and when.

#include <QtGlobal>

#include <functional>

namespace listing {

using ReadProgress = std::function<void(qint64 done, qint64 total, int records)>;

// How many records a reader reads between two calls.
constexpr int RecordsBetweenProgress = 512;

} // namespace listing
