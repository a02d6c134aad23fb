#pragma once
// The audit trail of the records as a text addendum receives it: "Listings:",
// the heading line and one line per listing, then "Comparables:" and one line
// per comparable sale; only records marked "1" or "3" take part. The text is
// cut into two pages of at most 72 lines; what would follow line 144 is
// dropped. Every line ends with CR LF.

#include <QString>

class AuditTrailRecords;

namespace vb {
class DataControl;
}

struct AuditTrailPages {
    QString page1;
    QString page2; // "" when the trail fits on page 1
};

// The text so far, trimmed of blanks at both ends, followed by the current
// record's twelve fields, each with ", " after it (the last one too), and CR LF.
QString FormatRecordLine(vb::DataControl& records, const QString& text);

// Walks the records twice (listings, then comparable sales) and pages the
// lines as they come; a full second page ends the walks.
AuditTrailPages BuildAuditTrailPages(AuditTrailRecords& records);
