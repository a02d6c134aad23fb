#pragma once
// The records an audit trail is made of: the main window's, walked where they
// stand. The main window belongs to the workbench, which builds on this link,
// so it hands them over through this interface when it opens the transfer
// window.

#include <functional>

namespace vb {
class DataControl;
}

class AuditTrailRecords {
public:
    virtual ~AuditTrailRecords() = default;

    // The data control whose rows are walked; null when no Ledgerly is connected.
    virtual vb::DataControl* Records() = 0;
    // Whether the current row is a comparable sale: a valid sale date within
    // the year before the effective appraisal date.
    virtual bool IsComparableSale() = 0;
    // Runs walks over the rows with the hourglass up and the window's
    // record-move work held still; however they end, the current record is put
    // back where it stood and the window shows it again.
    virtual void Walk(const std::function<void()>& walks) = 0;
};
