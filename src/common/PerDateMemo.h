#pragma once
// Keeps what was worked out for each stored date, for readings that depend on
// the date alone. A Ledgerly repeats the same few thousand dates over its
// records, so a reading through the date's text is done once per date.

#include <QHash>

template <class Reading> class PerDateMemo {
public:
    // The reading of the date (its serial), working it out on first sight.
    template <class Work> Reading Get(double serial, Work work) {
        const auto known = readings_.constFind(serial);
        if (known != readings_.constEnd()) return *known;
        const Reading reading = work();
        // A bound on memory for a table of nothing but distinct dates.
        if (readings_.size() >= 100000) readings_.clear();
        readings_.insert(serial, reading);
        return reading;
    }

private:
    QHash<double, Reading> readings_;
};
