#pragma once
// Lines that are made when they are read, for a list that may hold millions
// of them (an import's log): the list asks for a line only when it shows it.

#include <QString>

namespace vb {

class LineSource {
public:
    virtual ~LineSource() = default;
    // May grow while the list shows it; the list picks the growth up when it is refreshed.
    virtual qsizetype LineCount() const = 0;
    virtual QString Line(qsizetype index) const = 0;
};

} // namespace vb
