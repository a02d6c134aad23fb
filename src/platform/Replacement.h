#pragma once
// A file built beside another to take its place once it is whole: a
// Ledgerly an import fills, say, so that a load ended part-way (a failure,
// a cancel, the program killed, a power cut) leaves the old file as it was.

#include <QString>

namespace vb {

class Replacement {
public:
    // Makes the new file, hidden, beside the destination (Windows form) as a
    // copy of `startFrom`. Raises the file errors of making it, and what
    // ReplaceFile would raise for the destination itself (a database held
    // open). Files such a build left behind when its program was ended
    // part-way are removed first.
    Replacement(const QString& destination, const QString& startFrom);
    // A file never put in place goes, with any database log beside it.
    ~Replacement();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    const QString& Destination() const { return destination_; }
    // The new file (Windows form) while it is built.
    const QString& Path() const { return path_; }
    bool Placed() const { return placed_; }

    // Puts the new file in the destination's place (ReplaceFile, whose
    // errors are raised; the new file then stays as it is).
    void PutInPlace();
    // Makes the new file a copy of what it started from again.
    void StartAgain();

private:
    void Remove() const;

    QString destination_;
    QString startFrom_;
    QString path_;
    QString host_;
    bool placed_ = false;
};

} // namespace vb
