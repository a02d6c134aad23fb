#pragma once
// A listing export as an MLS writes one, made up row by row the same way on
// every run: 24 columns, a header line, quoted addresses with commas, remarks
// with doubled quotes, prices with "$" and thousands separators, square feet
// with separators, dates M/D/YYYY, empty fields, CR LF line ends. The same
// listings can be written as XML, one element per column in each record.

#include <QString>

namespace tarnwick::bench {

inline constexpr int ExportColumns = 24;

// Writes `rows` listings and a header line to a new delimited file (host path).
void WriteDelimitedExport(const QString& host, int rows);

// Writes the same listings as XML: a <Listings> root, one <Listing> per row,
// an element per column named after the header (without blanks), an empty
// field as an empty element, "&" and "<" as entities.
void WriteXmlExport(const QString& host, int rows);

} // namespace tarnwick::bench
