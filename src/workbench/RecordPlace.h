#pragma once
// Where a walk over every record found the record set, so that it can put
// the same record back afterwards (or the place before the first, or past the last).

#include <QtGlobal>

namespace vb {
class Recordset;
} // namespace vb

class RecordPlace {
public:
    static RecordPlace Remember(vb::Recordset& set);
    void Restore(vb::Recordset& set) const;

private:
    bool onRow_ = false;
    bool beforeFirst_ = false;
    qint64 bookmark_ = 0;
};
