#include "RecordPlace.h"

#include "platform/Recordset.h"

RecordPlace RecordPlace::Remember(vb::Recordset& set) {
    RecordPlace place;
    place.onRow_ = set.CurrentIndex() >= 0;
    if (place.onRow_)
        place.bookmark_ = set.Bookmark();
    else
        place.beforeFirst_ = set.Bof() && !set.Eof();
    return place;
}

void RecordPlace::Restore(vb::Recordset& set) const {
    if (onRow_) {
        set.setBookmark(bookmark_);
    } else if (beforeFirst_) {
        set.MoveFirst();
        set.MovePrevious();
    } else if (!set.Eof()) {
        // Past the last record, where a walk that goes to the end ends anyway.
        set.MoveLast();
        set.MoveNext();
    }
}
